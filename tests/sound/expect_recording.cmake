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
# Read as hex: the bytes after the tag are binary and may hold anything.
file(READ ${FILE} riff LIMIT 4 HEX)
if(NOT size EQUAL EXPECTED_BYTES OR NOT riff STREQUAL "52494646")
  message(FATAL_ERROR "${FILE}: ${size} bytes starting '${riff}', expected a WAV file of ${EXPECTED_BYTES} bytes")
endif()
