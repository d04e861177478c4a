# Installation into the folders a Linux desktop expects, and the Debian
# package CPack builds from it. Included last, so every program target and
# the list of programs (KALKORA_PROGRAMS) are complete by now.
include(GNUInstallDirs)

# Installing and packaging take what was built and build nothing first:
# `all` holds every test and benchmark, which a package never needs.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(KALKORA_PACKAGING_DIR "${PROJECT_SOURCE_DIR}/packaging")
# The sample pages; the viewers' launchers start them in this folder.
set(KALKORA_INSTALL_CONTENT_DIR "${CMAKE_INSTALL_DATADIR}/kalkora")
set(KALKORA_RELEASE_DATE "2026-12-16")
get_property(KALKORA_INSTALLED_PROGRAMS GLOBAL PROPERTY KALKORA_PROGRAMS)

install(DIRECTORY "${KALKORA_CONTENT_DIR}/Formel" "${KALKORA_CONTENT_DIR}/HTML"
        DESTINATION "${KALKORA_INSTALL_CONTENT_DIR}")

# The project's web page, named in the AppStream metainfo; the screenshots in
# packaging/screenshots/ are to be published below it. A placeholder until
# the project has a page of its own.
set(KALKORA_HOMEPAGE "https://kalkora.example.org/" CACHE STRING "Homepage named in the AppStream metainfo (ends with /)")

# A file compressed the way Debian wants it (best compression, no name or
# time stamp in the header), at configure time; an edit of the file runs the
# configuration again.
function(kalkora_gzip input output)
  get_filename_component(dir "${output}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  execute_process(COMMAND gzip -9nc INPUT_FILE "${input}" OUTPUT_FILE "${output}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip could not compress ${input}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${input}")
endfunction()

# A program's launcher script, menu entry, icon, AppStream metainfo and the
# manual pages of both, all named by the program's desktop id. Nothing is installed for a program
# this build does not make.
function(kalkora_install_desktop_entry program launcher template)
  if(NOT TARGET ${program})
    return()
  endif()
  set(id "de.kalkora.${program}")
  file(RELATIVE_PATH BIN_TO_PREFIX "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix")
  set(PROGRAM ${program})
  set(BIN_DIR "${CMAKE_INSTALL_BINDIR}")
  set(DATA_DIR "${KALKORA_INSTALL_CONTENT_DIR}")
  configure_file("${KALKORA_PACKAGING_DIR}/${template}" "${CMAKE_BINARY_DIR}/packaging/${launcher}" @ONLY)
  configure_file("${KALKORA_PACKAGING_DIR}/${id}.metainfo.xml.in"
                 "${CMAKE_BINARY_DIR}/packaging/${id}.metainfo.xml" @ONLY)

  install(PROGRAMS "${CMAKE_BINARY_DIR}/packaging/${launcher}" DESTINATION "${CMAKE_INSTALL_BINDIR}")
  install(FILES "${KALKORA_PACKAGING_DIR}/${id}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
  install(FILES "${KALKORA_PACKAGING_DIR}/${id}.svg"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
  install(FILES "${CMAKE_BINARY_DIR}/packaging/${id}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")

  foreach(page ${program} ${launcher})
    kalkora_gzip("${KALKORA_PACKAGING_DIR}/man/${page}.1" "${CMAKE_BINARY_DIR}/packaging/man/${page}.1.gz")
    install(FILES "${CMAKE_BINARY_DIR}/packaging/man/${page}.1.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  endforeach()
endfunction()

# Launchers, menu entries and the package are for Linux desktops; elsewhere
# the programs and pages are installed and nothing more.
if(NOT (UNIX AND NOT APPLE))
  return()
endif()

kalkora_install_desktop_entry(formora kalkora-formelsammlung viewer-launcher.sh.in)
kalkora_install_desktop_entry(ratgebo kalkora-tipps viewer-launcher.sh.in)
kalkora_install_desktop_entry(blickel kalkora-browser browser-launcher.sh.in)

# The Debian package: `cpack -G DEB` in the build folder, or the test below.
set(KALKORA_PACKAGE_MAINTAINER "Kalkora-Entwicklung <kalkora@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_NAME "kalkora-begleiter")
set(CPACK_PACKAGE_VENDOR "Kalkora")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${KALKORA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "companions of the Kalkora school mathematics program")
set(CPACK_PACKAGE_DESCRIPTION [=[
Three German-language companions of the Kalkora school mathematics program:
 - Formelsammlung (formora): formulas of school mathematics by topic and
   keyword, with sample pages;
 - Tipps und Hinweise (ratgebo): tips on working with Kalkora, with sample
   pages;
 - Kalkora Browser (blickel): views HTML pages, SVG pictures and VRML
   scenes and edits their source.
.
Drei Begleitprogramme zum Schulmathematik-Programm Kalkora: eine
Formelsammlung, Tipps und Hinweise und ein Browser, der HTML-, SVG- und
VRML-Dateien zeigt und ihren Quelltext bearbeiten lässt.]=])
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its SQLite driver (the viewers' full-text search) as a plugin,
# which dpkg-shlibdeps cannot see, so it is named here. Everything the
# programs, the scene module and the scene reader link (Coin through the
# reader) dpkg-shlibdeps finds itself; naming any of those here too would
# list it twice.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
# German texts of Qt's own dialogs, fonts for the pages, lp for printing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, fonts-dejavu-core, cups-client")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)

# What Debian asks of every package beside the programs: the licence in
# machine-readable form and the package's change log, compressed.
set(KALKORA_PACKAGE_VERSION "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
set(KALKORA_DOC_DIR "${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME}")
execute_process(COMMAND env LC_ALL=C date -u -R -d "${KALKORA_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE KALKORA_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file("${KALKORA_PACKAGING_DIR}/changelog.Debian.in" "${CMAKE_BINARY_DIR}/packaging/changelog.Debian" @ONLY)
kalkora_gzip("${CMAKE_BINARY_DIR}/packaging/changelog.Debian" "${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz")
install(FILES "${KALKORA_PACKAGING_DIR}/copyright" "${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz"
        DESTINATION "${KALKORA_DOC_DIR}")
# The sample pages are the viewers' data, though lintian takes them for
# documentation.
install(FILES "${KALKORA_PACKAGING_DIR}/lintian-overrides" DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides"
        RENAME "${CPACK_PACKAGE_NAME}")
include(CPack)

# Builds the package from this build tree into a temporary folder and checks
# its metadata, contents, menu entries and launchers. Run alone with
# `ctest -L packaging`.
add_test(NAME packaging_deb
         COMMAND sh "${KALKORA_PACKAGING_DIR}/tests/check-deb.sh"
                 "${CMAKE_BINARY_DIR}" "${KALKORA_CONTENT_DIR}"
                 "${CPACK_PACKAGE_NAME}" "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}"
                 ${KALKORA_INSTALLED_PROGRAMS})
set_tests_properties(packaging_deb PROPERTIES LABELS packaging TIMEOUT 300 RUN_SERIAL ON)
