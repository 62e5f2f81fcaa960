# Installation (cmake --install) and the Debian package (cpack -G DEB).
# The program looks for its help pages at <prefix>/${LUMBRIX_HELP_INSTALL_DIR}, so the pages
# and the executable move together with the prefix.
install(TARGETS lumbrix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/help/ DESTINATION ${LUMBRIX_HELP_INSTALL_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/lumbrix)
if(LUMBRIX_BUILD_UI)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lumbrix.desktop
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lumbrix.svg
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps)
  # For desktops and toolkits that draw no SVG (Qt without its SVG module among them).
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/lumbrix-256.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/256x256/apps RENAME lumbrix.png)
endif()

set(CPACK_PACKAGE_NAME "lumbrix")
set(CPACK_PACKAGE_VENDOR "Lumbrix developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Imports JSON files into DB2 and SQLite database tables")
# One line per sentence part: dpkg shows the long description as it stands.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Lumbrix imports JSON files (one object per line, objects one after another,\n"
  "or one whole document) into IBM DB2 and SQLite tables: pick the records node,\n"
  "map the columns, append, replace, update or upsert, with date and number\n"
  "conversion and bad-row files. The same program is a desktop workbench and an\n"
  "unattended command-line tool.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Lumbrix developers <lumbrix@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION "database")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# dpkg-shlibdeps turns the libraries the executable links into the package's dependencies;
# xdg-utils is what opens the help pages in the desktop's browser.
find_program(LUMBRIX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(LUMBRIX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, sqlite3")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "odbcinst")
include(CPack)
