# Runs PROGRAM headless for 60 frames with --save-dir FOLDER, as a player's script would.
function(run_game expected_log)
  execute_process(COMMAND ${PROGRAM} --headless --frames 60 --save-dir ${FOLDER}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "exited with ${rc}:\n${err}")
  endif()
  if(NOT err MATCHES "${expected_log}")
    message(FATAL_ERROR "expected a log line matching '${expected_log}', got:\n${err}")
  endif()
  set(log "${err}" PARENT_SCOPE)
endfunction()

function(expect_marker)
  file(READ ${FOLDER}/LocalSave.es3 save)
  if(NOT save MATCHES "\"SyncedToCloud\": {\"type\":\"bool\",\"value\":true}")
    message(FATAL_ERROR "LocalSave.es3 does not hold SyncedToCloud = true:\n${save}")
  endif()
endfunction()

file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER})
run_game("\\[error\\] Init")
expect_marker()

# The second run opens the save the first one left and keeps it.
file(READ ${FOLDER}/LocalSave.es3 first)
run_game("\\[error\\] Init")
expect_marker()
file(READ ${FOLDER}/LocalSave.es3 second)
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the second run changed the save:\n${first}\n---\n${second}")
endif()

# A damaged save: the game still starts, and the old file is kept beside the new one.
file(WRITE ${FOLDER}/LocalSave.es3 "{\"format\": 1, \"values\": {\"SoundEnabled\": {\"type\": \"bool\", \"value\": 1")
run_game("LocalSave.es3 cannot be read")
expect_marker()
file(GLOB aside ${FOLDER}/LocalSave.es3.corrupt-*)
list(LENGTH aside count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one damaged save kept aside, found ${count}")
endif()

# A folder that cannot be made: a clear message and exit code 2.
file(WRITE ${FOLDER}/blocker "")
execute_process(COMMAND ${PROGRAM} --headless --frames 1 --save-dir ${FOLDER}/blocker/save
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "--save-dir: save folder .* cannot be created")
  message(FATAL_ERROR "an unusable --save-dir gave ${rc}:\n${err}")
endif()
file(REMOVE_RECURSE ${FOLDER})
