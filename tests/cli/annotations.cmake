# Writes the editor stubs with `gamehost api --annotations` and checks them:
#   cmake -DGAMEHOST=<gamehost> -DLUAJIT=<luajit> -DCHECKER=<check_annotations.lua>
#         -DREQUIRED=<file of lines that must be there> -DDIR=<output folder> -P annotations.cmake
file(REMOVE_RECURSE ${DIR})
execute_process(COMMAND ${GAMEHOST} api --annotations ${DIR}
  RESULT_VARIABLE status OUTPUT_VARIABLE listed ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gamehost api --annotations failed (${status}):\n${errors}")
endif()
string(STRIP "${listed}" listed)
string(REPLACE "\n" ";" files "${listed}")
file(STRINGS ${REQUIRED} required)
execute_process(COMMAND ${LUAJIT} ${CHECKER} ${files} --require ${required}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the stubs have faults")
endif()
