# SPDX-License-Identifier: MIT
set(MORVEL_TRIPLET i686-linux-gnu)
set(MORVEL_QEMU /usr/bin/qemu-i386)
set(CMAKE_SYSTEM_PROCESSOR i686)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
