# Runs the game with --level 2 and checks that the level it starts is level 2.
# PROGRAM: the game; DIR: a folder of this test's own.
file(REMOVE_RECURSE ${DIR})
execute_process(COMMAND ${PROGRAM} --headless --level 2 --frames 30 --save-dir ${DIR}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the run exited with ${rc}:\n${log}")
endif()
file(STRINGS ${DIR}/analytics.ndjson lines LIMIT_COUNT 1)
if(NOT lines MATCHES "\"event\":\"level_start\".*\"level_number\":2[,}]")
  message(FATAL_ERROR "the first analytics line is not the start of level 2: ${lines}")
endif()
file(READ ${DIR}/LocalSave.es3 save)
if(NOT save MATCHES "\"current_level\": *{\"type\":\"int\",\"value\":2}")
  message(FATAL_ERROR "the save does not keep current_level = 2:\n${save}")
endif()
