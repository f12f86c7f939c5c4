# SPDX-License-Identifier: MIT
# Run by cpack on its staging folder before it makes the package: folders made under a
# strict umask (an install creates them masked by it) get Debian's mode, 0755. Files have
# their modes from the install rules already (0644, and 0755 for the programs).
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
foreach(entry ${entries})
  if(IS_DIRECTORY "${entry}")
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
         GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
