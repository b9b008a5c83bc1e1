# Runs the play driver and holds its event lines (stdout) to the expected ones, exactly.
#   cmake -DPLAY=bm_play -DARGS="--new-account" -DEXPECTED="scene: A|scene: B" [-DEXPECTED_RC=0] -P check_play.cmake
# ARGS is a ;-list; EXPECTED separates lines with "|" (trailing blanks of a line are not
# compared). Stderr (engine and server logs) must carry no sanitizer report.
if(NOT DEFINED EXPECTED_RC)
  set(EXPECTED_RC 0)
endif()
separate_arguments(_args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${PLAY} ${_args}
  OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc TIMEOUT 120)
string(REPLACE "|" "\n" _expected "${EXPECTED}")
set(_expected "${_expected}\n")
# A -D value loses its trailing blanks, so lines are compared without theirs.
string(REGEX REPLACE " +\n" "\n" _expected "${_expected}")
string(REGEX REPLACE " +\n" "\n" _out "${_out}")
if(_err MATCHES "Sanitizer|runtime error")
  message(FATAL_ERROR "sanitizer report:\n${_err}")
endif()
if(NOT _out STREQUAL _expected)
  message(FATAL_ERROR "event lines differ.\nexpected:\n${_expected}\ngot:\n${_out}\nstderr (last part):\n${_err}")
endif()
if(NOT _rc STREQUAL "${EXPECTED_RC}")
  message(FATAL_ERROR "exit status ${_rc}, expected ${EXPECTED_RC}\nstderr:\n${_err}")
endif()
