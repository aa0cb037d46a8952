# The allowed graph of our libraries: one line per library, its folders and the libraries it builds on. vl_module
# links every library to the ones listed there, and a test checks every #include against the same table.
set(VL_INCLUDE_GRAPH ${PROJECT_SOURCE_DIR}/cmake/include_graph.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VL_INCLUDE_GRAPH})
file(STRINGS ${VL_INCLUDE_GRAPH} VL_INCLUDE_GRAPH_LINES)

# vl_graph_entry(NAME FOLDERS_VAR DEPS_VAR): the folders and dependencies the graph gives library NAME.
function(vl_graph_entry name folders_var deps_var)
  foreach(line IN LISTS VL_INCLUDE_GRAPH_LINES)
    string(REGEX REPLACE "#.*" "" line "${line}")
    if(line MATCHES "^[ \t]*([A-Za-z0-9_]+)[ \t]+([^:]*):(.*)$" AND CMAKE_MATCH_1 STREQUAL name)
      separate_arguments(folders UNIX_COMMAND "${CMAKE_MATCH_2}")
      separate_arguments(deps UNIX_COMMAND "${CMAKE_MATCH_3}")
      set(${folders_var} ${folders} PARENT_SCOPE)
      set(${deps_var} ${deps} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "${VL_INCLUDE_GRAPH}: no line for library ${name}; add one (its folders : what it builds on)")
endfunction()

# vl_module(NAME DIR... DEPS deps... PRIVATE_DEPS deps...)
# Builds every .cpp inside the given folders (and their subfolders) into one static library. A module whose folders hold
# no sources yet becomes an interface library, so the dependency graph can be laid out before the code. The folders
# must be the ones the include graph gives the library, and the libraries it lists there are linked as DEPS.
set(VL_GAME_LIBS "" CACHE INTERNAL "")
function(vl_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  vl_graph_entry(${name} graph_folders graph_deps)
  if(NOT "${graph_folders}" STREQUAL "${ARG_UNPARSED_ARGUMENTS}")
    message(FATAL_ERROR "${VL_INCLUDE_GRAPH}: library ${name} has folders '${graph_folders}', "
                        "CMake builds it from '${ARG_UNPARSED_ARGUMENTS}'")
  endif()
  list(APPEND ARG_DEPS ${graph_deps})
  set(sources "")
  foreach(dir IN LISTS ARG_UNPARSED_ARGUMENTS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    set_property(GLOBAL APPEND PROPERTY VL_STATIC_MODULES ${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  if(name MATCHES "^game(_|$)")
    set(VL_GAME_LIBS ${VL_GAME_LIBS} ${name} CACHE INTERNAL "")
  endif()
endfunction()

# vl_test(NAME SOURCE_DIR... LIBS libs...)
# One GoogleTest binary per tested module, registered with CTest under its module name.
function(vl_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS ARG_UNPARSED_ARGUMENTS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} vl_test_support GTest::gtest_main GTest::gmock)
  vl_link_whole(${name} ${ARG_LIBS} engine_core)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "VL_DATA_ROOT=${PROJECT_SOURCE_DIR}/data;VL_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;${VL_SANITIZER_ENV}"
    TIMEOUT ${VL_TEST_TIMEOUT})
endfunction()

# vl_link_whole(TARGET libs...)
# Links every listed module that has sources as a whole archive: components and records register
# themselves at static initialisation, and nothing else may reference their object files.
function(vl_link_whole target)
  get_property(static_modules GLOBAL PROPERTY VL_STATIC_MODULES)
  foreach(lib IN LISTS ARGN)
    if(lib IN_LIST static_modules)
      # SHELL: keeps the three words together; CMake would otherwise merge the repeated flags.
      target_link_options(${target} PRIVATE "SHELL:-Wl,--whole-archive $<TARGET_FILE:${lib}> -Wl,--no-whole-archive")
      add_dependencies(${target} ${lib})
      # Link options are no file dependencies: say so, or a changed library would not relink the program.
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${lib}>)
    endif()
  endforeach()
endfunction()
