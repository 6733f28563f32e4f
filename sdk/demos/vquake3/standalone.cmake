# Copied into demos/vquake3/SOURCE as its CMakeLists.txt. Builds the demo from
# its source with Qt 6:
#   cmake -S . -B build && cmake --build build
# and start it from the demo's exe folder, where it finds ../models and ../bitmaps.
cmake_minimum_required(VERSION 3.16)
project(quake_step4 LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
find_package(Qt6 REQUIRED COMPONENTS Widgets)
# libxcb tells the demo under X11 when its window is covered.
find_package(X11 REQUIRED)
qt_standard_project_setup()
qt_add_executable(quake_step4
  vquake3/quake_step4.cpp vquake3/level.cpp
  common/world.cpp common/render.cpp common/path.cpp common/demowindow.cpp
)
target_include_directories(quake_step4 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(quake_step4 PRIVATE Qt6::Widgets X11::xcb)
