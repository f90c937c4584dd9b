# A final save that cannot be written (the disk is full) is not a success: the run says so
# and exits 1, and the save that the run before it wrote stays whole.
# PROGRAM: the game; DIR: a folder of this test's own.
file(REMOVE_RECURSE ${DIR})
execute_process(COMMAND ${PROGRAM} --headless --level 3 --frames 10 --save-dir ${DIR}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE log)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the first run exited with ${rc}:\n${log}")
endif()
file(READ ${DIR}/LocalSave.es3 before)

# The save is written beside the file first: writing there now meets a full disk.
file(CREATE_LINK /dev/full ${DIR}/LocalSave.es3.tmp SYMBOLIC)
execute_process(COMMAND ${PROGRAM} --headless --frames 10 --save-dir ${DIR}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE log)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "a run whose final save failed exited with ${rc}:\n${log}")
endif()
if(NOT log MATCHES "No space left on device" OR NOT log MATCHES "save could not be written")
  message(FATAL_ERROR "the run does not say that its save failed:\n${log}")
endif()
file(READ ${DIR}/LocalSave.es3 after)
if(NOT after STREQUAL before)
  message(FATAL_ERROR "the old save was changed:\n${before}\n---\n${after}")
endif()
