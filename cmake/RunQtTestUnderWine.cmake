# Runs one Qt Test program of the Windows build under Wine, then prints its report: under Wine,
# what Qt Test writes to standard output is lost, so it writes to a file. The platform comes from
# the environment (WINEQT_QPA_PLATFORM), as programs without windows refuse a -platform option.
#   cmake -DEMULATOR=<wine64> -DPROGRAM=<test.exe> -DREPORT=<file> [-DARGS=<more>] -P <this file>
file(REMOVE ${REPORT})
execute_process(
    COMMAND ${EMULATOR} ${PROGRAM} -o Z:${REPORT},txt ${ARGS}
    RESULT_VARIABLE status)
if(EXISTS ${REPORT})
    execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${REPORT})
endif()
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ended with ${status}")
endif()
