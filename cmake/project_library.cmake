# One static library per folder: every .cpp directly in the folder belongs to it, except a
# main.cpp, which is the folder's program (project_executable).
function(project_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    # A folder whose code is all in headers so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPENDS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
endfunction()

# The folder's main.cpp as a program.
function(project_executable name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS})
endfunction()

# One GoogleTest program per test folder, every .cpp in it, each test registered with CTest.
# OPENGL marks a program that draws with OpenGL on the X display. LeakSanitizer's exit-time scan
# of such a process has crashed now and then (in the thread-local storage the GL driver leaves
# behind, after the tests had passed), so it does without the leak check; AddressSanitizer and
# UBSan still watch it. SERIAL marks a program whose tests run alone, as they drive the X display's
# pointer and keyboard, which every test on that display shares.
function(project_test name)
  cmake_parse_arguments(ARG "OPENGL;SERIAL" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()  # a test folder that has no tests yet
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(properties ENVIRONMENT "SDL_AUDIODRIVER=dummy")
  if(ARG_OPENGL)
    list(APPEND properties ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=set:detect_leaks=0")
  endif()
  if(ARG_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()
