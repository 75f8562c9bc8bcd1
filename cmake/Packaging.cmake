# Install layout and the Debian package. Included by the top-level CMakeLists.txt before the
# source folders, which read the layout variables for their install rules.
#
#   cmake --install <build> --prefix P        (DESTDIR honoured)
#     P/bin/zonderik, P/share/zonderik/ (pictures, fonts, sounds, texts, the built-in sets),
#     P/share/applications/, P/share/icons/hicolor/<n>x<n>/apps/, P/share/metainfo/,
#     P/share/man/man6/zonderik.6
#   cpack -G DEB                              (in the build folder) zonderik_<version>_<arch>.deb
#
# The executable finds its data at ZK_DATA_FROM_BIN seen from its own folder, so the
# installed tree may be moved as a whole. Sanitizer and fuzzing builds install nothing.

include(CMakeDependentOption)
cmake_dependent_option(ZK_INSTALL "Install rules and the Debian package" ON "NOT ZK_SANITIZE;NOT ZK_FUZZ" OFF)

include(GNUInstallDirs)
set(ZK_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/zonderik" CACHE STRING
    "Folder of the game's data, under the install prefix unless absolute")
# Addresses and names that go into the metainfo and the package; a distribution sets its own.
set(ZK_APP_ID "org.zonderik.Zonderik" CACHE STRING "Reverse-DNS identifier of the desktop entry and the metainfo")
set(ZK_HOMEPAGE_URL "https://zonderik.org/" CACHE STRING "The game's web site")
set(ZK_SCREENSHOT_URL "https://zonderik.org/screenshots/tutorial.png" CACHE STRING
    "Address of the screenshot the metainfo shows")
set(ZK_PACKAGE_MAINTAINER "Zonderik developers <packages@zonderik.org>" CACHE STRING
    "Maintainer field of the Debian package")

# Where the data lies seen from the executable: relative when both folders are, so the prefix
# may change at install time (cmake --install --prefix) or later (a moved tree).
if(IS_ABSOLUTE "${ZK_INSTALL_DATADIR}" OR IS_ABSOLUTE "${CMAKE_INSTALL_BINDIR}")
  if(IS_ABSOLUTE "${ZK_INSTALL_DATADIR}")
    set(ZK_DATA_FROM_BIN "${ZK_INSTALL_DATADIR}")
  else()
    set(ZK_DATA_FROM_BIN "${CMAKE_INSTALL_PREFIX}/${ZK_INSTALL_DATADIR}")
  endif()
else()
  file(RELATIVE_PATH ZK_DATA_FROM_BIN "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${ZK_INSTALL_DATADIR}")
endif()

if(NOT ZK_INSTALL)
  return()
endif()

set(CPACK_PACKAGE_NAME zonderik)
set(CPACK_PACKAGE_VENDOR "Zonderik developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "puzzle game with a bouncing ball")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZK_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ZK_HOMEPAGE_URL}")
# The libraries the executable links, as dpkg-shlibdeps finds them (package dpkg-dev).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl is opened at run time, the first time the game goes online, so dpkg-shlibdeps cannot
# see it (libcurl4t64 is its name from Debian 13 on).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4 | libcurl4t64")
# The start-up text is drawn with DejaVu Sans when it is there; the game's own fonts are built in.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-dejavu-core)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Steer a ball that keeps bouncing over a board of 16 by 11 cells until every
block that counts is gone. The ball breaks only blocks of its own colour:
change its colour on the paint cells, fetch keys for the locks, push crates,
mind one-way and deadly cells and keep clear of the roaming enemies.
.
Five level sets from a tutorial to hard puzzles, a level editor, player
profiles and a high-score table; keyboard, mouse or gamepad.")
# Debian keeps manual pages compressed; the plain install keeps them as they are.
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}/CompressManPages.cmake")
# Only the game is packaged; the source package generator is not used.
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
