# postcard_library(<target> [DEPS ...]): one static library from the .cpp files of
# the current folder; its headers are included by folder-relative paths from the
# project root ("platform/core/String.h").
function(postcard_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
endfunction()

# postcard_test(<name> [DEPS ...]): one GoogleTest program from the .cpp files of
# the current test folder, run headless.
function(postcard_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target test_${name})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} postcard_testmain GTest::gtest GTest::gmock)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;POSTCARD_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    DISCOVERY_TIMEOUT 60)
endfunction()

# postcard_bench(<name> <source> [DEPS ...])
function(postcard_bench name source)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(bench_${name} ${source})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark_main)
endfunction()

# postcard_fuzz(<name> <source> [DEPS ...]): the libFuzzer target fuzz_<name> from
# one source defining LLVMFuzzerTestOneInput and FuzzWriteSeeds (fuzz/FuzzSupport.h).
# Nothing is made unless the project is configured with -DPOSTCARD_FUZZ=ON. The
# DEPS are linked whole, so that every runtime class they hold registers itself.
function(postcard_fuzz name source)
  if(NOT POSTCARD_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(target fuzz_${name})
  add_executable(${target} ${source})
  set(whole "")
  foreach(lib IN LISTS ARG_DEPS ITEMS platform_core)
    if(TARGET ${lib})
      get_target_property(kind ${lib} TYPE)
      if(kind STREQUAL "STATIC_LIBRARY")
        list(APPEND whole "$<TARGET_FILE:${lib}>")
        add_dependencies(${target} ${lib})
      endif()
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE -Wl,--whole-archive ${whole} -Wl,--no-whole-archive
                        ${ARG_DEPS} postcard_fuzzmain -fsanitize=fuzzer)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  set_property(GLOBAL APPEND PROPERTY POSTCARD_FUZZ_TARGETS ${name})
endfunction()
