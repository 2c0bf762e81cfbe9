# velt_add_gtest(NAME name SOURCES ... LIBS ... [ENV ...] [TIMEOUT s] [LABELS ...] [SHARDS n])
# One GoogleTest executable registered as one CTest test, or as n tests "name.1" .. "name.n"
# that each run a share of its cases (GoogleTest's sharding), so that a long program does not
# hold up a parallel run.
function(velt_add_gtest)
    cmake_parse_arguments(T "" "NAME;TIMEOUT;SHARDS" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    # Sanitized builds run several times slower.
    if(VELT_SANITIZE OR VELT_TSAN)
        math(EXPR T_TIMEOUT "${T_TIMEOUT} * 5")
    endif()
    if(NOT T_SHARDS OR T_SHARDS LESS 2)
        velt_register_gtest(${T_NAME} ${T_NAME} "${T_ENV}")
    else()
        foreach(index RANGE 1 ${T_SHARDS})
            math(EXPR shard "${index} - 1")
            velt_register_gtest(${T_NAME}.${index} ${T_NAME}
                "${T_ENV};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard}")
        endforeach()
    endif()
endfunction()

# One CTest test of a GoogleTest program, with the caller's timeout and labels.
macro(velt_register_gtest test target env)
    add_test(NAME ${test} COMMAND ${target})
    # The longest tests (the window tests, the longest time-outs) start first in a parallel run.
    set_tests_properties(${test} PROPERTIES TIMEOUT ${T_TIMEOUT} COST ${T_TIMEOUT})
    # A configuration folder of its own: Qt's file dialogs keep their state in one settings
    # file there, and tests running side by side must not wait on each other's lock of it.
    set(velt_test_env "XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/config/${test}" ${env})
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "${velt_test_env}")
    if(T_LABELS)
        set_tests_properties(${test} PROPERTIES LABELS "${T_LABELS}")
    endif()
endmacro()
