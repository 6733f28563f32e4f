# scripts/install-deps for a user who can install nothing.
add_test(NAME tst_installdeps COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/tst_installdeps.sh)
