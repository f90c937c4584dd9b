# Runs the game with the bot for ten minutes of game time from the first level, then checks
# that it won the hand-made levels in turn and the first generated one.
# PROGRAM: the game; CHECKER: bot_levels_check; DIR: a folder of this test's own.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
execute_process(
  COMMAND ${PROGRAM} --headless --bot --seed 1 --frames 36000 --save-dir ${DIR}/save
  RESULT_VARIABLE rc OUTPUT_FILE ${DIR}/out.log ERROR_FILE ${DIR}/run.log)
if(NOT rc EQUAL 0)
  file(READ ${DIR}/run.log log)
  message(FATAL_ERROR "the run exited with ${rc}:\n${log}")
endif()
# Levels 1 to 3 won in turn; level 4, the first generated one, won too (current_level 5).
execute_process(COMMAND ${CHECKER} ${DIR}/save 3 5
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the bot did not win its way through (see above; the run's log is ${DIR}/run.log)")
endif()
