# veltrane_shared_library(<name> CORE <static lib> EXPORTS <list file>):
# a shared library made of a static core compiled with hidden visibility,
# exporting exactly the names of the list file (one a line, # comments)
# through a version script, and a test that checks the built library's
# dynamic symbols against the list.
#
# Script mode (-DLIBRARY=... -DEXPORTS=... -P this file) runs the check.

if(CMAKE_SCRIPT_MODE_FILE)
  file(STRINGS ${EXPORTS} wanted REGEX "^[A-Za-z_]")
  list(SORT wanted)
  execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${LIBRARY}")
  endif()
  string(REPLACE "\n" ";" lines "${out}")
  set(found)
  foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-fA-F]+ [TDBRVWi] ([^@ ]+)")
      list(APPEND found ${CMAKE_MATCH_1})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES found)
  list(SORT found)
  if(NOT found STREQUAL wanted)
    set(extra ${found})
    list(REMOVE_ITEM extra ${wanted})
    set(missing ${wanted})
    list(REMOVE_ITEM missing ${found})
    message(FATAL_ERROR "exports of ${LIBRARY} differ\n  unexpected: ${extra}\n  missing: ${missing}")
  endif()
  return()
endif()

set(VELTRANE_EXPORTS_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(veltrane_shared_library name)
  cmake_parse_arguments(S "" "CORE;EXPORTS" "SOURCES;LIBS" ${ARGN})
  file(STRINGS ${S_EXPORTS} names REGEX "^[A-Za-z_]")
  set(map "{\n  global:\n")
  foreach(n IN LISTS names)
    string(APPEND map "    ${n};\n")
  endforeach()
  string(APPEND map "  local: *;\n};\n")
  set(map_file ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
  file(GENERATE OUTPUT ${map_file} CONTENT "${map}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${S_EXPORTS})

  set_target_properties(${S_CORE} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  add_library(${name} SHARED ${S_SOURCES})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
                                           LINK_DEPENDS ${map_file})
  target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${S_CORE}>" ${S_LIBS})
  target_link_options(${name} PRIVATE -Wl,--version-script=${map_file} -Wl,--no-undefined)
  add_test(NAME ${name}.exports
           COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${name}> -DEXPORTS=${S_EXPORTS} -P ${VELTRANE_EXPORTS_SCRIPT})
endfunction()
