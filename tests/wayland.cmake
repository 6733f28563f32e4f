# The whole program once under a headless Wayland compositor.
voxtra_add_qtest(${CMAKE_CURRENT_SOURCE_DIR}/wayland/tst_wayland.cpp)
add_dependencies(tst_wayland launch_recorder)
target_compile_definitions(tst_wayland PRIVATE LAUNCH_RECORDER="$<TARGET_FILE:launch_recorder>")
# Qt's Wayland platform plugin comes in a package of its own.
set(voxtra_wayland_plugin
  ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_PLUGINS}/platforms/libqwayland-generic.so)
add_test(NAME wayland_tst_wayland
  COMMAND ${VOXTRA_NEEDS} ${voxtra_wayland_plugin}:qt6-wayland --
    ${CMAKE_CURRENT_SOURCE_DIR}/wayland/with-wayland $<TARGET_FILE:tst_wayland>)
set_tests_properties(wayland_tst_wayland PROPERTIES
  ENVIRONMENT "VOXTRA_BUILD_DIR=${CMAKE_BINARY_DIR}" TIMEOUT 300 LABELS wayland)
if(VOXTRA_SANITIZE)
  # Qt's Wayland plugin loads the EGL driver for OpenGL windows, of which the
  # program has none; the driver keeps an allocation past its unloading, which
  # LeakSanitizer cannot name to suppress. Without the EGL buffer integration
  # the windows are drawn into shared memory exactly as with it.
  set_property(TEST wayland_tst_wayland APPEND PROPERTY ENVIRONMENT
    "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none")
endif()
