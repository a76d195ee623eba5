# Runs calc-cli state against a config folder of its own, emptied first; with DOCUMENT set, that
# file is stored as the app record through calc-cli defaults write. stdout must be EXPECTED
# followed by a line break, and the exit status 0.
file(REMOVE_RECURSE ${CONFIG})
set(ENV{CALC_CONFIG_DIR} ${CONFIG})
if(DEFINED DOCUMENT)
    execute_process(COMMAND ${PROGRAM} defaults write calculator-appstate --data-file ${DOCUMENT}
        RESULT_VARIABLE status ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "defaults write: exit status ${status}: ${err}")
    endif()
endif()
execute_process(COMMAND ${PROGRAM} state
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "state: exit status ${status}: ${err}")
endif()
if(NOT out STREQUAL "${EXPECTED}\n")
    message(FATAL_ERROR "state printed:\n${out}\nexpected:\n${EXPECTED}")
endif()
