# The Windows program's folder, as `cmake --install` lays it out under bin/:
# zova.exe, the Qt and compiler DLLs and the Qt plugins it loads, the dice
# faces, the narrow typeface Wine and some Windows lack, and the licences.
# scripts/windows makes the installer and the archive from that folder.

set(_dest ${CMAKE_INSTALL_BINDIR})

install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets> ${ZOVA_MINGW_RUNTIME}
        DESTINATION ${_dest} COMPONENT program)
# Only the plugins the game loads: the window system, its native look, and
# JPEG for the About picture.
install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin> DESTINATION ${_dest}/platforms COMPONENT program)
install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> DESTINATION ${_dest}/styles COMPONENT program)
install(FILES $<TARGET_FILE:Qt6::QJpegPlugin> DESTINATION ${_dest}/imageformats COMPONENT program)
# The history module's own: Qt SQL with its SQLite driver and the SQLite DLL
# that driver links, and Qt Charts (which needs nothing beyond the above).
if(ZOVA_HISTORY)
  get_target_property(_qtsql_dll Qt6::Sql IMPORTED_LOCATION_RELEASE)
  get_filename_component(_qt_bin "${_qtsql_dll}" DIRECTORY)
  install(FILES $<TARGET_FILE:Qt6::Sql> $<TARGET_FILE:Qt6::Charts> ${_qt_bin}/sqlite3.dll
          DESTINATION ${_dest} COMPONENT program)
  install(FILES $<TARGET_FILE:Qt6::QSQLiteDriverPlugin> DESTINATION ${_dest}/sqldrivers COMPONENT program)
endif()

# "Arial Narrow"'s metric twin, loaded by the program where the face is
# missing (SIL Open Font Licence, from Debian's fonts-liberation).
set(ZOVA_NARROW_FONT_DIR /usr/share/fonts/truetype/liberation CACHE PATH "Where LiberationSansNarrow-*.ttf are")
install(FILES ${ZOVA_NARROW_FONT_DIR}/LiberationSansNarrow-Regular.ttf ${ZOVA_NARROW_FONT_DIR}/LiberationSansNarrow-Bold.ttf
        DESTINATION ${_dest}/fonts COMPONENT data)
install(FILES /usr/share/doc/fonts-liberation/copyright DESTINATION ${_dest}/fonts
        RENAME LICENCE-Liberation.txt COMPONENT data)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${_dest} RENAME LICENCE.txt COMPONENT data)
get_target_property(_qtcore_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(_qt_prefix "${_qtcore_dll}/../.." ABSOLUTE)
if(EXISTS ${_qt_prefix}/COPYRIGHT.debian-qt6-base)
  install(FILES ${_qt_prefix}/COPYRIGHT.debian-qt6-base DESTINATION ${_dest} RENAME LICENCE-Qt.txt COMPONENT data)
endif()
# Qt under the LGPL-3 (which builds on the GPL-3's text); Qt Charts under the
# GPL-3, so the package as a whole is offered under it (the game's own MIT
# licence allows that); SQLite in the public domain. SOURCES.txt says where
# the sources of the DLLs come from.
install(FILES /usr/share/common-licenses/LGPL-3 DESTINATION ${_dest} RENAME LICENCE-LGPL-3.txt COMPONENT data)
if(ZOVA_HISTORY)
  install(FILES /usr/share/common-licenses/GPL-3 DESTINATION ${_dest} RENAME LICENCE-GPL-3.txt COMPONENT data)
  foreach(_part qt6-charts:QtCharts sqlite3:SQLite)
    string(REPLACE ":" ";" _part ${_part})
    list(GET _part 0 _package)
    list(GET _part 1 _name)
    if(EXISTS ${_qt_prefix}/COPYRIGHT.debian-${_package})
      install(FILES ${_qt_prefix}/COPYRIGHT.debian-${_package} DESTINATION ${_dest}
              RENAME LICENCE-${_name}.txt COMPONENT data)
    endif()
  endforeach()
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/sources.txt DESTINATION ${_dest} RENAME SOURCES.txt COMPONENT data)
endif()

# The installer and the portable archive, made from that folder laid out anew.
add_custom_target(installer
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/make-installer.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION}
  DEPENDS zova
  USES_TERMINAL
  COMMENT "Installer and archive of ZOVA ${PROJECT_VERSION}")
