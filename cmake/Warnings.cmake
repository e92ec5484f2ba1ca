# velto_warnings: the warnings every target of the build compiles with, tests and fuzz targets
# included. VELTO_WERROR makes them errors; CI turns it on, so a warning never lands.
#
# velto_link_warnings(DIR) links it into every target made in DIR and the folders below it,
# so that a target added later cannot be left out by forgetting a line.
option(VELTO_WERROR "Treat the build's warnings as errors" OFF)

add_library(velto_warnings INTERFACE)
target_compile_options(velto_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow -Wconversion)
if(VELTO_WERROR)
    target_compile_options(velto_warnings INTERFACE -Werror)
endif()

# Qt Test's macros (QFETCH, QCOMPARE, QTest::newRow ...) pass an empty __VA_ARGS__, which
# clang's -Wpedantic names a GNU extension in every test; the tests alone leave that out, after
# velto_warnings so that -Wpedantic does not turn it on again.
add_library(velto_test_warnings INTERFACE)
target_compile_options(velto_test_warnings
                       INTERFACE $<$<CXX_COMPILER_ID:Clang>:-Wno-gnu-zero-variadic-macro-arguments>)

function(velto_link_warnings dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
            target_link_libraries(${target} PRIVATE velto_warnings)
            if(dir MATCHES "^${PROJECT_SOURCE_DIR}/tests(/|$)")
                target_link_libraries(${target} PRIVATE velto_test_warnings)
            endif()
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        velto_link_warnings(${subdir})
    endforeach()
endfunction()
