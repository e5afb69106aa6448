# JUCE comes as module sources and CMake scripts unpacked by tools/setup into a
# cache outside the work tree. Only the module support and utility scripts are
# used: the packaged config would import prebuilt helper binaries, which are
# never run here; JUCEUtils builds the VST3 manifest helper from source instead.
set (TARVELO_JUCE_DIR "$ENV{HOME}/.cache/tarvelo/juce-8.0.6" CACHE PATH "Unpacked JUCE 8.0.6 modules and CMake scripts")
if (DEFINED ENV{TARVELO_JUCE_DIR})
    set (TARVELO_JUCE_DIR "$ENV{TARVELO_JUCE_DIR}" CACHE PATH "" FORCE)
endif()

if (NOT EXISTS "${TARVELO_JUCE_DIR}/cmake/JUCEModuleSupport.cmake")
    message (FATAL_ERROR "JUCE was not found in ${TARVELO_JUCE_DIR}; run tools/setup first")
endif()

include ("${TARVELO_JUCE_DIR}/cmake/JUCEModuleSupport.cmake")
include ("${TARVELO_JUCE_DIR}/cmake/JUCEUtils.cmake")

foreach (module IN ITEMS juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
                         juce_gui_extra juce_audio_basics juce_audio_devices juce_audio_formats
                         juce_audio_processors juce_audio_utils juce_audio_plugin_client juce_dsp
                         juce_opengl)
    juce_add_module ("${TARVELO_JUCE_DIR}/modules/${module}" ALIAS_NAMESPACE juce)
endforeach()

# Debian's JUCE comes without the bundled FLAC and Vorbis sources.
set (TARVELO_JUCE_DEFINITIONS
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)
