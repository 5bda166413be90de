# Shared build rules: warnings, sanitizers, test, fuzz and benchmark targets.

set(VELTRANE_WARNINGS -Wall -Wextra -Wno-unused-parameter)
if(VELTRANE_WERROR)
  list(APPEND VELTRANE_WARNINGS -Werror)
  # GCC 12 at -O3 reports overlapping or out-of-bounds copies inside the
  # standard library's own inlined string and vector code (false reports of
  # the compiler, mended in GCC 13); in a Release build they stay warnings
  # rather than stop it. Every other build keeps them as errors.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    list(APPEND VELTRANE_WARNINGS
      $<$<CONFIG:Release>:-Wno-error=restrict>
      $<$<CONFIG:Release>:-Wno-error=array-bounds>
      $<$<CONFIG:Release>:-Wno-error=stringop-overflow>)
  endif()
endif()
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${VELTRANE_WARNINGS}>")

# Modules loaded at run time (the web component, plug-ins, the internet
# library) must unload when freed, so that a new copy of the same file can
# load in their place: g++'s "unique" symbols (static locals of inline code,
# inline variables) would pin a module in memory for good.
add_compile_options("$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<CXX_COMPILER_ID:GNU>>:-fno-gnu-unique>")

# Debug sections are most of a build's size (every test program links a good
# part of the tree): compressed, a build takes a fraction of the disk, and
# debuggers and the sanitizers' symbolizers read them as they are.
add_compile_options(-gz)
add_link_options(-gz)

# ld.lld links in a fraction of the time of the default linker, most of all
# with compressed debug sections (the default linker compresses its output on
# one thread): the tree links several hundred programs and modules.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VELTRANE_HAVE_LLD)
if(VELTRANE_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

if(VELTRANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # A sanitizer build is for finding faults, not for speed: -O1 with line
  # tables only compiles in half the time of -O2 -g and still reports every
  # fault with its file and line. (These come after the build type's flags.)
  add_compile_options(-O1 -g1)
  add_link_options(-fsanitize=address,undefined)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # clang links its runtime into programs only, which leaves shared libraries
    # and modules with undefined __asan symbols (refused by --no-undefined).
    # One shared runtime serves a program and everything it loads, as with g++.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-runtime-dir
                    OUTPUT_VARIABLE VELTRANE_SANITIZER_RUNTIME_DIR OUTPUT_STRIP_TRAILING_WHITESPACE)
    add_link_options(-shared-libsan "LINKER:-rpath,${VELTRANE_SANITIZER_RUNTIME_DIR}")
  endif()
endif()

if(VELTRANE_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "VELTRANE_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang")
endif()
if(VELTRANE_FUZZ)
  # Coverage for the libraries a fuzz target links, not just its own file.
  add_compile_options(-fsanitize=fuzzer-no-link)
  if(VELTRANE_SANITIZER_RUNTIME_DIR)
    set(VELTRANE_FUZZER_ARCHIVE ${VELTRANE_SANITIZER_RUNTIME_DIR}/libclang_rt.fuzzer-${CMAKE_SYSTEM_PROCESSOR}.a)
    if(NOT EXISTS ${VELTRANE_FUZZER_ARCHIVE})
      message(FATAL_ERROR "VELTRANE_FUZZ: no libFuzzer archive at ${VELTRANE_FUZZER_ARCHIVE} (install clang's runtime package)")
    endif()
  endif()
endif()

# veltrane_test(<name> SOURCES ... LIBS ...): one GoogleTest binary per folder.
function(veltrane_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# veltrane_fuzzer(<name> SOURCE <file> LIBS ... CORPUS <dir> [DICT <file>]
# [ADDRESS_SPACE_MB <n>]): a libFuzzer target when VELTRANE_FUZZ is on, listed
# with its corpus and dictionary in <build>/fuzz-targets.txt for
# scripts/fuzz.sh; otherwise the same source with a replay main that runs the
# checked-in corpus as a CTest case, with its address space held to what it
# maps at start plus n MiB when ADDRESS_SPACE_MB is given.
function(veltrane_fuzzer name)
  cmake_parse_arguments(F "" "SOURCE;CORPUS;DICT;ADDRESS_SPACE_MB" "LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCE})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  if(VELTRANE_FUZZ)
    set_property(GLOBAL APPEND PROPERTY VELTRANE_FUZZ_TARGETS "${name}\t${F_CORPUS}\t${F_DICT}")
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    if(VELTRANE_SANITIZER_RUNTIME_DIR)
      # -fsanitize=fuzzer at link time names libstdc++ ahead of the shared
      # ASan runtime, which then refuses to start; the fuzzer's archive named
      # as an ordinary input leaves the runtime first.
      target_link_libraries(${name} PRIVATE ${VELTRANE_FUZZER_ARCHIVE})
    else()
      target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    endif()
  else()
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/FuzzReplayMain.cpp)
    if(F_CORPUS AND F_ADDRESS_SPACE_MB)
      add_test(NAME ${name}.corpus COMMAND ${name} -address_space_mb=${F_ADDRESS_SPACE_MB} ${F_CORPUS})
    elseif(F_CORPUS)
      add_test(NAME ${name}.corpus COMMAND ${name} ${F_CORPUS})
    endif()
  endif()
endfunction()

# veltrane_fuzz_regression(<target> NAME <name> INPUT <file> [FIXTURE <fixture>]):
# a CTest case that replays one input through a fuzz target's replay build
# under a bound on its time (TIMEOUT) and memory (VELTRANE_FUZZ_REPLAY_MB of
# address space through ulimit -v; in a sanitizer build, which reserves far
# more address space than it uses, ASan's hard RSS limit instead): a hang or
# growth without bound fails the case instead of stalling the suite. The
# input may come from a CTest fixture that makes it.
set(VELTRANE_FUZZ_REPLAY_MB 1024)
set(VELTRANE_FUZZ_REPLAY_SECONDS 60)
function(veltrane_fuzz_regression target)
  cmake_parse_arguments(R "" "NAME;INPUT;FIXTURE" "" ${ARGN})
  if(VELTRANE_FUZZ)
    return()
  endif()
  set(test ${target}.regression.${R_NAME})
  if(VELTRANE_SANITIZE)
    add_test(NAME ${test} COMMAND ${target} ${R_INPUT})
    set_tests_properties(${test} PROPERTIES ENVIRONMENT
      "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0:hard_rss_limit_mb=${VELTRANE_FUZZ_REPLAY_MB}")
  else()
    math(EXPR kilobytes "${VELTRANE_FUZZ_REPLAY_MB} * 1024")
    add_test(NAME ${test} COMMAND sh -c "ulimit -v ${kilobytes} && exec \"$0\" \"$1\""
             $<TARGET_FILE:${target}> ${R_INPUT})
  endif()
  set_tests_properties(${test} PROPERTIES TIMEOUT ${VELTRANE_FUZZ_REPLAY_SECONDS})
  if(R_FIXTURE)
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED ${R_FIXTURE})
  endif()
endfunction()

# Writes <build>/fuzz-targets.txt: one line per fuzz target, its name, corpus
# folder and dictionary (may be empty) separated by tabs. Called once, after
# every folder has declared its targets.
function(veltrane_write_fuzz_manifest)
  if(NOT VELTRANE_FUZZ)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY VELTRANE_FUZZ_TARGETS)
  set(text "")
  foreach(line IN LISTS targets)
    string(APPEND text "${line}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${text}")
