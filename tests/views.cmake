# The views against their pictures in views/; scripts/renew-views renews them.
target_compile_definitions(tst_views PRIVATE VOXTRA_VIEWS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/views")
