# The tables' test checks what the commands name in the sample SDK, and stops
# a helper program on each kind of broken row.
add_executable(tables_brokenrow tables/brokenrow.cpp)
target_link_libraries(tables_brokenrow PRIVATE voxtra_ui voxtra_warnings)
set_target_properties(tables_brokenrow PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/tables)
add_dependencies(tst_tables tables_brokenrow voxtra-sample-sdk)
target_compile_definitions(tst_tables PRIVATE
  TABLES_BROKENROW="$<TARGET_FILE:tables_brokenrow>"
  VOXTRA_SDK_DIR="${VOXTRA_SDK_DIR}")
