# Writes the manual page for the installed folders, compressed as Debian keeps
# it (gzip -9, no name or time stamp), and lists it in the install manifest.
# Run at install time with VOXTRA_MAN_IN, VOXTRA_GZIP, the project's version,
# home page and release date, and VOXTRA_DIRS: pairs of a GNUInstallDirs name
# and its folder, relative to the prefix or whole.
while(VOXTRA_DIRS)
  list(POP_FRONT VOXTRA_DIRS name folder)
  if(IS_ABSOLUTE "${folder}")
    set(CMAKE_INSTALL_FULL_${name} "${folder}")
  else()
    set(CMAKE_INSTALL_FULL_${name} "${CMAKE_INSTALL_PREFIX}/${folder}")
  endif()
endwhile()
set(page "${CMAKE_INSTALL_FULL_MANDIR}/man1/voxtra-tutorial.1.gz")
set(out "$ENV{DESTDIR}${page}")
message(STATUS "Installing: ${out}")
get_filename_component(folder "${out}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
configure_file("${VOXTRA_MAN_IN}" "${out}.in-progress" @ONLY)
execute_process(COMMAND "${VOXTRA_GZIP}" -9nc "${out}.in-progress"
  OUTPUT_FILE "${out}" RESULT_VARIABLE result)
file(REMOVE "${out}.in-progress")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip could not compress the manual page: ${result}")
endif()
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${page}")
