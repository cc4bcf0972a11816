# Precompiled headers: the standard library and Boost.JSON headers that nearly every unit
# includes are parsed once per build instead of once per unit. Two headers are made, one for
# the code and one, adding GoogleTest, for the tests and the fuzz replays; every target reuses
# one of them. GCC takes a precompiled header only when the unit defines the same macros and
# options it was made with (-Winvalid-pch makes a mismatch an error), so each is made with the
# smallest set its users share: Boost.JSON's usage macros, plus GoogleTest's for the tests.
option(KAMURO_PCH "Precompile the headers nearly every unit includes" ON)

# Unity builds: each target compiles its sources in batches, one unit per batch, so what their
# headers declare and instantiate is compiled once per batch instead of once per source. The
# sources of a batch share one unit, so names local to a source (in an anonymous namespace or
# static) must not repeat another source's of the same target: a repeat is a compile error, or,
# for functions of different parameters, an overload that a call of the other source may pick.
# Building with -DKAMURO_UNITY_BATCH_SIZE=0 (each target one unit) shows every repeat that is an
# error at once; an overload shows in `nm -C` of that build's objects as one name of an anonymous
# namespace with two signatures.
option(KAMURO_UNITY "Compile each target's sources in unity batches" ON)
set(KAMURO_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch")

set(KAMURO_PCH_HEADERS
    <algorithm> <cmath> <cstddef> <cstdint> <filesystem> <functional> <map> <memory> <mutex>
    <optional> <set> <string> <string_view> <type_traits> <utility> <variant> <vector>
    <boost/json/value.hpp>)

# Makes one shared header: the object library `name` (its one unit the empty one the top
# folder writes), built with `links` and precompiling `headers`. clang stamps its precompiled
# headers with their time unless told not to, and then refuses one that ccache brings back.
function(km_add_precompiled_header name links headers)
    add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/empty.cpp)
    target_link_libraries(${name} PRIVATE ${links})
    target_compile_options(${name} PRIVATE "$<$<CXX_COMPILER_ID:Clang>:SHELL:-Xclang -fno-pch-timestamp>")
    target_precompile_headers(${name} PRIVATE ${headers})
endfunction()

# Makes the two shared headers; km_speed_up_builds() hands them out once all targets exist.
function(km_add_precompiled_headers)
    if(NOT KAMURO_PCH)
        return()
    endif()
    km_add_precompiled_header(kamuro_pch "Boost::json" "${KAMURO_PCH_HEADERS}")
    km_add_precompiled_header(kamuro_test_pch "Boost::json;GTest::gtest" "${KAMURO_PCH_HEADERS};<gtest/gtest.h>")
endfunction()

# The targets defined in `dir` and below.
function(km_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        km_targets_below(${subdir} below)
        list(APPEND targets ${below})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Gives every C++ target of the project one of the shared headers (targets that link
# GoogleTest, directly or through the test support library, the test one; the others the code
# one) and builds it in unity batches.
function(km_speed_up_builds)
    km_targets_below(${PROJECT_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
           OR target MATCHES "^kamuro(_test)?_pch$")
            continue()
        endif()
        if(KAMURO_UNITY)
            set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KAMURO_UNITY_BATCH_SIZE})
            # GCC warns about a class whose members use a type of an anonymous namespace when
            # the class is defined outside the main source, as a header's class would reach
            # other units; in a batch every source is an included file, though none is shared.
            target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
        endif()
        if(NOT KAMURO_PCH)
            continue()
        endif()
        # A unit given a shared header includes what the header includes, so its target takes
        # the same usage requirements (and with them the macros GCC compares).
        get_target_property(links ${target} LINK_LIBRARIES)
        if(links MATCHES "(^|;)(testsupport|GTest::[a-z_]+)(;|$)")
            target_link_libraries(${target} PRIVATE Boost::json GTest::gtest)
            target_precompile_headers(${target} REUSE_FROM kamuro_test_pch)
        else()
            target_link_libraries(${target} PRIVATE Boost::json)
            target_precompile_headers(${target} REUSE_FROM kamuro_pch)
        endif()
    endforeach()
endfunction()
