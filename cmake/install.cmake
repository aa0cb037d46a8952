# What `cmake --install BUILD --prefix P` (and `make install PREFIX=P`) puts under P:
#   bin/vellmora, bin/vellmora-save          the game and the save tool
#   share/vellmora/                          the data; the game finds it from its own folder (../share/vellmora)
#   share/applications/ID.desktop            the desktop entry, its Exec naming P/bin/vellmora
#   share/icons/hicolor/NxN/apps/ID.png      the icon, drawn at build time by vellmora-icon
#   share/metainfo/ID.metainfo.xml           the AppStream description
# install_manifest.txt in the build folder lists every file; `cmake -P cmake/uninstall.cmake` (or
# `make uninstall`) removes them.
set(VL_APP_ID "org.vellmora.Vellmora")
set(VL_DATA_INSTALL_DIR "${CMAKE_INSTALL_DATADIR}/vellmora")

install(TARGETS vellmora vellmora-save RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/ DESTINATION ${VL_DATA_INSTALL_DIR})

add_executable(vellmora-icon app/vellmora-icon/main.cpp)
target_link_libraries(vellmora-icon PRIVATE engine_render)
set(vl_icon_dir ${PROJECT_BINARY_DIR}/icons/hicolor)
add_custom_command(OUTPUT ${vl_icon_dir}/256x256/apps/${VL_APP_ID}.png
                   COMMAND vellmora-icon ${vl_icon_dir} ${VL_APP_ID}
                   DEPENDS vellmora-icon
                   COMMENT "Drawing the icon")
add_custom_target(vellmora-icons ALL DEPENDS ${vl_icon_dir}/256x256/apps/${VL_APP_ID}.png)
install(DIRECTORY ${vl_icon_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

configure_file(${PROJECT_SOURCE_DIR}/packaging/metainfo.xml.in
               ${PROJECT_BINARY_DIR}/packaging/${VL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${VL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The desktop entry's Exec is the installed program's full path, so a prefix off PATH (/opt/vellmora,
# ~/games) still starts from the menu. The prefix is known only when installing (--prefix), hence the
# install-time step; file(INSTALL) honours DESTDIR and records the file in the manifest.
install(CODE "
  set(vl_bin \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vellmora\")
  # Exec splits at spaces: a prefix with one is quoted there (TryExec takes the path as it is).
  set(vl_exec \"\${vl_bin}\")
  if(vl_bin MATCHES \" \")
    set(vl_exec \"\\\"\${vl_bin}\\\"\")
  endif()
  file(READ \"${PROJECT_SOURCE_DIR}/packaging/vellmora.desktop.in\" vl_entry)
  string(REPLACE \"@VL_EXEC@\" \"\${vl_exec}\" vl_entry \"\${vl_entry}\")
  string(REPLACE \"@VL_INSTALLED_BINARY@\" \"\${vl_bin}\" vl_entry \"\${vl_entry}\")
  string(REPLACE \"@VL_APP_ID@\" \"${VL_APP_ID}\" vl_entry \"\${vl_entry}\")
  file(WRITE \"${PROJECT_BINARY_DIR}/packaging/desktop/${VL_APP_ID}.desktop\" \"\${vl_entry}\")
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE
       FILES \"${PROJECT_BINARY_DIR}/packaging/desktop/${VL_APP_ID}.desktop\")
")

add_custom_target(uninstall
                  COMMAND ${CMAKE_COMMAND} -DVL_MANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
                          -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
                  COMMENT "Removing what install_manifest.txt lists")
