# The decode into the view is held to the whole bitmap on every file of the
# fuzzer's corpus and findings too.
target_compile_definitions(tst_viewdecode PRIVATE VOXTRA_FUZZ_DIR="${PROJECT_SOURCE_DIR}/fuzz")
