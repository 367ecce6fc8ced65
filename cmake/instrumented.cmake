# Builds with clang's runtime instrumentation that cover only a few
# programs: the libFuzzer targets (SKARVEL_FUZZ, tests/fuzz) and the
# concurrency test under ThreadSanitizer (SKARVEL_TSAN, tests/tsan). Each
# links the library's sources statically, instrumented like the program.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "SKARVEL_FUZZ and SKARVEL_TSAN need clang (CXX=clang++)")
endif()
if(SKARVEL_FUZZ AND SKARVEL_TSAN)
  message(FATAL_ERROR "SKARVEL_FUZZ and SKARVEL_TSAN need separate build directories")
endif()

if(SKARVEL_FUZZ)
  set(SKARVEL_INSTRUMENT -fsanitize=address,undefined,float-cast-overflow
                         -fno-sanitize-recover=all -fno-omit-frame-pointer)
  set(SKARVEL_INSTRUMENT_LIBRARY ${SKARVEL_INSTRUMENT} -fsanitize=fuzzer-no-link)
else()
  set(SKARVEL_INSTRUMENT -fsanitize=thread -fno-omit-frame-pointer)
  set(SKARVEL_INSTRUMENT_LIBRARY ${SKARVEL_INSTRUMENT})
endif()

add_library(skarvel_instrumented STATIC ${SKARVEL_SOURCES})
# The lookups keep two pointers for their callers that they never read,
# which clang (unlike GCC) points out.
target_compile_options(skarvel_instrumented PRIVATE ${SKARVEL_INSTRUMENT_LIBRARY}
                       -Wno-unused-private-field)
target_include_directories(skarvel_instrumented PUBLIC ${CMAKE_SOURCE_DIR})
target_include_directories(skarvel_instrumented SYSTEM PUBLIC ${JNI_INCLUDE_DIRS})
target_link_libraries(skarvel_instrumented PUBLIC Boost::filesystem Boost::system Threads::Threads)
target_link_options(skarvel_instrumented INTERFACE ${SKARVEL_INSTRUMENT})

if(SKARVEL_FUZZ)
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/fuzz ${CMAKE_BINARY_DIR}/fuzz)
else()
  add_subdirectory(${CMAKE_SOURCE_DIR}/tests/tsan ${CMAKE_BINARY_DIR}/tsan)
endif()
