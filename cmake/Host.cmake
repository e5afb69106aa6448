# A small hosting library: the project's helpers that load the real Tarvelo.vst3
# bundle through JUCE's VST3 hosting. Shared by the host-level tests and the
# command-line tools. The bundle keeps its own copy of JUCE inside, exactly as
# when a DAW loads it.
#
# Loading the bundle and reading its factory (TarveloVst3Host) is all the Windows build
# needs; the tools' audio files and the editor window under X come on top.
add_library (TarveloVst3Host STATIC
    "${CMAKE_SOURCE_DIR}/tools/host/PluginHost.cpp"
    "${CMAKE_SOURCE_DIR}/tools/host/PluginHost.h"
    "${CMAKE_SOURCE_DIR}/tools/host/Vst3Factory.cpp"
    "${CMAKE_SOURCE_DIR}/tools/host/Vst3Factory.h")

target_link_libraries (TarveloVst3Host PUBLIC TarveloJuce PRIVATE juce::juce_recommended_warning_flags)
target_include_directories (TarveloVst3Host PUBLIC
    "${CMAKE_SOURCE_DIR}/tools/host"
    "${TARVELO_JUCE_DIR}/modules/juce_audio_processors/format_types/VST3_SDK")

# Under Wine the bundle is reached through the drive that maps this machine's root.
set (bundlePath "${TARVELO_VST3_BUNDLE}")
if (MINGW)
    set (bundlePath "Z:${TARVELO_VST3_BUNDLE}")
endif()
target_compile_definitions (TarveloVst3Host PUBLIC TARVELO_BUNDLE_PATH="${bundlePath}")

if (MINGW)
    return()
endif()

add_library (TarveloHost STATIC
    "${CMAKE_SOURCE_DIR}/tools/host/AudioFileInput.cpp"
    "${CMAKE_SOURCE_DIR}/tools/host/AudioFileInput.h"
    "${CMAKE_SOURCE_DIR}/tools/host/ContainerLength.cpp"
    "${CMAKE_SOURCE_DIR}/tools/host/ContainerLength.h"
    "${CMAKE_SOURCE_DIR}/tools/host/FileReplacement.cpp"
    "${CMAKE_SOURCE_DIR}/tools/host/FileReplacement.h"
    "${CMAKE_SOURCE_DIR}/tools/screenshot/EditorWindow.cpp"
    "${CMAKE_SOURCE_DIR}/tools/screenshot/EditorWindow.h")

# JUCE's X11 internals, which the editor window includes, must come before anything else of JUCE's.
set_source_files_properties ("${CMAKE_SOURCE_DIR}/tools/screenshot/EditorWindow.cpp" PROPERTIES SKIP_UNITY_BUILD_INCLUSION TRUE)

# Audio files are read (and the renderer's written) through libsndfile, which knows the
# formats recordings are kept in; JUCE's own readers cover WAV and AIFF only.
find_package (PkgConfig REQUIRED)
pkg_check_modules (SNDFILE REQUIRED IMPORTED_TARGET sndfile)

target_link_libraries (TarveloHost
    PUBLIC
        TarveloVst3Host
        PkgConfig::SNDFILE
        juce::juce_recommended_warning_flags)

target_include_directories (TarveloHost PUBLIC "${CMAKE_SOURCE_DIR}/tools/screenshot")

tarvelo_unity_build (TarveloHost)
