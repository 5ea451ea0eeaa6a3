# Installing the program (`cmake --install`) and packing it for Debian (`cpack -G DEB`).
# The binary goes to bin/, the program's own files (sound, help pages, icons) to
# share/tansyclips/, and the menu entry, icons and AppStream metadata where desktops look.
include(GNUInstallDirs)

set(TANSY_APPSTREAM_ID com.tansysoftware.TansyClips)
set(TANSY_HOMEPAGE "https://tansyclips.example.org" CACHE STRING
    "The project's public address: AppStream homepage; the screenshot is docs/mainwindow-96dpi.png under it")
set(TANSY_PACKAGE_CONTACT "Tansy Clips developers <tansyclips@example.org>" CACHE STRING
    "Maintainer of the Debian package")

# Where the program finds its own files: relative to its binary, so any prefix (or a staged
# install under DESTDIR) works, with the configured data folder as the last resort.
file(RELATIVE_PATH TANSY_DATA_FROM_BINARY ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/tansyclips)
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/startup/ProgramFiles.cpp PROPERTIES COMPILE_DEFINITIONS
  "TANSY_DATA_FROM_BINARY=\"${TANSY_DATA_FROM_BINARY}\";TANSY_INSTALLED_DATA=\"${CMAKE_INSTALL_FULL_DATADIR}/tansyclips\"")
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/startup/CommandLine.cpp PROPERTIES COMPILE_DEFINITIONS
  "TANSY_VERSION=\"${PROJECT_VERSION}\"")

install(TARGETS tansyclips RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tansyclips)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tansyclips.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tansyclips.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/tansyclips.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/tansyclips-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME tansyclips.png)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/packaging/tansyclips.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${TANSY_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${TANSY_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tansyclips)
set(CPACK_PACKAGE_VENDOR "Tansy Software")
set(CPACK_PACKAGE_CONTACT "${TANSY_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multi-clipboard manager for the X11 desktop")
set(CPACK_PACKAGE_DESCRIPTION
    "Tansy Clips captures every new clipboard content with all of its formats, keeps the 30 latest in a
Clipboard column and 300 in a history, files clips for good in libraries of groups, and pastes any
clip back into the application you last worked in: by a click, by a letter key, or in bulk.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries found by dpkg-shlibdeps: xdg-open and xdg-mime open addresses, files
# and help pages with the desktop's programs.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils")
include(CPack)
