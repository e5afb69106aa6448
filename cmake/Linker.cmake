# The Linux builds link with lld. Every test program and bundle carries the whole of JUCE,
# and GNU ld spent most of a build from a warm compiler cache linking them (the sanitizer
# build's links took 79 s of its 88 s); lld links the same in about a third of the time.
# The Windows build keeps the cross toolchain's own linker, whose map a test reads.
if (NOT MINGW)
    add_link_options (-fuse-ld=lld)
endif()
