# The centring test once more on a larger screen.
add_test(NAME x11_tst_centring_1280x1024
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/x11/with-x11 --screen 1280x1024 $<TARGET_FILE:tst_centring>)
set_tests_properties(x11_tst_centring_1280x1024 PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=xcb" TIMEOUT 300 LABELS x11)
