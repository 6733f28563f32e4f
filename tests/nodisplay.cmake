# The program itself, started without a display.
add_dependencies(tst_nodisplay voxtra-tutorial)
