# Runs the play driver and holds its event lines (stdout) to the expected ones, exactly.
#   cmake -DPLAY=bm_play -DARGS="--new-account" -DEXPECTED="scene: A|scene: B" [-DEXPECTED_RC=0]
#         [-DEMULATOR=/usr/bin/qemu-aarch64] -P check_play.cmake
# ARGS and EMULATOR (what runs a cross-built driver; empty natively) are command lines; EXPECTED
# separates lines with "|" (trailing blanks of a line are not compared). Stderr (engine and
# server logs) must carry no sanitizer report. With -DSECRETS=FILE the driver writes the
# session's secret values there (the user key, "sin" and "ln" the stand-in servers issued, the
# channel login's) and none of them may appear anywhere in stdout or stderr.
if(NOT DEFINED EXPECTED_RC)
  set(EXPECTED_RC 0)
endif()
separate_arguments(_args UNIX_COMMAND "${ARGS}")
separate_arguments(_emulator UNIX_COMMAND "${EMULATOR}")
if(DEFINED SECRETS)
  file(REMOVE "${SECRETS}")
  list(APPEND _args --secrets-to "${SECRETS}")
endif()
execute_process(COMMAND ${_emulator} ${PLAY} ${_args}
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
if(DEFINED SECRETS)
  file(STRINGS "${SECRETS}" _secrets)
  list(LENGTH _secrets _count)
  # The club's key, "sin", "ln", the channel id, its token and the token's digest.
  if(NOT _count EQUAL 6)
    message(FATAL_ERROR "expected 6 secret values from the driver, got ${_count}: the session was not the stand-in's")
  endif()
  foreach(_s IN LISTS _secrets)
    string(LENGTH "${_s}" _len)
    if(_len LESS 4)
      message(FATAL_ERROR "a secret value of ${_len} bytes: the driver did not see the whole session")
    endif()
    foreach(_where out err)
      string(FIND "${_${_where}}" "${_s}" _at)
      if(NOT _at EQUAL -1)
        # What stands before it, so the failure does not print it again.
        math(EXPR _from "${_at} - 80")
        if(_from LESS 0)
          set(_from 0)
        endif()
        math(EXPR _n "${_at} - ${_from}")
        string(SUBSTRING "${_${_where}}" ${_from} ${_n} _before)
        message(FATAL_ERROR "a secret value of the session (${_len} bytes) is in std${_where} at ${_at}, after: ${_before}")
      endif()
    endforeach()
  endforeach()
endif()
