# Compiles go through ccache when it is there. Paths inside the work tree are
# hashed relative to it and the build folder is left out of the hash, so a fresh
# clone anywhere finds the objects an earlier build made.
find_program (CCACHE_PROGRAM ccache)
if (CCACHE_PROGRAM)
    set (launcher env "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" CCACHE_NOHASHDIR=true
         "${CCACHE_PROGRAM}")
    set (CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set (CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
