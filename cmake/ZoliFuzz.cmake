# libFuzzer targets, built with clang's fuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own:
#
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -DZOLI_BUILD_FUZZERS=ON \
#       -DZOLI_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
#   cmake --build build-fuzz --target zoli_fuzzers
#   ctest --test-dir build-fuzz -L fuzz
#
# Everything in such a build (JUCE, the framework modules, the plug-in's
# shared code) gets the coverage hooks and the sanitizers; only the fuzz
# programs link libFuzzer's driver.
#
# zoli_add_fuzz_target(<name>
#     SOURCES <files...>        the entry point LLVMFuzzerTestOneInput and helpers
#     [LINK <targets...>]       what it reads with: the plug-in's shared code
#                               (Zoli) or a framework module library
#     [CORPUS <dir>]            seed inputs; default tests/fuzz/corpus/<name>
#     [DICTIONARY <file>]       default tests/fuzz/<name>.dict when it exists
#     [RUNS <n>]                inputs per test run; default ZOLI_FUZZ_RUNS
#     [MAX_LEN <bytes>]         largest input libFuzzer makes up
#     [TIMEOUT <seconds>])      one input slower than this is a failure
#
# Each target becomes the ctest test "fuzz.<name>" (label "fuzz"): a fixed
# number of inputs from the seeds on. New inputs go to a corpus folder in the
# build tree, never into the seeds; crash inputs go to <build>/fuzz-artifacts.

if(NOT ZOLI_BUILD_FUZZERS)
    return()
endif()

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZOLI_BUILD_FUZZERS needs clang: configure a build folder of its own "
                        "with CC=clang CXX=clang++")
endif()

set(ZOLI_FUZZ_RUNS 20000 CACHE STRING "Inputs each fuzz target tries when run as a test")
set(ZOLI_FUZZ_SEED 1 CACHE STRING "libFuzzer's random seed when a fuzz target runs as a test")

# The checks for undefined behaviour are compiled so that they could carry on
# past a report: the framework's test program, built in the same folder for
# its AddressSanitizer run, goes through JUCE code that trips them. The fuzz
# programs never carry on: undefined behaviour stops the run like a crash
# does, so that libFuzzer keeps the input (FuzzSanitizerOptions.c).
set(ZOLI_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-omit-frame-pointer)
add_compile_options(-fsanitize=fuzzer-no-link ${ZOLI_FUZZ_SANITIZERS})
add_link_options(-fsanitize=address,undefined)

# GNU ld takes tens of minutes over the instrumented JUCE; lld takes seconds.
add_link_options(-fuse-ld=lld)

add_custom_target(zoli_fuzzers)

function(zoli_add_fuzz_target name)
    cmake_parse_arguments(PARSE_ARGV 1 fuzz "" "CORPUS;DICTIONARY;RUNS;MAX_LEN;TIMEOUT" "SOURCES;LINK")

    if(NOT fuzz_SOURCES)
        message(FATAL_ERROR "zoli_add_fuzz_target(${name}): no SOURCES")
    endif()

    set(fuzz_dir ${CMAKE_SOURCE_DIR}/tests/fuzz)

    if(NOT fuzz_CORPUS)
        set(fuzz_CORPUS ${fuzz_dir}/corpus/${name})
    endif()

    if(NOT fuzz_DICTIONARY AND EXISTS ${fuzz_dir}/${name}.dict)
        set(fuzz_DICTIONARY ${fuzz_dir}/${name}.dict)
    endif()

    if(NOT fuzz_RUNS)
        set(fuzz_RUNS ${ZOLI_FUZZ_RUNS})
    endif()

    if(NOT fuzz_TIMEOUT)
        set(fuzz_TIMEOUT 10)
    endif()

    set(target zoli_fuzz_${name})
    add_executable(${target} ${fuzz_SOURCES} ${CMAKE_SOURCE_DIR}/cmake/FuzzSanitizerOptions.c)
    target_link_libraries(${target} PRIVATE ${fuzz_LINK})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
    # The plug-in's shared code and the module libraries compile JUCE
    # privately; the entry points only need the headers.
    target_include_directories(${target} PRIVATE
        $<TARGET_PROPERTY:juce::juce_core,INTERFACE_INCLUDE_DIRECTORIES>
        ${CMAKE_SOURCE_DIR}/modules
        ${CMAKE_SOURCE_DIR}/tests/support
        ${fuzz_dir})
    add_dependencies(zoli_fuzzers ${target})

    # A fixed seed, and a scratch corpus emptied before each run (below): a
    # test run's result then depends on the code and the seed inputs alone.
    set(options -runs=${fuzz_RUNS} -seed=${ZOLI_FUZZ_SEED} -timeout=${fuzz_TIMEOUT} -print_final_stats=1
                -artifact_prefix=${CMAKE_BINARY_DIR}/fuzz-artifacts/${name}-)

    if(fuzz_DICTIONARY)
        list(APPEND options -dict=${fuzz_DICTIONARY})
    endif()

    if(fuzz_MAX_LEN)
        list(APPEND options -max_len=${fuzz_MAX_LEN})
    endif()

    # What scripts/fuzz.sh needs to run the target for longer.
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzz-targets/${name}.sh CONTENT
"program='$<TARGET_FILE:${target}>'
seeds='${fuzz_CORPUS}'
dictionary='${fuzz_DICTIONARY}'
max_len='${fuzz_MAX_LEN}'
timeout='${fuzz_TIMEOUT}'
")

    set(scratch_corpus ${CMAKE_BINARY_DIR}/fuzz-corpus/${name})
    file(MAKE_DIRECTORY ${scratch_corpus} ${CMAKE_BINARY_DIR}/fuzz-artifacts)

    add_test(NAME fuzz.${name}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/fuzz/run-from-seeds.sh ${scratch_corpus}
                     $<TARGET_FILE:${target}> ${options} ${scratch_corpus} ${fuzz_CORPUS}
             WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(fuzz.${name} PROPERTIES
        LABELS fuzz
        TIMEOUT 1800
        ENVIRONMENT "HOME=${CMAKE_BINARY_DIR}/fuzz-home;ASAN_OPTIONS=detect_leaks=1:abort_on_error=0;UBSAN_OPTIONS=print_stacktrace=1")
    file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz-home)
endfunction()

# The plug-in's format wrappers are shared libraries that JUCE links with
# --no-undefined, which the sanitizer runtimes (linked into the programs, not
# the libraries) cannot satisfy. They are not needed to fuzz anything, so
# they are built only when asked for by name, and then without that flag.
function(zoli_fuzz_adjust_plugin_formats)
    foreach(format_target IN ITEMS Zoli_VST3 Zoli_VST Zoli_LV2 Zoli_Standalone Zoli_LV2_helper)
        if(TARGET ${format_target})
            get_target_property(link_options ${format_target} LINK_OPTIONS)
            if(link_options)
                list(REMOVE_ITEM link_options "-Wl,--no-undefined")
                set_target_properties(${format_target} PROPERTIES LINK_OPTIONS "${link_options}")
            endif()
            set_target_properties(${format_target} PROPERTIES EXCLUDE_FROM_ALL ON)
        endif()
    endforeach()
endfunction()
