# A Debian package of the install under /usr: cpack -G DEB in the build folder.
# The libraries the program and the demos link give most dependencies
# (dpkg-shlibdeps); the word processor needs the desktop's opener.
set(CPACK_PACKAGE_NAME voxtra-tutorial)
set(CPACK_PACKAGE_VENDOR "Voxtra Software Inc.")
set(CPACK_PACKAGE_CONTACT "Voxtra Software Inc. <support@voxtra.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Interactive tutorial of the Voxtra 3D Engine SDK")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "The tutorial introduces the engine, its programming book, its demos, its SDKs and its API. "
  "It opens the SDK's documents in the word processor, starts the two demos and shows their "
  "screenshots. The sample SDK is installed with it.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The install then runs with the prefix /usr under a staging root, so the
# desktop entry names /usr, where the package puts the program.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, fonts-liberation2, fonts-inter, fonts-lato")
set(CPACK_GENERATOR DEB)
include(CPack)
