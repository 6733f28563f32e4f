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
# (cmake --install --prefix may differ from CMAKE_INSTALL_PREFIX), and is
# written straight into its place, so that two installs at once each get
# their own.
install(CODE "
  set(VOXTRA_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/bin/voxtra-tutorial\")
  set(VOXTRA_SDK_ROOT \"\${CMAKE_INSTALL_PREFIX}/${VOXTRA_INSTALL_SDK}\")
  set(VOXTRA_ENTRY_IN \"${CMAKE_CURRENT_LIST_DIR}/voxtra-tutorial.desktop.in\")
  set(VOXTRA_ENTRY_OUT
    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications/voxtra-tutorial.desktop\")
  message(STATUS \"Installing: \${VOXTRA_ENTRY_OUT}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/desktop-entry.cmake\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${VOXTRA_ENTRY_OUT}\")
")
install(FILES ${CMAKE_CURRENT_LIST_DIR}/voxtra-tutorial.metainfo.xml DESTINATION share/metainfo
  RENAME example.voxtra.Tutorial.metainfo.xml)
# One picture per size, each drawn at that size from the same design.
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/content/icons/${size}x${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME voxtra-tutorial.png)
endforeach()
