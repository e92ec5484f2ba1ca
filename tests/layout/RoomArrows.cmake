# The seam's rooms and the rooms each may use, as platform/Rooms.cmake lists them: a file
# includes headers of its own room and of the rooms listed for it, and a room's library links
# only their libraries. Run as
#   cmake -DSOURCE_DIR=<tree> [-DLINKS_FILE=<file>] -P RoomArrows.cmake
# LINKS_FILE holds one "<target>: <library>" line for each library a target links, as the
# build wrote it.

cmake_minimum_required(VERSION 3.25)

include(${SOURCE_DIR}/platform/Rooms.cmake)

set(faults "")
foreach(room IN LISTS VELTO_ROOMS)
    file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/platform/${room}/*.h
         ${SOURCE_DIR}/platform/${room}/*.cpp)
    foreach(file IN LISTS files)
        file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"platform/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE ".*\"platform/([^/\"]*).*" "\\1" used "${line}")
            if(used STREQUAL room)
                continue()
            endif()
            if(NOT used IN_LIST VELTO_ROOM_${room}_USES)
                list(APPEND faults "${file} (room ${room}) includes a header of room '${used}': ${line}")
            endif()
        endforeach()
    endforeach()
endforeach()

if(LINKS_FILE)
    file(STRINGS ${LINKS_FILE} link_lines)
    foreach(line IN LISTS link_lines)
        if(line MATCHES "^platform_([a-z]+): platform_([a-z]+)$")
            set(room ${CMAKE_MATCH_1})
            set(used ${CMAKE_MATCH_2})
            if(NOT used IN_LIST VELTO_ROOM_${room}_USES)
                list(APPEND faults "platform_${room} links platform_${used}")
            endif()
        endif()
    endforeach()
endif()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Arrows against the rooms' order:\n  ${text}")
endif()
message(STATUS "Every room uses only the rooms below it.")
