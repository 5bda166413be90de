# cmake -DNM=... -DOBJCOPY=... -DARCHIVE=in.a -DPREFIX=p_ -DOUTPUT=out.a -P PrefixArchiveSymbols.cmake
# Copies a static library with every symbol it defines renamed PREFIX<name>,
# references inside the copy included, so that a second, independent copy of
# a library can be linked beside the first (benchmarks run a reference twice).
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${NM} -g --defined-only ${ARCHIVE}
  OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NM} could not list ${ARCHIVE}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(names "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]+ [A-Za-z] ([^ ]+)$")
    list(APPEND names ${CMAKE_MATCH_1})
  endif()
endforeach()
list(REMOVE_DUPLICATES names)
set(renames "")
foreach(name IN LISTS names)
  string(APPEND renames "${name} ${PREFIX}${name}\n")
endforeach()
file(WRITE ${OUTPUT}.symbols "${renames}")
execute_process(COMMAND ${OBJCOPY} --redefine-syms=${OUTPUT}.symbols ${ARCHIVE} ${OUTPUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${OBJCOPY} could not rename the symbols of ${ARCHIVE}")
endif()
