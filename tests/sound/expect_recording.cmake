# Runs PROGRAM for 120 headless frames recording to FILE, and fails unless it exits with 0
# and FILE is a WAV file of EXPECTED_BYTES bytes.
file(REMOVE ${FILE})
execute_process(COMMAND ${PROGRAM} --headless --frames 120 --record-audio ${FILE}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} exited with ${rc}")
endif()
if(NOT EXISTS ${FILE})
  message(FATAL_ERROR "${FILE} was not written")
endif()
file(SIZE ${FILE} size)
file(READ ${FILE} riff LIMIT 4)
if(NOT size EQUAL EXPECTED_BYTES OR NOT riff STREQUAL "RIFF")
  message(FATAL_ERROR "${FILE}: ${size} bytes starting '${riff}', expected a WAV file of ${EXPECTED_BYTES} bytes")
endif()
