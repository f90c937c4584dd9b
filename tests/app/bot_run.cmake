# Runs the game with the bot for a minute of game time, then checks what it left behind.
# PROGRAM: the game; CHECKER: bot_run_check; DIR: a folder of this test's own.
# With NO_BOT set the same minute runs with nobody playing, and the checker must refuse it:
# what it checks is the bot's doing.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
set(player --bot)
if(NO_BOT)
  set(player)
endif()
execute_process(
  COMMAND ${PROGRAM} --headless ${player} --seed 1 --frames 3600 --save-dir ${DIR}/save
          --record-audio ${DIR}/bot.wav
  RESULT_VARIABLE rc OUTPUT_FILE ${DIR}/out.log ERROR_FILE ${DIR}/run.log)
if(NOT rc EQUAL 0)
  file(READ ${DIR}/run.log log)
  message(FATAL_ERROR "the run exited with ${rc}:\n${log}")
endif()
execute_process(COMMAND ${CHECKER} ${DIR}/save ${DIR}/bot.wav ${DIR}/run.log 20
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NO_BOT AND NOT rc EQUAL 1)
  message(FATAL_ERROR "the checker passed (or broke on) a run that nobody played")
elseif(NOT NO_BOT AND NOT rc EQUAL 0)
  message(FATAL_ERROR "the bot run left the wrong traces (see above; the run's log is ${DIR}/run.log)")
endif()
