# Opens the finger playground with --scene, headless and in an offscreen window, and checks
# that names which are no scene of resources/Scenes are refused with status 2.
# PROGRAM: the game; DIR: a folder of this test's own.
file(REMOVE_RECURSE ${DIR})
execute_process(COMMAND ${PROGRAM} --headless --scene Finger --frames 30 --save-dir ${DIR}/headless
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "--scene Finger exited with ${rc}:\n${log}")
endif()
if(EXISTS ${DIR}/headless/analytics.ndjson)
  file(READ ${DIR}/headless/analytics.ndjson events)
  if(events MATCHES "level_start")
    message(FATAL_ERROR "--scene Finger started a level instead:\n${events}")
  endif()
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen
                        ${PROGRAM} --scene Finger --frames 3 --screenshot ${DIR}/finger.png
                        --save-dir ${DIR}/window
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE log)
if(NOT rc EQUAL 0 OR NOT EXISTS ${DIR}/finger.png)
  message(FATAL_ERROR "--scene Finger in the window exited with ${rc}:\n${log}")
endif()

foreach(name Nope ../Level1 Scenes/Level)
  execute_process(COMMAND ${PROGRAM} --headless --scene ${name} --frames 1 --save-dir ${DIR}/bad
                  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE log)
  if(NOT rc EQUAL 2 OR NOT log MATCHES "no scene '${name}' in resources/Scenes")
    message(FATAL_ERROR "--scene ${name}: exit ${rc}, said:\n${log}")
  endif()
endforeach()
file(REMOVE_RECURSE ${DIR})
