# tst_demoscene tests the demos' scene code, a library of the sample SDK that
# the tutorial's libraries do not hold, and the demos' window, which each demo compiles
# in itself.
if(TARGET tst_demoscene)
  target_sources(tst_demoscene PRIVATE ${PROJECT_SOURCE_DIR}/sdk/demos/common/demowindow.cpp)
  target_link_libraries(tst_demoscene PRIVATE voxtra_demoscene X11::xcb)
endif()
# The demos' window under a window manager.
target_sources(tst_demo_x11 PRIVATE ${PROJECT_SOURCE_DIR}/sdk/demos/common/demowindow.cpp)
target_link_libraries(tst_demo_x11 PRIVATE voxtra_demoscene X11::xcb)
