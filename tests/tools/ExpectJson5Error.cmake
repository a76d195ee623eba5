# Runs calc-cli json5 on a broken file: exit status 1, nothing on stdout, the position on stderr.
execute_process(COMMAND ${PROGRAM} json5 ${INPUT}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 1)
    message(FATAL_ERROR "exit status ${status}, expected 1")
endif()
if(NOT out STREQUAL "")
    message(FATAL_ERROR "unexpected output: ${out}")
endif()
if(NOT err STREQUAL "error: 3:6: unexpected character '?'\n")
    message(FATAL_ERROR "unexpected error text: ${err}")
endif()
