# The Debian package `make package` builds from what `cmake --install` lays out, and the
# documents a Debian package carries: the manual page, the changelog and the copyright.
# Both compressed files are made with gzip -9n (no name, no time stamp), as Debian asks,
# so that two builds of one source give the same bytes.

include(GNUInstallDirs)
find_program(VELTO_GZIP gzip REQUIRED)

set(velto_doc_dir ${CMAKE_BINARY_DIR}/doc)
set(velto_man_page ${velto_doc_dir}/velto.1.gz)
set(velto_changelog ${velto_doc_dir}/changelog.gz)
foreach(pair "docs/velto.1|${velto_man_page}" "res/package/changelog|${velto_changelog}")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 source)
    list(GET pair 1 output)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${velto_doc_dir}
        COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${VELTO_GZIP} ${PROJECT_SOURCE_DIR}/${source} ${output}
        DEPENDS ${PROJECT_SOURCE_DIR}/${source}
        VERBATIM)
endforeach()
add_custom_target(velto_docs ALL DEPENDS ${velto_man_page} ${velto_changelog})

install(FILES ${velto_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${velto_changelog} res/package/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velto)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_VENDOR "Velto")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for fixed-function OpenGL materials")
# The extended description; CPack puts the summary above it as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Velto is a small desktop editor for OpenGL materials, made for programmers
who write fixed-function OpenGL code. Set a material's ambient, diffuse and
specular colours and its shininess with sliders or typed values, see it on a
lit sphere, box or Bezier surface that turns as you drag it, start from one
of 28 classic presets, and copy the generated glMaterialfv and glMaterialf
lines into your own program.
.
Without a display, velto also draws pictures and sheets of the presets and
exports them as C, GLSL constants, Wavefront materials or JSON.")
set(CPACK_PACKAGE_CONTACT "Velto developers <developers@velto.org>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://velto.org")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The umask still masks those: the staged folders are set to 0755 before the packing.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageFolders.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds its window-system plugin at run time, so no library dependency names it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
include(CPack)
