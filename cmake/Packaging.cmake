# SPDX-License-Identifier: MIT
# cpack -G DEB: a Debian package whose dependencies come from the binaries themselves, with
# its copyright, changelog, manual pages and lintian overrides; the same bytes from the same
# commit, whatever the umask, the build folder or the time of packaging.
find_program(MORVEL_GZIP gzip REQUIRED)
# The manual pages are checked as they are built where mandoc is (the test command installs
# it, and its man_pages test insists on it).
find_program(MORVEL_MANDOC mandoc)

# Compressed as Debian wants them: gzip -9n, without name or time.
set(package_docs ${CMAKE_CURRENT_BINARY_DIR}/package)
foreach(source data/package/changelog data/man/morvel.1 data/man/morvel-replay.1)
  get_filename_component(name ${source} NAME)
  set(lint "")
  if(MORVEL_MANDOC AND source MATCHES "\\.1$")
    set(lint COMMAND ${MORVEL_MANDOC} -T lint -W warning ${PROJECT_SOURCE_DIR}/${source})
  endif()
  add_custom_command(OUTPUT ${package_docs}/${name}.gz
    ${lint}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${package_docs}
    COMMAND ${MORVEL_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/${source} > ${package_docs}/${name}.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/${source})
  list(APPEND package_outputs ${package_docs}/${name}.gz)
endforeach()
add_custom_target(package_docs ALL DEPENDS ${package_outputs})

set(doc ${CMAKE_INSTALL_DATADIR}/doc/morvel)
install(FILES data/package/copyright ${package_docs}/changelog.gz DESTINATION ${doc})
install(FILES ${package_docs}/morvel.1.gz ${package_docs}/morvel-replay.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES data/package/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME morvel)

# Folders as Debian wants them, whatever the umask of the packaging (the installs' own are
# set where GNUInstallDirs is included).
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageModes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageMemberModes.cmake)

# The archive's times are the commit's unless the packager sets SOURCE_DATE_EPOCH.
execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} log -1 --format=%ct
                OUTPUT_VARIABLE MORVEL_COMMIT_TIME OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE git_failed ERROR_QUIET)
if(git_failed OR NOT MORVEL_COMMIT_TIME)
  set(MORVEL_COMMIT_TIME "")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/PackagingTime.cmake.in
               ${CMAKE_CURRENT_BINARY_DIR}/PackagingTime.cmake @ONLY)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/PackagingTime.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvel)
# A native package: the project builds it from its own tree, so its version has no Debian
# revision, and its changelog is changelog.gz.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Morvel developers <dev@morvel.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desk calculator with exact decimal arithmetic")
# At most 80 characters a line.
set(CPACK_PACKAGE_DESCRIPTION "\
Morvel is a small desktop calculator with a Japanese interface. Numbers keep
exactly four decimals; the separators follow the regional settings. The package
also holds morvel-replay, which drives the calculator core without a window.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Every caption is Japanese: without a font that has the glyphs the calculator cannot be
# used. Any Japanese font serves, through fontconfig's fallback. The libraries' packages are
# added to this from the binaries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk | fonts-japanese-gothic")
# Natively in a Wayland session, sharp on a scaled screen; without it the program runs
# through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://morvel.org/")
include(CPack)
