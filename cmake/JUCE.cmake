# JUCE comes as module sources and CMake scripts unpacked by tools/setup into a
# cache outside the work tree. Only the module support and utility scripts are
# used: the packaged config would import prebuilt helper binaries, which are
# never run here; JUCEUtils builds the VST3 and LV2 manifest helpers from source instead.
# The same places tools/setup uses: TARVELO_JUCE_DIR, else juce-<version> in TARVELO_CACHE,
# else in ~/.cache/tarvelo, the version being the one JUCE's pinned packages carry.
file (STRINGS "${CMAKE_SOURCE_DIR}/tools/juce/packages.sha256" jucePin REGEX " juce-modules-source=")
string (REGEX REPLACE ".* juce-modules-source=([0-9.]+)\\+.*" "\\1" TARVELO_JUCE_VERSION "${jucePin}")
set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tools/juce/packages.sha256")
set (tarveloCache "$ENV{HOME}/.cache/tarvelo")
if (DEFINED ENV{TARVELO_CACHE})
    set (tarveloCache "$ENV{TARVELO_CACHE}")
endif()
# The Windows build uses the copy tools/setup patched for MinGW.
if (MINGW)
    set (TARVELO_JUCE_DIR "${tarveloCache}/juce-${TARVELO_JUCE_VERSION}-mingw" CACHE PATH "Unpacked JUCE modules and CMake scripts")
else()
    set (TARVELO_JUCE_DIR "${tarveloCache}/juce-${TARVELO_JUCE_VERSION}" CACHE PATH "Unpacked JUCE modules and CMake scripts")
endif()
if (DEFINED ENV{TARVELO_JUCE_DIR})
    set (TARVELO_JUCE_DIR "$ENV{TARVELO_JUCE_DIR}" CACHE PATH "" FORCE)
endif()

if (NOT EXISTS "${TARVELO_JUCE_DIR}/cmake/JUCEModuleSupport.cmake")
    message (FATAL_ERROR "JUCE was not found in ${TARVELO_JUCE_DIR}; run tools/setup first")
endif()

include ("${TARVELO_JUCE_DIR}/cmake/JUCEModuleSupport.cmake")
include ("${TARVELO_JUCE_DIR}/cmake/JUCEUtils.cmake")

set (TARVELO_JUCE_MODULES juce_core juce_events juce_data_structures juce_graphics juce_gui_basics
                          juce_gui_extra juce_audio_basics juce_audio_devices juce_audio_formats
                          juce_audio_processors juce_audio_utils juce_dsp juce_opengl)

foreach (module IN LISTS TARVELO_JUCE_MODULES ITEMS juce_audio_plugin_client)
    juce_add_module ("${TARVELO_JUCE_DIR}/modules/${module}" ALIAS_NAMESPACE juce)
endforeach()

# JUCE's module targets carry their sources to every target that links them, so
# a plug-in, a host library and each test program would each compile JUCE again.
# Instead the modules are compiled once, into TarveloJuce, and everything else
# links that library and gets JUCE's headers and settings from it.
#
# One set of settings serves the plug-in and the project's own VST3 host:
# Debian's JUCE comes without the bundled FLAC and Vorbis sources, and VST3
# hosting is on (the plug-in's VST3 client then takes the SDK's definitions from
# the hosting code instead of compiling its own).
add_library (TarveloJuce STATIC)

target_compile_definitions (TarveloJuce
    PUBLIC
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_SILENCE_XCODE_15_LINKER_WARNING=1
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_LADSPA=0
        JUCE_PLUGINHOST_LV2=0
        JUCE_PLUGINHOST_ARA=0)

# What the plug-in, its editor and the hosts in the tests use. The Standalone (not made for
# Windows) adds the audio device layer; JUCE's FFT is compiled only into the benchmark that
# times it.
if (MINGW)
    set (tarveloJuceUsed juce::juce_audio_processors juce::juce_opengl)
else()
    set (tarveloJuceUsed juce::juce_audio_utils juce::juce_opengl)
endif()

target_link_libraries (TarveloJuce
    PRIVATE
        ${tarveloJuceUsed}
        juce::juce_recommended_warning_flags
    PUBLIC
        juce::juce_recommended_config_flags)

if (MINGW)
    include (tools/windows/JuceSettings.cmake)
else()
    target_link_libraries (TarveloJuce PRIVATE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif()

tarvelo_leave_uninstrumented (${TARVELO_UNINSTRUMENTED_JUCE_MODULES})

# The ARA and LV2-library units compile to nothing with the settings above.
get_target_property (processorSources juce_audio_processors INTERFACE_SOURCES)
list (FILTER processorSources EXCLUDE REGEX "juce_audio_processors_(ara|lv2_libs)\\.cpp$")
set_property (TARGET juce_audio_processors PROPERTY INTERFACE_SOURCES "${processorSources}")

# Consumers get JUCE's headers, module definitions and settings, not its sources.
target_include_directories (TarveloJuce INTERFACE $<TARGET_PROPERTY:TarveloJuce,INCLUDE_DIRECTORIES>)
target_compile_definitions (TarveloJuce INTERFACE $<TARGET_PROPERTY:TarveloJuce,COMPILE_DEFINITIONS>)
target_compile_features (TarveloJuce PUBLIC cxx_std_17)
set_target_properties (TarveloJuce PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)

# The plug-in client module would bring every module it depends on, sources and
# all; it gets them from TarveloJuce instead. Each format's wrapper target compiles
# only its own client unit.
set_property (TARGET juce_audio_plugin_client PROPERTY INTERFACE_LINK_LIBRARIES TarveloJuce)
foreach (format IN ITEMS VST3 LV2 Standalone)
    get_target_property (clientSources juce_audio_plugin_client_${format} INTERFACE_SOURCES)
    list (FILTER clientSources INCLUDE REGEX "juce_audio_plugin_client_${format}\\.cpp$")
    set_property (TARGET juce_audio_plugin_client_${format} PROPERTY INTERFACE_SOURCES "${clientSources}")
endforeach()
