# Run while installing: writes the desktop entry with the program's installed path, which only
# the prefix given to "cmake --install" tells. Takes HM_DESKTOP_TEMPLATE and HM_DESKTOP_ENTRY.
set(program "${CMAKE_INSTALL_PREFIX}/bin/hourmark")

# A string value escapes its backslashes.
string(REPLACE "\\" "\\\\" HM_DESKTOP_TRY_EXEC "${program}")

# The command line: a path with a reserved character is quoted, with a backslash before each
# of the characters that stay special inside the quotes; then the string escape as above, and
# a percent sign is doubled, since "%" starts a field code.
set(exec "${program}")
if(exec MATCHES "[^A-Za-z0-9_./+-]")
    string(REGEX REPLACE "([\"`$\\])" "\\\\\\1" exec "${exec}")
    set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" HM_DESKTOP_EXEC "${exec}")

configure_file("${HM_DESKTOP_TEMPLATE}" "${HM_DESKTOP_ENTRY}" @ONLY)
