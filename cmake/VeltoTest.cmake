# velto_add_test(NAME SOURCES file... [LIBS target...] [DISPLAY])
#
# One Qt Test executable as one CTest test. DISPLAY marks a test that opens windows: it runs
# on the X server that `make test` starts, one such test at a time, so that no two fight
# over the keyboard focus.
function(velto_add_test name)
    cmake_parse_arguments(ARG "DISPLAY" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    # Well under Qt Test's own 300 s watchdog, so that a hang fails fast and says where.
    set_tests_properties(${name} PROPERTIES TIMEOUT 120)
    if(ARG_DISPLAY)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK display)
    else()
        set_tests_properties(${name} PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
    endif()
endfunction()
