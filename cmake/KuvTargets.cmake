# Helpers that make one library or one test program per folder from the sources found in it.

# kuv_library(NAME DIRS dir... [DEPS target...] [EXCLUDE regex])
# Globs the .cpp files of the given folders (recursively) into a static library.
function(kuv_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DIRS;DEPS" ${ARGN})
  set(sources "")
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}/src")
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# kuv_test(NAME DIR dir [DEPS target...] [ENV VAR=value...] [XVFB])
# One GoogleTest program per test folder, run by ctest with a private home folder.
function(kuv_test name)
  cmake_parse_arguments(ARG "XVFB" "DIR" "DEPS;ENV" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${ARG_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests" "${CMAKE_SOURCE_DIR}/src")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Test bodies are long runs of assertion macros that the optimiser takes twice as long over, for
  # no gain: the code under test keeps its own optimisation.
  target_compile_options(${name} PRIVATE -O0)
  # Every test file includes the test framework and the process's own output folder
  # (KUV_TEST_OUTPUT_DIR); they are parsed once per program instead.
  target_precompile_headers(${name} PRIVATE <gtest/gtest.h> "${CMAKE_SOURCE_DIR}/tests/TestOutputDir.h")
  target_compile_definitions(${name} PRIVATE KUV_TEST_OUTPUT_ROOT="${CMAKE_BINARY_DIR}/test-output"
                                             KUV_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
  set(home "${CMAKE_BINARY_DIR}/test-home/${name}")
  set(command $<TARGET_FILE:${name}>)
  if(ARG_XVFB)
    find_program(XVFB_RUN xvfb-run)
    if(XVFB_RUN)
      set(command ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${name}>)
    endif()
  endif()
  add_test(NAME ${name} COMMAND ${command})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;XDG_CACHE_HOME=${home}/cache;${ARG_ENV}")
  if(ARG_XVFB)
    # xvfb-run -a can hand two servers started at the same moment one display number. Mesa's
    # software renderer draws on the test's own thread, and its shader cache stays off. The window
    # system's own threads (the X event reader, the session bus) still end as the process exits, where
    # the leak checker's stop-the-world step crashed now and then after every test had passed: these
    # programs leave leaks to the offscreen tests of the same code.
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK xvfb)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
                 "LP_NUM_THREADS=0;MESA_SHADER_CACHE_DISABLE=true;ASAN_OPTIONS=detect_leaks=0")
  endif()
endfunction()

# kuv_link_check(LIBRARY)
# Links every object of the static library, not just those something asks for, into an empty
# program together with the libraries it declares beneath it. A symbol that only a higher layer
# defines fails this link, so the build itself keeps each layer from leaning on the ones above.
function(kuv_link_check name)
  set(check "${name}_link_check")
  add_executable(${check} "${CMAKE_SOURCE_DIR}/cmake/LinkCheckMain.cpp")
  target_link_libraries(${check} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
  target_link_options(${check} PRIVATE "LINKER:--no-undefined")
  set_target_properties(${check} PROPERTIES AUTOMOC OFF)
endfunction()
