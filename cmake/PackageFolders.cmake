# Run by CPack between its staging install and the packing (CPACK_PRE_BUILD_SCRIPTS). The
# folders an install makes carry the umask of whoever builds: mkdir's mode is masked by it,
# the default directory permissions of install() and CPack too. A package's folders are
# 0755 for every builder, so they are set so here, after the install made them.
set(staging "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
if(NOT IS_DIRECTORY "${staging}")
    message(FATAL_ERROR "no staging folder to set the modes of: '${staging}'")
endif()
file(GLOB_RECURSE entries LIST_DIRECTORIES true "${staging}/*")
set(folders "${staging}")
foreach(entry IN LISTS entries)
    if(IS_DIRECTORY "${entry}" AND NOT IS_SYMLINK "${entry}")
        list(APPEND folders "${entry}")
    endif()
endforeach()
file(CHMOD ${folders} DIRECTORY_PERMISSIONS
     OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
