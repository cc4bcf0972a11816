# Compiler settings shared by every target: warnings as errors, optional sanitizers, ccache.
# ccache caches units built with the precompiled headers only when told to trust them: it
# cannot see what they define or whether they use __DATE__ and __TIME__ (the project uses
# neither), and a header made moments before its first use must not count as too new.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${CCACHE_PROGRAM})
endif()

# lld links the large test programs several times faster than the system's default linker.
find_program(KAMURO_LLD ld.lld)
if(KAMURO_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# The debug information goes into a .dwo file beside each object: the compiler writes less and
# the linker never reads it (the debugger finds it there).
add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-gsplit-dwarf>)

add_compile_options(-Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
# Every unit is compiled for threads, as most are through the platform library: the
# precompiled headers are made once for all, and GCC takes them only where -pthread agrees.
add_compile_options(-pthread)

option(KAMURO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
# The fuzz targets as libFuzzer programs: everything is built with coverage for the fuzzer and
# with the sanitizers. Needs clang (CXX=clang++); with another compiler only the replays build.
option(KAMURO_FUZZ "Also build the fuzz targets with libFuzzer (clang)" OFF)
set(KAMURO_FUZZ_ENGINE OFF)
if(KAMURO_FUZZ)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        set(KAMURO_FUZZ_ENGINE ON)
        add_compile_options(-fsanitize=fuzzer-no-link)
    else()
        message(WARNING "KAMURO_FUZZ needs clang (CXX=clang++): only the corpus replays are built")
    endif()
endif()
if(KAMURO_SANITIZE OR KAMURO_FUZZ_ENGINE)
    # The vptr check is off: JavaScriptCore is built without type information, and its own
    # shared-pointer releases resolve to our instrumented copies, which would flag them.
    # -O1: the instrumented suite runs several times faster than unoptimised, and the stacks
    # of the reports stay readable.
    # -Wmaybe-uninitialized is left to the Release build, which CI compiles too: with the
    # instrumentation at -O1, GCC 12 reports libstdc++'s own std::regex state copies as maybe
    # uninitialised (a known false positive of the compiler).
    # -g1: line tables and function names are what the reports' stacks need; the full debug
    # information of every instrumented test program would take gigabytes of disk.
    add_compile_options(-O1 -g1 -fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined $<$<CXX_COMPILER_ID:GNU>:-Wno-maybe-uninitialized>)
    add_link_options(-fsanitize=address,undefined)
endif()

# ThreadSanitizer: the suite run with every access between threads checked. It cannot be
# combined with AddressSanitizer. -O1 and -g1 as above. KAMURO_TEST_PROPERTIES gives every test the
# suppressions of the reports from inside libraries built without the instrumentation, and
# JavaScriptCore's collector another signal. The collector stops the UI thread with SIGUSR1 to
# scan its stack; ThreadSanitizer holds such a signal back until the thread's next intercepted
# call, and when the resume comes while the held-back stop is being handled, the thread is left
# with every signal blocked, so the collector's next stop waits for ever (the test hangs).
# SIGSYS (31), which nothing here uses, is one that ThreadSanitizer hands over at once.
# JavaScriptCore's option parser prints "invalid option" for the variable, but its signal
# set-up reads it all the same.
option(KAMURO_TSAN "Build with ThreadSanitizer" OFF)
if(KAMURO_TSAN)
    if(KAMURO_SANITIZE OR KAMURO_FUZZ_ENGINE)
        message(FATAL_ERROR "KAMURO_TSAN cannot be combined with KAMURO_SANITIZE or KAMURO_FUZZ")
    endif()
    add_compile_options(-O1 -g1 -fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
    set(KAMURO_TEST_PROPERTIES PROPERTIES
        ENVIRONMENT "TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/.ci/tsan-suppressions.txt second_deadlock_stack=1"
        ENVIRONMENT_MODIFICATION "JSC_SIGNAL_FOR_GC=set:31")
endif()

include_directories(${PROJECT_SOURCE_DIR})
