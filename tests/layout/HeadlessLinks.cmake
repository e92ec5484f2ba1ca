# The targets that must work where no display is reach no widgets on any road of their link
# lines, and every file of theirs includes a seam room's header only where the target links
# that room. Run as
#   cmake -DGRAPH_FILE=<file> -DHEADLESS=<target>,<target>... -P HeadlessLinks.cmake
# GRAPH_FILE holds "<target>: <library>" and "<target> source: <file>" lines, as the build
# wrote them.

cmake_minimum_required(VERSION 3.25)

# Qt's widget libraries, and the ones that bring them along.
set(widget_libraries Qt6::Widgets Qt6::PrintSupport Qt6::OpenGLWidgets)

file(STRINGS ${GRAPH_FILE} graph_lines)
set(targets "")
foreach(line IN LISTS graph_lines)
    if(line MATCHES "^([^ :]+) source: (.+)$")
        list(APPEND sources_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    elseif(line MATCHES "^([^ :]+): (.+)$")
        list(APPEND links_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    endif()
endforeach()

string(REPLACE "," ";" headless "${HEADLESS}")
set(faults "")
foreach(target IN LISTS headless)
    # Every library the target reaches, each with the road that reached it first.
    set(reached "")
    set(pending ${target})
    set(road_${target} ${target})
    while(pending)
        list(POP_FRONT pending current)
        foreach(link IN LISTS links_${current})
            if(NOT link IN_LIST reached)
                list(APPEND reached ${link})
                set(road_${link} "${road_${current}} -> ${link}")
                list(APPEND pending ${link})
            endif()
        endforeach()
    endwhile()
    foreach(library IN LISTS widget_libraries)
        if(library IN_LIST reached)
            list(APPEND faults "${target} reaches widgets: ${road_${library}}")
        endif()
    endforeach()
    foreach(file IN LISTS sources_${target})
        file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"platform/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE ".*\"platform/([^/\"]*).*" "\\1" room "${line}")
            if(NOT platform_${room} IN_LIST reached)
                list(APPEND faults "${file} (${target}) includes a header of room '${room}', which ${target} does not link: ${line}")
            endif()
        endforeach()
    endforeach()
    if(NOT DEFINED links_${target})
        list(APPEND faults "${target}: no such target in ${GRAPH_FILE}")
    endif()
endforeach()

if(faults)
    list(JOIN faults "\n  " text)
    message(FATAL_ERROR "Headless targets against their links:\n  ${text}")
endif()
list(LENGTH headless count)
message(STATUS "${count} headless targets reach no widgets.")
