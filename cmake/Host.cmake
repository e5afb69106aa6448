# A small hosting library: the project's helpers that load the real Tarvelo.vst3
# bundle through JUCE's VST3 hosting. Shared by the host-level tests and the
# command-line tools. The bundle keeps its own copy of JUCE inside, exactly as
# when a DAW loads it.
add_library (TarveloHost STATIC
    "${CMAKE_SOURCE_DIR}/tools/host/AudioFileInput.cpp"
    "${CMAKE_SOURCE_DIR}/tools/host/AudioFileInput.h"
    "${CMAKE_SOURCE_DIR}/tools/host/ContainerLength.cpp"
    "${CMAKE_SOURCE_DIR}/tools/host/ContainerLength.h"
    "${CMAKE_SOURCE_DIR}/tools/host/FileReplacement.cpp"
    "${CMAKE_SOURCE_DIR}/tools/host/FileReplacement.h"
    "${CMAKE_SOURCE_DIR}/tools/host/PluginHost.cpp"
    "${CMAKE_SOURCE_DIR}/tools/host/PluginHost.h"
    "${CMAKE_SOURCE_DIR}/tools/host/Vst3Factory.cpp"
    "${CMAKE_SOURCE_DIR}/tools/host/Vst3Factory.h"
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
        TarveloJuce
        PkgConfig::SNDFILE
        juce::juce_recommended_warning_flags)

target_include_directories (TarveloHost PUBLIC
    "${CMAKE_SOURCE_DIR}/tools/host"
    "${CMAKE_SOURCE_DIR}/tools/screenshot"
    "${TARVELO_JUCE_DIR}/modules/juce_audio_processors/format_types/VST3_SDK")

target_compile_definitions (TarveloHost PUBLIC TARVELO_BUNDLE_PATH="${TARVELO_VST3_BUNDLE}")

tarvelo_unity_build (TarveloHost)
