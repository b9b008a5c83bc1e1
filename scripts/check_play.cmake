# Runs the play driver and holds its exit status and its event lines (stdout) to the expected
# ones, exactly.
#   cmake -DPLAY=bm_play -DARGS="--new-account" -DEXPECTED="scene: A|scene: B" [-DEXPECTED_RC=0]
#         [-DEMULATOR=/usr/bin/qemu-aarch64] -P check_play.cmake
# EMULATOR: what runs a cross-built driver (a command line; empty natively).
# ARGS: the arguments, split as a shell would; EXPECTED separates lines with "|" (trailing blanks of a line are not
# compared; empty: no event line at all; not given: stdout is not compared). Or EXPECTED_FILE:
# stdout is that file's text.
# EXPECTED_ERR: a regular expression stderr must match. Stderr (engine and server logs) must
# carry no sanitizer report. The driver writes its files in a fresh folder WRITABLE (default:
# writable/ in the working folder, which each play test has of its own). ACCOUNT_SERVER=HOST:PORT
# points it there. FREE_FILES: how many more files it may open. BARE=ON runs PLAY (a script) with
# bash and no PATH, so nothing can be installed or built. With -DSECRETS=FILE the driver writes
# the session's secret values there (the user key, "sin" and "ln" the stand-in servers issued,
# the channel login's) and none of them may appear anywhere in stdout or stderr.
if(NOT DEFINED EXPECTED_RC)
  set(EXPECTED_RC 0)
endif()
if(NOT DEFINED WRITABLE)
  set(WRITABLE "${CMAKE_CURRENT_BINARY_DIR}/writable")
endif()
file(REMOVE_RECURSE "${WRITABLE}")
separate_arguments(_args UNIX_COMMAND "${ARGS}")
separate_arguments(_emulator UNIX_COMMAND "${EMULATOR}")
list(APPEND _args --writable "${WRITABLE}")
if(DEFINED ACCOUNT_SERVER)
  list(APPEND _args --account-server "${ACCOUNT_SERVER}")
endif()
if(DEFINED SECRETS)
  file(REMOVE "${SECRETS}")
  list(APPEND _args --secrets-to "${SECRETS}")
endif()
set(_run ${_emulator} ${PLAY})
if(BARE)
  set(_run ${CMAKE_COMMAND} -E env PATH=/nonexistent /bin/bash ${PLAY})
elseif(DEFINED FREE_FILES)
  # The lowest limit under which that many descriptors are still free (a test runner may
  # leave some of its own open). Lines, not ";": a list would split there.
  set(_run /bin/bash -c "n=0 l=0
while [ $n -lt ${FREE_FILES} ]
do [ -e /proc/self/fd/$l ] || n=$((n + 1))
  l=$((l + 1))
done
ulimit -n $l && exec \"$0\" \"$@\"" ${_emulator} ${PLAY})
endif()
execute_process(COMMAND ${_run} ${_args}
  OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc TIMEOUT 120)
if(DEFINED EXPECTED_FILE)
  file(READ "${EXPECTED_FILE}" _expected)
  # The text as a file's: one line end at its end.
  string(REGEX REPLACE "[ \n]+$" "\n" _expected "${_expected}")
  string(REGEX REPLACE "[ \n]+$" "\n" _out "${_out}")
elseif(EXPECTED STREQUAL "")
  set(_expected "")
elseif(DEFINED EXPECTED)
  string(REPLACE "|" "\n" _expected "${EXPECTED}")
  set(_expected "${_expected}\n")
endif()
# A -D value loses its trailing blanks, so lines are compared without theirs.
string(REGEX REPLACE " +\n" "\n" _expected "${_expected}")
string(REGEX REPLACE " +\n" "\n" _out "${_out}")
if(_err MATCHES "Sanitizer|runtime error")
  message(FATAL_ERROR "sanitizer report:\n${_err}")
endif()
if((DEFINED EXPECTED OR DEFINED EXPECTED_FILE) AND NOT _out STREQUAL _expected)
  message(FATAL_ERROR "event lines differ.\nexpected:\n${_expected}\ngot:\n${_out}\nstderr (last part):\n${_err}")
endif()
if(NOT _rc STREQUAL "${EXPECTED_RC}")
  message(FATAL_ERROR "exit status ${_rc}, expected ${EXPECTED_RC}\nstderr:\n${_err}")
endif()
if(DEFINED EXPECTED_ERR AND NOT _err MATCHES "${EXPECTED_ERR}")
  message(FATAL_ERROR "stderr does not match '${EXPECTED_ERR}':\n${_err}")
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
