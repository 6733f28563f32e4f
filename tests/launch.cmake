# Programs that tst_launch starts: a recorder that stands in for the word
# processor, the demos and the desktop's opener, and a one-request tutorial
# that exits before the program it started.
add_executable(launch_recorder launch/recorder.cpp)
add_executable(launch_tutorial launch/tutorial.cpp)
target_link_libraries(launch_tutorial PRIVATE voxtra_launch)
set_target_properties(launch_recorder launch_tutorial PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/launch)

add_dependencies(tst_launch launch_recorder launch_tutorial)
target_compile_definitions(tst_launch PRIVATE
  LAUNCH_RECORDER="$<TARGET_FILE:launch_recorder>"
  LAUNCH_TUTORIAL="$<TARGET_FILE:launch_tutorial>"
  VOXTRA_LIBEXEC_DIR="${VOXTRA_LIBEXEC_DIR}"
  VOXTRA_SDK_DIR="${VOXTRA_SDK_DIR}")
add_dependencies(tst_launch voxtra-sample-sdk)

# The installed program, driven from outside, with the recorder as the
# desktop's opener.
add_dependencies(tst_install launch_recorder)
target_compile_definitions(tst_install PRIVATE
  LAUNCH_RECORDER="$<TARGET_FILE:launch_recorder>"
  CMAKE_COMMAND="${CMAKE_COMMAND}")
target_compile_definitions(tst_package PRIVATE CPACK_COMMAND="${CMAKE_CPACK_COMMAND}"
  VOXTRA_VERSION="${PROJECT_VERSION}" VOXTRA_HOMEPAGE="${PROJECT_HOMEPAGE_URL}"
  VOXTRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
# Building the package installs the whole build once more. Both installs
# write the build's install manifest, which the install test reads.
set_tests_properties(x11_tst_package x11_tst_install PROPERTIES TIMEOUT 600
  RESOURCE_LOCK voxtra_install_manifest)
