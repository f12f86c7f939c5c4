# SPDX-License-Identifier: MIT
set(MORVEL_TRIPLET aarch64-linux-gnu)
set(MORVEL_QEMU /usr/bin/qemu-aarch64)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
