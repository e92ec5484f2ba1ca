# velto_add_test(NAME SOURCES file... [LIBS target...] [DISPLAY])
#
# One Qt Test executable as one CTest test. DISPLAY marks a test that opens windows: it runs
# on the X server that `make test` starts, one such test at a time, so that no two fight
# over the keyboard focus. It carries the label "display", and where no display can be had
# it is skipped with the reason, or fails under CI=true (tests/support/DisplayGate.cpp).
function(velto_add_test name)
    cmake_parse_arguments(ARG "DISPLAY" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    if(ARG_DISPLAY)
        add_test(NAME ${name} COMMAND displaygate $<TARGET_FILE:${name}>)
        set_tests_properties(${name} PROPERTIES LABELS display SKIP_RETURN_CODE 77)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    # Well under Qt Test's own 300 s watchdog, so that a hang fails fast and says where.
    set_tests_properties(${name} PROPERTIES TIMEOUT 120)
    # Each test has its own data and runtime folders: an editor it starts registers itself
    # there, not in the user's desktop, and hands files only to editors of the same test.
    set(runtime_dir ${CMAKE_BINARY_DIR}/rt/${name})
    file(MAKE_DIRECTORY ${runtime_dir})
    file(CHMOD ${runtime_dir} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    set(environment XDG_DATA_HOME=${CMAKE_BINARY_DIR}/data/${name} XDG_RUNTIME_DIR=${runtime_dir})
    if(ARG_DISPLAY)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK display)
    else()
        list(APPEND environment QT_QPA_PLATFORM=offscreen)
    endif()
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}")
endfunction()
