# Runs the game for a few frames on SDL's offscreen driver with --screenshot and checks the
# picture; then checks that without any display the program says how to run instead.
file(REMOVE ${SHOT})
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen
                        ${PROGRAM} --frames 3 --screenshot ${SHOT}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "heartstring --screenshot exited with ${rc}:\n${err}")
endif()
execute_process(COMMAND ${CHECK} ${SHOT} 720 1280 RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the screenshot is not the level scene")
endif()
file(REMOVE ${SHOT})

execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        --unset=SDL_VIDEODRIVER ${PROGRAM} --frames 1
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "no display found: run with --headless")
  message(FATAL_ERROR "without a display: exit ${rc}, said:\n${err}")
endif()
execute_process(COMMAND ${PROGRAM} --headless --frames 1 --screenshot ${SHOT}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "--screenshot needs the window")
  message(FATAL_ERROR "--headless --screenshot: exit ${rc}, said:\n${err}")
endif()
