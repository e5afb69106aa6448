# Fails unless the shared object defines exactly the given dynamic symbols: what a host's
# loader can see of the bundle, and what it can bind the bundle's own calls to.
#   cmake -DLIBRARY=<shared object> -DEXPECTED=<symbol;symbol...> -P DynamicSymbols.cmake
execute_process (COMMAND nm --dynamic --defined-only --format=just-symbols "${LIBRARY}"
                 OUTPUT_VARIABLE output RESULT_VARIABLE result)
if (NOT result EQUAL 0)
    message (FATAL_ERROR "nm could not read ${LIBRARY}")
endif()

string (REGEX REPLACE "\n$" "" output "${output}")
string (REPLACE "\n" ";" defined "${output}")
list (SORT defined)
list (SORT EXPECTED)

if (NOT defined STREQUAL EXPECTED)
    set (extra ${defined})
    list (REMOVE_ITEM extra ${EXPECTED})
    set (missing ${EXPECTED})
    list (REMOVE_ITEM missing ${defined})
    list (LENGTH extra extraCount)
    list (SUBLIST extra 0 20 someExtra)
    message (FATAL_ERROR "${LIBRARY}\n  missing: ${missing}\n  ${extraCount} more, the first: ${someExtra}")
endif()
