# Installs the sample SDK beside the program, and a desktop entry that starts
# the tutorial in it (the tutorial only works with the SDK root as its working
# directory). Included from sdk/CMakeLists.txt.
set(VOXTRA_INSTALL_SDK share/voxtra-tutorial/sdk)

# The demos go through install(TARGETS) so that their build-tree run paths are
# dropped; everything else in the SDK is copied as the build laid it out.
install(TARGETS voxtra-demo-quake RUNTIME DESTINATION ${VOXTRA_INSTALL_SDK}/demos/vquake3/exe)
install(TARGETS voxtra-demo-mirror RUNTIME DESTINATION ${VOXTRA_INSTALL_SDK}/demos/mirror)
install(DIRECTORY ${VOXTRA_SDK_DIR}/ DESTINATION ${VOXTRA_INSTALL_SDK}
  PATTERN quake_step4 EXCLUDE
  PATTERN mirrorv EXCLUDE)

# The entry names the installed paths, which are only known at install time
# (cmake --install --prefix may differ from CMAKE_INSTALL_PREFIX).
install(CODE "
  set(VOXTRA_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/bin/voxtra-tutorial\")
  set(VOXTRA_SDK_ROOT \"\${CMAKE_INSTALL_PREFIX}/${VOXTRA_INSTALL_SDK}\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/voxtra-tutorial.desktop.in\"
                 \"${CMAKE_BINARY_DIR}/packaging/voxtra-tutorial.desktop\" @ONLY)
")
install(FILES ${CMAKE_BINARY_DIR}/packaging/voxtra-tutorial.desktop DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/content/MAINICON.png
  DESTINATION share/icons/hicolor/32x32/apps RENAME voxtra-tutorial.png)
