# The desktop test again on small screens and at the scale factors users set.
foreach(run 640x480:1 800x600:1 1024x768:1.5 1024x768:2 800x600:2)
  string(REPLACE ":" ";" parts ${run})
  list(GET parts 0 screen)
  list(GET parts 1 scale)
  add_test(NAME x11_tst_desktop_x11_${screen}_scale${scale}
    COMMAND ${VOXTRA_NEEDS} ${VOXTRA_NEEDS_tst_desktop_x11} --
      ${CMAKE_CURRENT_SOURCE_DIR}/x11/with-x11 --screen ${screen} $<TARGET_FILE:tst_desktop_x11>)
  set_tests_properties(x11_tst_desktop_x11_${screen}_scale${scale} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_SCALE_FACTOR=${scale};VOXTRA_BUILD_DIR=${CMAKE_BINARY_DIR}"
    TIMEOUT 300 LABELS x11)
endforeach()

# The desktop test under the window managers of the desktops people run,
# besides openbox: Xfce's, KDE's, GNOME's, IceWM and Fluxbox.
foreach(wm xfwm4 kwin mutter icewm fluxbox)
  add_test(NAME x11_tst_desktop_x11_${wm}
    COMMAND ${VOXTRA_NEEDS} ${VOXTRA_NEEDS_tst_desktop_x11} --
      ${CMAKE_CURRENT_SOURCE_DIR}/x11/with-x11 --wm ${wm} $<TARGET_FILE:tst_desktop_x11>)
  set_tests_properties(x11_tst_desktop_x11_${wm} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;VOXTRA_BUILD_DIR=${CMAKE_BINARY_DIR}" TIMEOUT 300 LABELS x11)
endforeach()
