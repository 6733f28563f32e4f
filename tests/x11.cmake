# The centring test once more on a larger screen.
add_test(NAME x11_tst_centring_1280x1024
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/x11/with-x11 --screen 1280x1024 $<TARGET_FILE:tst_centring>)
set_tests_properties(x11_tst_centring_1280x1024 PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=xcb" TIMEOUT 300 LABELS x11)

# And under the window managers of the desktops people run, each of which
# learns and draws frames its own way, at scale factors 1 and 2 (on a screen
# where the windows fit at 2).
foreach(wm openbox xfwm4 kwin mutter icewm fluxbox)
  foreach(scale 1 2)
    if(wm STREQUAL "openbox" AND scale STREQUAL "1")
      continue() # x11_tst_centring
    endif()
    if(scale STREQUAL "2")
      set(screen 2048x1536)
    else()
      set(screen 1024x768)
    endif()
    add_test(NAME x11_tst_centring_${wm}_scale${scale}
      COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/x11/with-x11 --wm ${wm} --screen ${screen}
        $<TARGET_FILE:tst_centring>)
    set_tests_properties(x11_tst_centring_${wm}_scale${scale} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_SCALE_FACTOR=${scale}" TIMEOUT 300 LABELS x11)
  endforeach()
endforeach()

# The About dialog's and the viewer's own tests under the window managers
# whose policies they hold under (xfwm4, KWin, mutter, icewm and fluxbox each
# stack and focus a dialog by rules of their own; KWin and mutter do not
# restore a minimised viewer in front).
foreach(run tst_about_x11:xfwm4 tst_about_x11:kwin tst_about_x11:mutter tst_about_x11:icewm
            tst_about_x11:fluxbox tst_viewer_x11:xfwm4 tst_viewer_x11:icewm)
  string(REPLACE ":" ";" parts ${run})
  list(GET parts 0 name)
  list(GET parts 1 wm)
  add_test(NAME x11_${name}_${wm}
    COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/x11/with-x11 --wm ${wm} $<TARGET_FILE:${name}>)
  set_tests_properties(x11_${name}_${wm} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;VOXTRA_BUILD_DIR=${CMAKE_BINARY_DIR}" TIMEOUT 300 LABELS x11)
endforeach()
