# Installing the game: the program, its assets, the desktop entry, the icons
# and the manual page; CPack packs the same files into a .deb
# (scripts/package builds and checks it).
include(GNUInstallDirs)

set(STREETLINE_VERSION 0.9.0)
target_compile_definitions(streetline PRIVATE STREETLINE_VERSION="${STREETLINE_VERSION}")

install(TARGETS streetline RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program finds these at <prefix>/share/streetline/assets (platform/core/assets.cpp).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/streetline/assets)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/streetline.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/streetline-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME streetline.png)
endforeach()

# The manual page is made from the built program's --help, so it lists the
# options this build has (a cross build runs it under its emulator).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(man ${CMAKE_BINARY_DIR}/streetline.6.gz)
add_custom_command(OUTPUT ${man}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/help_to_man.py $<TARGET_FILE:streetline> ${man}
          ${CMAKE_CROSSCOMPILING_EMULATOR}
  DEPENDS streetline ${CMAKE_SOURCE_DIR}/tools/help_to_man.py
  COMMENT "Writing the manual page from --help" VERBATIM)
add_custom_target(streetline_manpage ALL DEPENDS ${man})
install(FILES ${man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/assets/fonts/BebasNeue-LICENSE.txt
  DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME fonts-LICENSE.txt)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME streetline)
set(CPACK_PACKAGE_VERSION ${STREETLINE_VERSION})
set(CPACK_PACKAGE_VENDOR "Streetline developers")
set(CPACK_PACKAGE_CONTACT "Streetline developers <developers@streetline.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade street racing and drifting")
set(CPACK_PACKAGE_DESCRIPTION "A single-player street-racing and drifting game: a garage of cars, races
 against named rivals on tracks grouped into map levels, drifts that charge a
 two-stage nitro, upgrades, paint, daily tasks and rewards.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the library packages from what the program links
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
include(CPack)