endfunction()

# veltrane_benchmark(<name> [RATIOS] SOURCES ... LIBS ...): Google Benchmark
# target, run briefly by CTest so it keeps building and working; that run sets
# VELTRANE_BENCH_SMOKE=1 so a benchmark may use a smaller input. With RATIOS
# the run ends with our time over each reference's, per case
# (BenchRatioMain.cpp: benchmarks named <case>/<size>/<backend>).
function(veltrane_benchmark name)
  if(NOT VELTRANE_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(B "RATIOS" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  if(B_RATIOS)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/BenchRatioMain.cpp)
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  else()
    target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  endif()
  add_test(NAME ${name}.smoke COMMAND ${name} --benchmark_min_time=0.01)
  # A smoke run only shows the benchmark still works: set-up may shrink.
  set_tests_properties(${name}.smoke PROPERTIES ENVIRONMENT VELTRANE_BENCH_SMOKE=1)
endfunction()

# veltrane_component(<lib> [LIBS ...]): a static library of every *.cpp in the
# calling folder (except *Test.cpp, *Fuzz.cpp, *Bench.cpp) and a test binary
# <lib>Test of the folder's *Test.cpp. Includes resolve from the tree's root.
function(veltrane_component lib)
  cmake_parse_arguments(C "" "" "LIBS;TEST_LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  file(GLOB extras CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Fuzz.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*Bench.cpp)
  if(tests)
    list(REMOVE_ITEM sources ${tests})
  endif()
  if(extras)
    list(REMOVE_ITEM sources ${extras})
  endif()
  if(sources)
    add_library(${lib} STATIC ${sources})
    target_link_libraries(${lib} PUBLIC ${C_LIBS})
  else()
    add_library(${lib} INTERFACE)
    target_link_libraries(${lib} INTERFACE ${C_LIBS})
  endif()
  if(tests)
    veltrane_test(${lib}Test SOURCES ${tests} LIBS ${lib} ${C_TEST_LIBS})
  endif()
endfunction()
