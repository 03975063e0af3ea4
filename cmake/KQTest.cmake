# kq_add_test(NAME <name> LABELS <unit|net|media|gui>... SOURCES ... [LIBS ...] [TIMEOUT s] [LOCKS ...]
#             [PROTOCOL_PCH])
# Builds one GoogleTest program and registers each of its cases with CTest, so cases run in parallel.
# The program reuses the precompiled test framework; PROTOCOL_PCH, for programs whose files mostly
# decode room messages, reuses the one that holds the room protocol header too.
include(GoogleTest)
find_package(GTest REQUIRED)

# Test programs' own files are compiled at -O1 in the optimised builds: they mostly build messages
# and compare results, and -O1 compiles them about a fifth faster. The code under test keeps -O2 in
# its libraries.
set(KQ_TEST_OPTIMIZE $<$<CONFIG:RelWithDebInfo,Release>:-O1>)

# Instrumented programs run several times slower: every test's time limit is this many times as
# long in a sanitized build.
set(KQ_SANITIZED_TIME_FACTOR 5)

# kq_set_test_properties(<test>... PROPERTIES <property> <value>...): set_tests_properties for tests
# added with add_test, the TIMEOUT scaled in a sanitized build as kq_add_test scales its own.
function(kq_set_test_properties)
  set(args ${ARGN})
  list(FIND args TIMEOUT at)
  if(KQ_SANITIZE AND at GREATER -1)
    math(EXPR at "${at} + 1")
    list(GET args ${at} seconds)
    math(EXPR seconds "${seconds} * ${KQ_SANITIZED_TIME_FACTOR}")
    list(REMOVE_AT args ${at})
    list(INSERT args ${at} ${seconds})
  endif()
  set_tests_properties(${args})
endfunction()

function(kq_add_test)
  cmake_parse_arguments(T "PROTOCOL_PCH" "NAME;TIMEOUT" "LABELS;SOURCES;LIBS;LOCKS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(KQ_SANITIZE)
    math(EXPR T_TIMEOUT "${T_TIMEOUT} * ${KQ_SANITIZED_TIME_FACTOR}")
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_compile_options(${T_NAME} PRIVATE ${KQ_TEST_OPTIMIZE})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Each program has a runtime folder of its own from its start (tests/support).
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} kq_test_own_runtime GTest::gmock GTest::gtest_main
    Threads::Threads)
  kq_test_pch(${T_NAME} ${T_PROTOCOL_PCH})
  # Tests on the shared X server drive it with synthetic input: they run alone, so that a loaded
  # machine cannot reorder what they type and click.
  set(serial FALSE)
  if("gui" IN_LIST T_LABELS)
    set(serial TRUE)
  endif()
  # Tests that take one fixed resource of the machine (a port) hold its lock.
  set(locks "")
  if(T_LOCKS)
    set(locks RESOURCE_LOCK "${T_LOCKS}")
  endif()
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT} RUN_SERIAL ${serial} ${locks}
    DISCOVERY_TIMEOUT 30)
endfunction()
