# SPDX-License-Identifier: MIT
# cpack -G DEB: a Debian package whose dependencies come from the binary itself.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Morvel developers <dev@morvel.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desk calculator with exact decimal arithmetic")
set(CPACK_PACKAGE_DESCRIPTION
    "Morvel is a small desktop calculator with a Japanese interface. Numbers keep exactly four\ndecimals; the separators follow the regional settings.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Every caption is Japanese: without a font that has the glyphs the calculator cannot be
# used. Any Japanese font serves, through fontconfig's fallback. The libraries' packages are
# added to this from the binary.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk | fonts-japanese-gothic")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://morvel.org/")
include(CPack)
