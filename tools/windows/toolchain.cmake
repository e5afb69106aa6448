# Cross-builds for 64-bit Windows with Debian's MinGW-w64 compilers (the posix thread
# model, which std::thread and std::mutex need).
#
# The compilers come with MinGW-w64 10 headers and import libraries, older than the
# Direct2D, DirectComposition and UI Automation declarations JUCE uses; `tools/setup --windows`
# unpacks MinGW-w64 12 into the cache, and every compile and link here takes its headers,
# start files and libraries from there instead. The compiler's own headers (libstdc++,
# the intrinsics) stay first, in the order the compiler itself would use.
#
# Programs built here run on this machine through Wine (tools/windows/wine-run), which CMake uses
# for the build's own helpers (the VST3 manifest) and CTest for the tests.
set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set (CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set (CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The same places tools/setup uses.
set (tarveloCache "$ENV{HOME}/.cache/tarvelo")
if (DEFINED ENV{TARVELO_CACHE})
    set (tarveloCache "$ENV{TARVELO_CACHE}")
endif()
set (TARVELO_MINGW_ROOT "${tarveloCache}/mingw-w64-12.0.0/x86_64-w64-mingw32")
set (TARVELO_WINDOWS_PREFIX "${tarveloCache}/windows-x86_64")

if (NOT EXISTS "${TARVELO_MINGW_ROOT}/include/windows.h")
    message (FATAL_ERROR "MinGW-w64 12 was not found in ${TARVELO_MINGW_ROOT}; run tools/setup --windows first")
endif()

execute_process (COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=include
                 OUTPUT_VARIABLE compilerIncludes OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component (compilerDir "${compilerIncludes}" DIRECTORY)

set (cIncludes "-nostdinc -isystem ${compilerDir}/include -isystem ${compilerDir}/include-fixed -isystem ${TARVELO_MINGW_ROOT}/include")
set (cxxIncludes "-nostdinc -isystem ${compilerDir}/include/c++ -isystem ${compilerDir}/include/c++/x86_64-w64-mingw32 -isystem ${compilerDir}/include/c++/backward -isystem ${compilerDir}/include -isystem ${compilerDir}/include-fixed -isystem ${TARVELO_MINGW_ROOT}/include")
set (CMAKE_C_FLAGS_INIT "${cIncludes}")
set (CMAKE_CXX_FLAGS_INIT "${cxxIncludes}")
set (CMAKE_RC_FLAGS_INIT "-I${TARVELO_MINGW_ROOT}/include")

# Start files and import libraries from MinGW-w64 12; the C and C++ runtimes and
# winpthread linked in, so a user's machine needs nothing beyond Windows' own DLLs.
set (linkFlags "-B${TARVELO_MINGW_ROOT}/lib/ -L${TARVELO_MINGW_ROOT}/lib -static")
set (CMAKE_EXE_LINKER_FLAGS_INIT "${linkFlags}")
set (CMAKE_SHARED_LINKER_FLAGS_INIT "${linkFlags}")
set (CMAKE_MODULE_LINKER_FLAGS_INIT "${linkFlags}")

set (CMAKE_FIND_ROOT_PATH "${TARVELO_WINDOWS_PREFIX}" "${TARVELO_MINGW_ROOT}")
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set (CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/wine-run")
