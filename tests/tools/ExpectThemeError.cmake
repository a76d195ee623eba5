# Runs calc-cli theme on a theme without a number scene: exit status 1, nothing on stdout, the
# loader's error as the last line on stderr (log lines may come before it).
set(ENV{CALC_RESOURCES_DIR} ${RESOURCES})
execute_process(COMMAND ${PROGRAM} theme monster
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 1)
    message(FATAL_ERROR "exit status ${status}, expected 1")
endif()
if(NOT out STREQUAL "")
    message(FATAL_ERROR "unexpected output: ${out}")
endif()
if(NOT err MATCHES "(^|\n)error: monster.scnassets missing Numbers.scn\n$")
    message(FATAL_ERROR "unexpected error text: ${err}")
endif()
