# The launcher entry's Exec value for the program at PATH: the path as one quoted argument,
# escaped as desktop entries want it, so a prefix with a space, a quote, a dollar or a percent
# sign starts the right program (a bare "%" would read as a field code).
function(busline_desktop_exec path out)
  # Inside the quotes: a backslash, a double quote, a backtick and a dollar take a backslash.
  string(REPLACE "\\" "\\\\" arg "${path}")
  string(REPLACE "\"" "\\\"" arg "${arg}")
  string(REPLACE "`" "\\`" arg "${arg}")
  string(REPLACE "$" "\\$" arg "${arg}")
  # Then the value's own escapes: each backslash once more, a line break as \n.
  string(REPLACE "\\" "\\\\" arg "${arg}")
  string(REPLACE "\n" "\\n" arg "${arg}")
  string(REPLACE "%" "%%" arg "${arg}")
  set(${out} "\"${arg}\"" PARENT_SCOPE)
endfunction()
