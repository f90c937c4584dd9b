# Two minutes of the bot playing from the first level, recorded, and the recording's peak
# and loudness checked. PROGRAM: the game; CHECKER: mix_check; DIR: a folder of its own.
file(REMOVE_RECURSE ${DIR})
file(MAKE_DIRECTORY ${DIR})
execute_process(
  COMMAND ${PROGRAM} --headless --bot --seed 1 --frames 7200 --save-dir ${DIR}/save
          --record-audio ${DIR}/bot.wav
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_FILE ${DIR}/run.log)
if(NOT rc EQUAL 0)
  file(READ ${DIR}/run.log log)
  message(FATAL_ERROR "the run exited with ${rc}:\n${log}")
endif()
execute_process(COMMAND ${CHECKER} ${DIR}/bot.wav 119 RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the mix is off (see above)")
endif()
file(REMOVE_RECURSE ${DIR})
