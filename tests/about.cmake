# The About dialog's X11 test asks the X server and the window manager
# directly.
target_link_libraries(tst_about_x11 PRIVATE PkgConfig::XCB)
