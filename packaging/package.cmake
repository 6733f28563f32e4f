# A Debian package of the install under /usr: cpack -G DEB in the build folder.
# The libraries the program and the demos link give most dependencies
# (dpkg-shlibdeps); the word processor needs the desktop's opener.
set(CPACK_PACKAGE_NAME voxtra-tutorial)
set(CPACK_PACKAGE_VENDOR "Voxtra Software Inc.")
set(CPACK_PACKAGE_CONTACT "Voxtra Software Inc. <support@voxtra.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# One paragraph in lines short enough for a terminal, as Debian wants it.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "The tutorial of the Voxtra 3D Engine SDK shows a notebook of pages about the"
  "engine, its programming book, its demos, its SDKs for several compilers, its"
  "tools and its groups of API functions. From the pages it opens the SDK's"
  "programming book and API files in the desktop's word processor, starts the"
  "two demo programs in their folders, and shows screenshots of the demos in a"
  "viewer window of its own."
  ""
  "The sample SDK is installed with it: the book, the API as a C header and a"
  "Delphi unit, the screenshots, and two demos that render in software, with"
  "their source.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The install then runs with the prefix /usr under a staging root, so the
# desktop entry names /usr, where the package puts the program.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs stripped, their debugging symbols left out: CPack 3.25's
# -dbgsym package lists its files under the staging folder in its md5sums,
# which dpkg and lintian reject.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, fonts-liberation2, fonts-inter, fonts-lato")
set(CPACK_GENERATOR DEB)
include(CPack)
