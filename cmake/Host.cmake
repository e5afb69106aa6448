# A small hosting library: the project's helpers that load the real Tarvelo.vst3
# bundle through JUCE's VST3 hosting. Shared by the host-level tests and the
# command-line tools. The bundle keeps its own copy of JUCE inside, exactly as
# when a DAW loads it.
#
# The Windows build takes the bundle's loading (TarveloVst3Host) and the editor window;
# the tools' audio files come on top in the Linux build.

# Under Wine the build's files are reached through the drive that maps this machine's root.
set (windowsDrive "")
if (MINGW)
    set (windowsDrive "Z:")
endif()
set (standalonePath "")
if (TARGET Tarvelo_Standalone)
    set (standalonePath "$<TARGET_FILE:Tarvelo_Standalone>")
endif()
add_library (TarveloBuildPaths STATIC "${CMAKE_SOURCE_DIR}/libs/host/BuildPaths.cpp" "${CMAKE_SOURCE_DIR}/libs/host/BuildPaths.h")
target_compile_definitions (TarveloBuildPaths PRIVATE
    TARVELO_VST3_BUNDLE_PATH="${windowsDrive}${TARVELO_VST3_BUNDLE}"
    TARVELO_LV2_BUNDLE_PATH="${windowsDrive}${TARVELO_LV2_BUNDLE}"
    TARVELO_STANDALONE_PATH="${standalonePath}"
    TARVELO_TEST_OUTPUT_DIR="${windowsDrive}${CMAKE_BINARY_DIR}/test-output")
target_include_directories (TarveloBuildPaths PUBLIC "${CMAKE_SOURCE_DIR}/libs/host")

add_library (TarveloVst3Host STATIC
    "${CMAKE_SOURCE_DIR}/libs/host/PluginHost.cpp"
    "${CMAKE_SOURCE_DIR}/libs/host/PluginHost.h"
    "${CMAKE_SOURCE_DIR}/libs/host/Vst3Factory.cpp"
    "${CMAKE_SOURCE_DIR}/libs/host/Vst3Factory.h")

target_link_libraries (TarveloVst3Host PUBLIC TarveloJuce TarveloBuildPaths PRIVATE juce::juce_recommended_warning_flags)
target_include_directories (TarveloVst3Host PUBLIC
    "${CMAKE_SOURCE_DIR}/libs/host"
    "${TARVELO_JUCE_DIR}/modules/juce_audio_processors/format_types/VST3_SDK")

# The editor on the desktop (and on Linux the screen read back): for the tests that open it
# and the screenshot tool.
add_library (TarveloEditorWindow STATIC
    "${CMAKE_SOURCE_DIR}/libs/host/FileReplacement.cpp"
    "${CMAKE_SOURCE_DIR}/libs/host/FileReplacement.h"
    "${CMAKE_SOURCE_DIR}/libs/host/EditorWindow.cpp"
    "${CMAKE_SOURCE_DIR}/libs/host/EditorWindow.h"
    "${CMAKE_SOURCE_DIR}/libs/host/EditorWindowDesktop.h")

if (MINGW)
    target_sources (TarveloEditorWindow PRIVATE "${CMAKE_SOURCE_DIR}/libs/host/EditorWindowWine.cpp")
else()
    target_sources (TarveloEditorWindow PRIVATE "${CMAKE_SOURCE_DIR}/libs/host/EditorWindowX11.cpp")
    # JUCE's X11 internals, which it includes, must come before anything else of JUCE's.
    set_source_files_properties ("${CMAKE_SOURCE_DIR}/libs/host/EditorWindowX11.cpp" PROPERTIES SKIP_UNITY_BUILD_INCLUSION TRUE)
endif()

target_link_libraries (TarveloEditorWindow PUBLIC TarveloVst3Host PRIVATE juce::juce_recommended_warning_flags)
tarvelo_unity_build (TarveloEditorWindow)

if (MINGW)
    return()
endif()

add_library (TarveloHost STATIC
    "${CMAKE_SOURCE_DIR}/libs/host/AudioFileInput.cpp"
    "${CMAKE_SOURCE_DIR}/libs/host/AudioFileInput.h")

# Audio files are read (and the renderer's written) through libsndfile, which knows the
# formats recordings are kept in; JUCE's own readers cover WAV and AIFF only.
find_package (PkgConfig REQUIRED)
pkg_check_modules (SNDFILE REQUIRED IMPORTED_TARGET sndfile)

# What a file's container promises about its length, on its own for the fuzzer, which needs
# none of the rest.
add_library (TarveloContainerLength STATIC
    "${CMAKE_SOURCE_DIR}/libs/host/ChunkLength.cpp"
    "${CMAKE_SOURCE_DIR}/libs/host/ChunkLength.h"
    "${CMAKE_SOURCE_DIR}/libs/host/ContainerLength.cpp"
    "${CMAKE_SOURCE_DIR}/libs/host/ContainerLength.h")
target_include_directories (TarveloContainerLength PUBLIC "${CMAKE_SOURCE_DIR}/libs/host")
target_link_libraries (TarveloContainerLength
    PUBLIC
        TarveloJuce
        PkgConfig::SNDFILE
    PRIVATE
        juce::juce_recommended_warning_flags)
tarvelo_unity_build (TarveloContainerLength)

target_link_libraries (TarveloHost
    PUBLIC
        TarveloEditorWindow
        TarveloContainerLength
        PkgConfig::SNDFILE
        juce::juce_recommended_warning_flags)

tarvelo_unity_build (TarveloHost)
