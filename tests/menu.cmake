# The command tests start the recorder as the word processor and the demos.
add_dependencies(tst_menu launch_recorder)
target_compile_definitions(tst_menu PRIVATE LAUNCH_RECORDER="$<TARGET_FILE:launch_recorder>")
