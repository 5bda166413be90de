# veltrane_plugin(<name> SOURCES ... RESOURCES <description> [RESOURCE_FILES ...]
#                 [LIBS ...] [OUTPUT_DIRECTORY <dir>])
#
# A plug-in module: its sources (linked whole, so every registration record
# stays), the plug-in frame, and the resource section built from the
# description by PlugInResourceTool. RESOURCE_FILES names files the
# description includes (rebuilt when they change). The module exports
# GetPlugIn only; the test <name>.exports checks the built module.
set(VELTRANE_PLUGIN_FRAME_DIR ${CMAKE_CURRENT_LIST_DIR} CACHE INTERNAL "")

function(veltrane_plugin name)
  cmake_parse_arguments(P "" "RESOURCES;OUTPUT_DIRECTORY" "SOURCES;LIBS;RESOURCE_FILES" ${ARGN})
  if(NOT P_RESOURCES)
    message(FATAL_ERROR "veltrane_plugin(${name}): RESOURCES <description> is required")
  endif()
  get_filename_component(description ${P_RESOURCES} ABSOLUTE)
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/${name}.resources)
  add_custom_command(
    OUTPUT ${gen}/Resources.cpp ${gen}/Resources.bin
    COMMAND ${CMAKE_COMMAND} -E make_directory ${gen}
    COMMAND PlugInResourceTool ${description} --section ${gen}/Resources.bin --cpp ${gen}/Resources.cpp
    DEPENDS PlugInResourceTool ${description} ${P_RESOURCE_FILES}
    COMMENT "Building the resources of ${name}"
    VERBATIM)

  set(map ${VELTRANE_PLUGIN_FRAME_DIR}/PlugIn.map)
  set(exports ${VELTRANE_PLUGIN_FRAME_DIR}/PlugIn.exports)
  add_library(${name} MODULE ${P_SOURCES} ${gen}/Resources.cpp)
  target_link_libraries(${name} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,PluginFrame>" ${P_LIBS})
  target_link_options(${name} PRIVATE "LINKER:--version-script=${map}" "LINKER:--no-undefined")
  set_target_properties(${name} PROPERTIES
    PREFIX ""
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${map})
  if(P_OUTPUT_DIRECTORY)
    set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${P_OUTPUT_DIRECTORY})
  endif()
  add_test(NAME ${name}.exports
           COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${name}> -DEXPORTS=${exports}
                   -P ${CMAKE_SOURCE_DIR}/cmake/SharedLibraryExports.cmake)
endfunction()
