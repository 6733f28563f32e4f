# Writes the desktop entry for the installed paths: run at install time with
# VOXTRA_PROGRAM, VOXTRA_SDK_ROOT, VOXTRA_ENTRY_IN and VOXTRA_ENTRY_OUT set.
#
# Every key of the entry is a string, in which "\" is written "\\". Exec= also
# splits its value into arguments, so the program's path is one quoted
# argument: inside the quotes ", `, $ and \ take a "\" before them, and a "%"
# is written "%%" (a field code otherwise). Quoting is done whether or not the
# path needs it, so a prefix with a blank or a quote stays one word.
function(voxtra_entry_string out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(voxtra_entry_exec_argument out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "`" "\\`" value "${value}")
  string(REPLACE "$" "\\$" value "${value}")
  voxtra_entry_string(value "\"${value}\"")
  string(REPLACE "%" "%%" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

voxtra_entry_exec_argument(VOXTRA_EXEC "${VOXTRA_PROGRAM}")
voxtra_entry_string(VOXTRA_PATH "${VOXTRA_SDK_ROOT}")
configure_file("${VOXTRA_ENTRY_IN}" "${VOXTRA_ENTRY_OUT}" @ONLY)
