# SPDX-License-Identifier: MIT
set(MORVEL_TRIPLET arm-linux-gnueabihf)
set(MORVEL_QEMU /usr/bin/qemu-arm)
set(CMAKE_SYSTEM_PROCESSOR arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
