# What `cmake --install` puts where. By default the programs go to bin/, as any
# program of one's own; RALLY_DEBIAN_LAYOUT lays them out as Debian lays out a
# game (games/; bin/rally belongs to another Debian package) and adds the
# package's copyright and changelog.
option(RALLY_DEBIAN_LAYOUT "Install as the Debian package lays out a game" OFF)
set(RALLY_RELEASE_DATE 2026-12-21)
set(RALLY_HOMEPAGE https://github.com/vantropong/vantropong)
set(RALLY_SCREENSHOTS https://raw.githubusercontent.com/vantropong/vantropong/main/docs/screens)
set(RALLY_MAINTAINER "The VantroPong developers <vantropong@users.noreply.github.com>")
if(RALLY_DEBIAN_LAYOUT)
  set(RALLY_INSTALL_BINDIR games)
else()
  set(RALLY_INSTALL_BINDIR ${CMAKE_INSTALL_BINDIR})
endif()
set(generated ${PROJECT_BINARY_DIR}/data)

install(PROGRAMS data/launcher.sh DESTINATION ${RALLY_INSTALL_BINDIR} RENAME vantropong)
install(FILES data/vantropong.desktop data/vantropong-pacer.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 32 48 64 128 256)
  install(FILES data/icons/${size}x${size}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME vantropong.png)
endforeach()
install(FILES data/icons/vantropong.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
configure_file(data/io.github.vantropong.VantroPong.metainfo.xml.in ${generated}/io.github.vantropong.VantroPong.metainfo.xml @ONLY)
install(FILES ${generated}/io.github.vantropong.VantroPong.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Debian keeps manual pages and changelogs compressed, without a time stamp.
function(rally_gzip_file source output)
  add_custom_command(OUTPUT ${output} COMMAND gzip -9n -c ${source} > ${output} DEPENDS ${source} VERBATIM)
endfunction()
set(man_pages)
foreach(page rally pacer vantropong)
  rally_gzip_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.6 ${generated}/${page}.6.gz)
  list(APPEND man_pages ${generated}/${page}.6.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${man_pages})
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

if(RALLY_DEBIAN_LAYOUT)
  # The copyright file in Debian's machine-readable form, its licence text taken
  # from LICENSE (a blank line becomes " .").
  file(READ LICENSE licence)
  string(REGEX REPLACE "^MIT License\n\nCopyright[^\n]*\n\n" "" licence "${licence}")
  string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
  string(REGEX REPLACE "\n([^\n])" "\n \\1" licence " ${licence}")
  configure_file(data/copyright.in ${generated}/copyright @ONLY)
  execute_process(COMMAND date -u -R -d "${RALLY_RELEASE_DATE}" OUTPUT_VARIABLE RALLY_CHANGELOG_DATE
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  configure_file(data/changelog.in ${generated}/changelog @ONLY)
  rally_gzip_file(${generated}/changelog ${generated}/changelog.gz)
  add_custom_target(changelog ALL DEPENDS ${generated}/changelog.gz)
  install(FILES ${generated}/copyright ${generated}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
