# The fuzzer and its corpus generator live in fuzz/; the replay of the corpus
# and of every input that ever failed is tst_fuzzfindings.
add_subdirectory(${PROJECT_SOURCE_DIR}/fuzz ${CMAKE_BINARY_DIR}/fuzz)
target_compile_definitions(tst_fuzzfindings PRIVATE
  VOXTRA_FUZZ_DIR="${PROJECT_SOURCE_DIR}/fuzz")
