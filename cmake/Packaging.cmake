# What `cmake --install` installs: the game and what lets desktops and software centres find
# it (a menu entry, the icon, a manual page, AppStream metadata); and the Debian package
# `cpack` builds from that installation.
#
# Only the game is installed: vrok-replay runs the game headless for tests and for the
# README's pictures and has no use on a player's machine.
if(NOT TARGET vrok)
  return()
endif()

include(GNUInstallDirs)

# The release this version is: its date goes into the software-centre metadata and the
# package's changelog. Update both lines with the version in CMakeLists.txt.
set(VROK_RELEASE_DATE 2026-12-12)
set(VROK_RELEASE_DATE_RFC2822 "Sat, 12 Dec 2026 12:00:00 +0000")

# The program: in bin for `cmake --install` (~/.local/bin, /usr/local/bin: on a user's PATH);
# the Debian package puts it in /usr/games, where Debian keeps games, also on the PATH. The
# package's copy and its Debian files are a component of their own that only cpack installs.
install(TARGETS vrok RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(TARGETS vrok RUNTIME DESTINATION games COMPONENT debian EXCLUDE_FROM_ALL)

# The desktop entry: "vrok" from the menus, with the icon below.
install(FILES ${CMAKE_SOURCE_DIR}/res/vrok.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The window icon (resource 102) as a hicolor theme icon, one PNG per size. The PNGs are
# made by tools/gen_images.py with the other pictures; each size comes from its name.
file(GLOB icons CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/icons/vrok-*.png)
foreach(icon IN LISTS icons)
  get_filename_component(name ${icon} NAME)
  string(REGEX REPLACE "^vrok-([0-9]+)\\.png$" "\\1" size ${name})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME vrok.png)
endforeach()

# What software centres read: name, summary, description, the menu entry it launches, the
# content rating and this release.
set(VROK_APPSTREAM_ID org.example.vrok)
configure_file(${CMAKE_SOURCE_DIR}/res/${VROK_APPSTREAM_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/metainfo/${VROK_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/metainfo/${VROK_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual page, section 6 (games). Compressed as Debian installs manual pages (gzip -9n:
# the same bytes on every build); gzip is part of every Debian system, but should it be
# missing the page is installed as it stands, which man reads just as well.
find_program(VROK_GZIP gzip)
if(VROK_GZIP)
  configure_file(${CMAKE_SOURCE_DIR}/docs/vrok.6 ${CMAKE_BINARY_DIR}/man/vrok.6 COPYONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/vrok.6.gz
                     COMMAND ${VROK_GZIP} -9 -n -k -f ${CMAKE_BINARY_DIR}/man/vrok.6
                     DEPENDS ${CMAKE_BINARY_DIR}/man/vrok.6
                     COMMENT "Compressing the manual page vrok.6" VERBATIM)
  add_custom_target(vrok_manpage ALL DEPENDS ${CMAKE_BINARY_DIR}/man/vrok.6.gz)
  install(FILES ${CMAKE_BINARY_DIR}/man/vrok.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
else()
  install(FILES ${CMAKE_SOURCE_DIR}/docs/vrok.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()

# The Debian package: `cd build && cpack -G DEB` gives vrok_<version>_<arch>.deb.
set(VROK_PACKAGE_MAINTAINER "Vrok developers <vrok@example.org>"
    CACHE STRING "Maintainer field of the Debian package: Name <e-mail>")

# The package's own documents in /usr/share/doc/vrok: the licence in Debian's machine-readable
# form and the changelog (a package whose version has no Debian revision names it
# changelog.gz), compressed as Debian wants it.
configure_file(${CMAKE_SOURCE_DIR}/res/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog
               @ONLY)
if(VROK_GZIP)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
                     COMMAND ${VROK_GZIP} -9 -n -k -f ${CMAKE_BINARY_DIR}/debian/changelog
                     DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog
                     COMMENT "Compressing the package's changelog" VERBATIM)
  add_custom_target(vrok_debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR}
          COMPONENT debian EXCLUDE_FROM_ALL)
endif()
install(FILES ${CMAKE_SOURCE_DIR}/res/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR}
        COMPONENT debian EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
# One package of everything but the program in bin, which /usr/games replaces.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)
set(CPACK_PACKAGE_NAME vrok)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Vrok developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "single-screen arcade platform game with bubbles")
# Lines of at most 72 characters, as `apt show` prints them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "Walk and jump over one screen of brick platforms, blow bubbles that trap"
       "the wandering enemies and float them away; when an enemy touches you the"
       "whole screen tears apart in its colour channels. A title screen lit by"
       "sweeping rays of light comes first, tracker music plays throughout."
       "Everything is drawn into a 320x240 frame and scaled, crisp and full"
       "screen, to the display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VROK_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from dpkg-shlibdeps (dpkg-dev, which build-essential brings): the names
# and lowest versions of the packages that hold the libraries the game is linked with, so
# they follow the Debian release the package is built on. The fonts are not linked but
# needed: the text is drawn in "Arial", which fontconfig resolves to the metric-compatible
# Liberation Sans.
find_program(VROK_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VROK_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
else()
  # Without dpkg-dev: the packages of Debian 12 that hold those libraries.
  message(STATUS "dpkg-shlibdeps not found: the Debian package lists Debian 12's library packages")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libgcc-s1, libstdc++6, libsdl2-2.0-0, libfreetype6, libfontconfig1, libopenmpt0, libsndfile1, fonts-liberation")
endif()

include(CPack)
