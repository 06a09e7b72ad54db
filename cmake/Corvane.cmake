# Build conventions shared by every folder. Each folder collects its files by
# glob, so new sources and tests need no CMake edits: add the file and build.

function(corvane_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(CORVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# Common settings for our own targets (not googletest's).
function(corvane_target target)
  corvane_warnings(${target})
  # windows.h's min/max macros break std::min/std::max.
  target_compile_definitions(${target} PRIVATE NOMINMAX)
endfunction()

# corvane_library(NAME [LINK libs...])
# A static library from every *.cpp under the folder, except its tests/.
# Includes are written from the project root ("foundation/text/LString.h"),
# so the root is the one include directory.
function(corvane_library name)
  cmake_parse_arguments(arg "" "" "LINK" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/tests/")
  list(FILTER headers EXCLUDE REGEX "/tests/")
  if(NOT sources)
    # A folder without sources yet still yields a linkable library.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${empty} "")
    set(sources ${empty})
  endif()
  add_library(${name} STATIC ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${arg_LINK})
  corvane_target(${name})
endfunction()

# corvane_tests(NAME [DIR dir] [LOCK resource] LINK libs...)
# One gtest executable from the folder's tests/*.cpp (or DIR/*.cpp), run
# under Wine, with googletest's own main and the shared test support.
# Tests that share something only one can use at a time (the one NT service
# of the machine) name it as LOCK, and ctest runs them one after another.
# A resource script that includes another (the settings dialogs' templates
# live in gui/ and are included by the programs and the tests) must be
# compiled again when that one changes; the build does not scan resource
# scripts for their includes, so each one depends on all of gui/'s.
function(corvane_resource_depends)
  file(GLOB_RECURSE included CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/gui/*.rc ${PROJECT_SOURCE_DIR}/gui/*.h)
  foreach(source ${ARGN})
    if(source MATCHES "\\.rc$")
      set_source_files_properties(${source} PROPERTIES OBJECT_DEPENDS "${included}")
    endif()
  endforeach()
endfunction()

function(corvane_tests name)
  cmake_parse_arguments(arg "" "DIR;LOCK" "LINK" ${ARGN})
  if(NOT arg_DIR)
    set(arg_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  endif()
  # A test folder may bring resource scripts of its own (dialog templates).
  file(GLOB sources CONFIGURE_DEPENDS ${arg_DIR}/*.cpp ${arg_DIR}/*.rc)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  corvane_resource_depends(${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${arg_LINK} corvtestsupport GTest::gmock GTest::gtest_main)
  corvane_target(${name})
  # Discovery runs at test time, under the emulator, so a build never
  # needs Wine. Wine's first start in a fresh session can be slow.
  set(properties TIMEOUT 120)
  if(arg_LOCK)
    list(APPEND properties RESOURCE_LOCK ${arg_LOCK})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES ${properties})
endfunction()

# corvane_program(NAME WINDOWED|CONSOLE LIBRARIES libs...)
# A program from programs/NAME/: its entry (NAMEMain.cpp) and its resource
# scripts (*.rc). Resources stay out of the libraries, since the linker
# would drop them from a static library: nothing refers to them by symbol.
function(corvane_program name)
  cmake_parse_arguments(arg "WINDOWED;CONSOLE" "" "LIBRARIES" ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/programs/${name})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.rc)
  add_executable(${name} ${sources})
  corvane_resource_depends(${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(arg_WINDOWED)
    set_target_properties(${name} PROPERTIES WIN32_EXECUTABLE ON)
  endif()
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES})
  corvane_target(${name})
endfunction()
