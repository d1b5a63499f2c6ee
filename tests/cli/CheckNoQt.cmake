# Fails when PROGRAM's dynamic section names a Qt library among the libraries it needs.
#   cmake -DPROGRAM=<file> -DREADELF=<readelf> -P CheckNoQt.cmake
execute_process(COMMAND ${READELF} --dynamic ${PROGRAM}
                OUTPUT_VARIABLE dynamic ERROR_VARIABLE error RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${READELF} --dynamic ${PROGRAM} failed: ${error}")
endif()
string(REGEX MATCHALL "\\(NEEDED\\)[^\n]*\\[[^]\n]+\\]" needed "${dynamic}")
if(NOT needed)
    message(FATAL_ERROR "no NEEDED entries in ${PROGRAM}: not a dynamically linked program?")
endif()
foreach(entry IN LISTS needed)
    string(REGEX REPLACE ".*\\[(.*)\\]" "\\1" library "${entry}")
    message(STATUS "needs ${library}")
    if(library MATCHES "^libQt")
        message(FATAL_ERROR "${PROGRAM} needs the Qt library ${library}")
    endif()
endforeach()
