# A small hosting library: JUCE built as a plug-in host, plus the project's
# helpers that load the real Tarvelo.vst3 bundle. Shared by the host-level
# tests and the command-line render tool. It is a separate JUCE build from the
# plug-in's, exactly as in a DAW that loads the bundle.
add_library (TarveloHost STATIC
    "${CMAKE_SOURCE_DIR}/tools/host/PluginHost.cpp"
    "${CMAKE_SOURCE_DIR}/tools/host/PluginHost.h"
    "${CMAKE_SOURCE_DIR}/tools/host/Vst3Factory.cpp"
    "${CMAKE_SOURCE_DIR}/tools/host/Vst3Factory.h"
    "${CMAKE_SOURCE_DIR}/tools/screenshot/EditorWindow.cpp"
    "${CMAKE_SOURCE_DIR}/tools/screenshot/EditorWindow.h")

target_compile_definitions (TarveloHost
    PUBLIC
        ${TARVELO_JUCE_DEFINITIONS}
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_PLUGINHOST_LV2=0
        JUCE_STANDALONE_APPLICATION=1
        JUCE_MODAL_LOOPS_PERMITTED=1)

target_link_libraries (TarveloHost
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_gui_basics
        juce::pkgconfig_JUCE_IMG_LINUX_DEPS
    PUBLIC
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# Consumers get JUCE's headers and settings but not a second copy of its sources.
target_include_directories (TarveloHost INTERFACE
    $<TARGET_PROPERTY:TarveloHost,INCLUDE_DIRECTORIES>
    "${CMAKE_SOURCE_DIR}/tools/host"
    "${CMAKE_SOURCE_DIR}/tools/screenshot"
    "${TARVELO_JUCE_DIR}/modules/juce_audio_processors/format_types/VST3_SDK")
target_compile_definitions (TarveloHost INTERFACE $<TARGET_PROPERTY:TarveloHost,COMPILE_DEFINITIONS>)
set_target_properties (TarveloHost PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
target_compile_definitions (TarveloHost PUBLIC
    TARVELO_BUNDLE_PATH="${TARVELO_VST3_BUNDLE}")
