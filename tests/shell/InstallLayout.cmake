# Installs the build into a fresh prefix and checks that exactly the expected files land there.
# cmake -DBUILD_DIR=... -DLIBDIR=... -DPREFIX=... -P InstallLayout.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
    bin/velto
    ${LIBDIR}/velto/modules/velto-print.so
    share/applications/velto.desktop
    share/doc/velto/changelog.gz
    share/doc/velto/copyright
    share/man/man1/velto.1.gz
    share/metainfo/org.velto.Velto.metainfo.xml
    share/mime/packages/velto.xml
    share/icons/hicolor/scalable/apps/velto.svg
    share/icons/hicolor/scalable/mimetypes/application-x-velto-document.svg)
foreach(size 16 32 48 64 128 256)
    list(APPEND expected
         share/icons/hicolor/${size}x${size}/apps/velto.png
         share/icons/hicolor/${size}x${size}/mimetypes/application-x-velto-document.png)
endforeach()
list(SORT expected)

file(GLOB_RECURSE laid RELATIVE "${PREFIX}" LIST_DIRECTORIES false "${PREFIX}/*")
list(SORT laid)
if(NOT laid STREQUAL expected)
    string(REPLACE ";" "\n  " laid_text "${laid}")
    message(FATAL_ERROR "installed files differ from the expected ones:\n  ${laid_text}")
endif()
execute_process(COMMAND test -x "${PREFIX}/bin/velto" RESULT_VARIABLE not_executable)
if(NOT not_executable EQUAL 0)
    message(FATAL_ERROR "bin/velto is not executable")
endif()
file(REMOVE_RECURSE "${PREFIX}")
