# Runs the game with the bot for ten minutes of game time from the first level, then checks
# that it won the first levels in turn, crossing a lava pool and opening a gate on the way.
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
# Ten minutes carry the bot through the first six hand-made levels, each won in turn
# (current_level 7); the level check plays every level, the generated one among them.
execute_process(COMMAND ${CHECKER} ${DIR}/save 6 7
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the bot did not win its way through (see above; the run's log is ${DIR}/run.log)")
endif()
file(READ ${DIR}/run.log log)
foreach(line "Lava: the archer swings across" "Gate: opening")
  string(FIND "${log}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the run's log never says '${line}' (${DIR}/run.log)")
  endif()
  message("ok: the run's log says '${line}'")
endforeach()
