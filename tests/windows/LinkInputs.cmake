# Reads the linker's map of the Windows bundle and fails when any file the linker loaded lies
# outside the folders it may come from.
#   cmake -DMAP=<map file> -DALLOWED=<folder;folder...> -DEXPECTED=<file that must be loaded> -P LinkInputs.cmake
file (STRINGS "${MAP}" loads REGEX "^LOAD ")
if (NOT loads)
    message (FATAL_ERROR "${MAP} names no loaded file")
endif()

set (outside "")
set (expectedLoaded FALSE)
get_filename_component (expected "${EXPECTED}" REALPATH)

foreach (line IN LISTS loads)
    string (REGEX REPLACE "^LOAD " "" path "${line}")
    get_filename_component (path "${path}" REALPATH)

    if (path STREQUAL expected)
        set (expectedLoaded TRUE)
    endif()

    set (inside FALSE)
    foreach (folder IN LISTS ALLOWED)
        get_filename_component (folder "${folder}" REALPATH)
        string (FIND "${path}" "${folder}/" at)
        if (at EQUAL 0)
            set (inside TRUE)
        endif()
    endforeach()

    if (NOT inside)
        list (APPEND outside "${path}")
    endif()
endforeach()

if (outside)
    list (JOIN outside "\n  " list)
    message (FATAL_ERROR "The bundle's link read files from outside the allowed folders:\n  ${list}")
endif()
if (NOT expectedLoaded)
    message (FATAL_ERROR "The bundle's link did not read ${expected}")
endif()
list (LENGTH loads count)
message (STATUS "${count} files loaded, all from the allowed folders")
