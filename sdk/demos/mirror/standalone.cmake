# Copied into demos/mirror/SOURCE as its CMakeLists.txt. Builds the demo from
# its source with Qt 6:
#   cmake -S . -B build && cmake --build build
# and start it from the demo's folder, demos/mirror, beside mirror.wld.
cmake_minimum_required(VERSION 3.16)
project(mirrorv LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
find_package(Qt6 REQUIRED COMPONENTS Widgets)
# libxcb tells the demo under X11 when its window is covered.
find_package(X11 REQUIRED)
qt_standard_project_setup()
qt_add_executable(mirrorv
  mirror/mirrorv.cpp mirror/room.cpp
  common/world.cpp common/render.cpp common/path.cpp common/demowindow.cpp
)
target_include_directories(mirrorv PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(mirrorv PRIVATE Qt6::Widgets X11::xcb)
