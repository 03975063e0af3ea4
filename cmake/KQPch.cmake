# Precompiled headers. The test framework is parsed once for all test programs and the room
# protocol's large generated header (KQPAVRoom.pb.h) once for the room core and once for the test
# programs that decode its messages, instead of once per file. Every source still includes what
# it uses: a build with -DKQ_PCH=OFF (and the fuzz targets, which are built without) checks it.
option(KQ_PCH "Precompile the test framework and the room protocol header" ON)

# ccache caches a file compiled with a precompiled header only when told to accept the macros and
# the time stamps in it.
if(KQ_PCH AND CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
  set(CMAKE_CXX_COMPILER_LAUNCHER
      ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# kq_pch_host(<name> LIBS <libraries> HEADERS <header>...): a target that only builds the
# precompiled header, with the flags of a test program (position-independent executable code,
# threads, the test framework's definitions), so that each test program can reuse it.
function(kq_pch_host name)
  cmake_parse_arguments(H "" "" "LIBS;HEADERS" ${ARGN})
  set(source ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Compiles only the precompiled header.\n")
  endif()
  add_library(${name} OBJECT ${source})
  # Executables are compiled with -fPIE; a header precompiled with -fPIC would not be used there.
  # Test programs are compiled with -pthread (_REENTRANT defined) whatever their libraries ask.
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
  target_compile_options(${name} PRIVATE -fPIE -pthread ${KQ_TEST_OPTIMIZE})
  target_link_libraries(${name} PRIVATE ${H_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  target_precompile_headers(${name} PRIVATE ${H_HEADERS})
endfunction()

# The precompiled header a test program reuses: with the protocol header when it asks for it.
function(kq_test_pch target with_protocol)
  if(NOT KQ_PCH)
    return()
  endif()
  # The compiler refuses (and -Werror fails) a precompiled header built with other macros.
  target_compile_options(${target} PRIVATE -pthread)
  # Under a precompiled header GCC 12 inlines the standard strings differently and reports bounds
  # of a moved string's small buffer that cannot be crossed, as it does overlaps and overflows of
  # their copies (see the top-level warning options).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-error=array-bounds)
  endif()
  if(with_protocol)
    if(NOT TARGET kq_test_pch_protocol)
      kq_pch_host(kq_test_pch_protocol LIBS kqprotocol
        HEADERS <gtest/gtest.h> <gmock/gmock.h> <KQPAVRoom.pb.h>)
    endif()
    target_precompile_headers(${target} REUSE_FROM kq_test_pch_protocol)
    # The protocol's include folder, in case the compiler refuses the precompiled header and
    # parses it again.
    target_link_libraries(${target} PRIVATE kqprotocol)
  else()
    if(NOT TARGET kq_test_pch)
      kq_pch_host(kq_test_pch HEADERS <gtest/gtest.h> <gmock/gmock.h>)
    endif()
    target_precompile_headers(${target} REUSE_FROM kq_test_pch)
  endif()
endfunction()
