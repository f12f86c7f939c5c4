# SPDX-License-Identifier: MIT
set(MORVEL_TRIPLET s390x-linux-gnu)
set(MORVEL_QEMU /usr/bin/qemu-s390x)
set(CMAKE_SYSTEM_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
