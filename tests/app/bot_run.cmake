# Runs the game with the bot for a minute of game time, then checks what it left behind.
# PROGRAM: the game; CHECKER: bot_run_check; DIR: a folder of this test's own.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
execute_process(
  COMMAND ${PROGRAM} --headless --bot --seed 1 --frames 3600 --save-dir ${DIR}/save
          --record-audio ${DIR}/bot.wav
  RESULT_VARIABLE rc OUTPUT_FILE ${DIR}/out.log ERROR_FILE ${DIR}/run.log)
if(NOT rc EQUAL 0)
  file(READ ${DIR}/run.log log)
  message(FATAL_ERROR "the bot run exited with ${rc}:\n${log}")
endif()
execute_process(COMMAND ${CHECKER} ${DIR}/save ${DIR}/bot.wav ${DIR}/run.log 20
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the bot run left the wrong traces (see above; the run's log is ${DIR}/run.log)")
endif()
