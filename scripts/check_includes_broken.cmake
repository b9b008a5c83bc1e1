# The include check on a tree that breaks each of its rules once: it must fail and name each.
#   cmake -DCHECK=check_includes.cmake -DROOT=<broken tree> -P check_includes_broken.cmake
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${ROOT} -P ${CHECK}
  OUTPUT_VARIABLE _out ERROR_VARIABLE _err RESULT_VARIABLE _rc)
if(_rc EQUAL 0)
  message(FATAL_ERROR "the check passed a broken tree:\n${_out}${_err}")
endif()
set(_expected
  "engine/Thing.h includes \"PlayerState.h\": engine/ includes nothing from Classes/"
  "engine/Thing.cpp includes \"Bridge.h\": engine/ includes nothing from hostbridge/"
  "engine/Thing.cpp includes \"../plugins/PluginThing.h\": engine/ includes nothing from plugins/"
  "standin/Server.cpp includes \"PlayerState.h\": standin/ includes nothing from Classes/"
  "Classes/C/CFlow.h includes \"A/A.h\": a shared header includes no page's own header"
  "include circle between Classes/ folders: Classes/A/A.h includes \"B/B.h\""
  "include circle between Classes/ folders: Classes/B/B.cpp includes \"A/A.h\"")
foreach(_line IN LISTS _expected)
  string(FIND "${_err}" "${_line}" _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "not reported: ${_line}\ngot:\n${_err}")
  endif()
endforeach()
# The two folders that include each other only through their interface headers form no circle.
if(_err MATCHES "Classes/(C/C|D/D)\\.cpp")
  message(FATAL_ERROR "interface headers counted in a circle:\n${_err}")
endif()
