# The plug-in. Its shared-code target "Tarvelo" holds every source of the
# product and links the project's one build of JUCE; the VST3 and LV2 bundles and
# the standalone app wrap it, and the unit tests link the very same target, so what
# is tested is exactly what ships.
# Windows gets the VST3 bundle only.
if (MINGW)
    set (TARVELO_FORMATS VST3)
else()
    set (TARVELO_FORMATS VST3 LV2 Standalone)
endif()

juce_add_plugin (Tarvelo
    PRODUCT_NAME "Tarvelo"
    COMPANY_NAME "Brindlemoor"
    COMPANY_WEBSITE ""
    COMPANY_EMAIL ""
    PLUGIN_MANUFACTURER_CODE Manu
    PLUGIN_CODE Qlr4
    VERSION ${PROJECT_VERSION}
    FORMATS ${TARVELO_FORMATS}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Fx
    VST3_AUTO_MANIFEST TRUE
    # Hosts keep this URI in their sessions: it must never change.
    LV2URI "urn:brindlemoor:tarvelo"
    COPY_PLUGIN_AFTER_BUILD FALSE)

file (GLOB_RECURSE TARVELO_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/source/*.cpp"
    "${CMAKE_SOURCE_DIR}/source/*.h")
# The LV2 entry point and the standalone app's application class each belong to their format alone.
list (FILTER TARVELO_SOURCES EXCLUDE REGEX "/source/(plugin/Lv2Entry|standalone/StandaloneApp)\\.cpp$")
target_sources (Tarvelo PRIVATE ${TARVELO_SOURCES})

# GLSL sources are compiled into the binary as string literals (no binary-data
# tool is needed): each .glsl file becomes a generated header.
file (GLOB TARVELO_SHADERS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/source/renderer/*.glsl")
set (TARVELO_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
foreach (shader IN LISTS TARVELO_SHADERS)
    get_filename_component (shaderName "${shader}" NAME_WE)
    set (header "${TARVELO_GENERATED_DIR}/shaders/${shaderName}.glsl.h")
    add_custom_command (OUTPUT "${header}"
        COMMAND ${CMAKE_COMMAND} -DINPUT=${shader} -DOUTPUT=${header} -DNAME=${shaderName}
                -P "${CMAKE_SOURCE_DIR}/cmake/EmbedText.cmake"
        DEPENDS "${shader}" "${CMAKE_SOURCE_DIR}/cmake/EmbedText.cmake"
        VERBATIM)
    target_sources (Tarvelo PRIVATE "${header}")
endforeach()

target_include_directories (Tarvelo PUBLIC "${CMAKE_SOURCE_DIR}/source" "${TARVELO_GENERATED_DIR}")
tarvelo_unity_build (Tarvelo)

# FFTW single precision, linked statically: a DAW user's machine need not have
# it installed for the bundle to load (Debian's archive is built position-independent).
find_path (TARVELO_FFTW_INCLUDE_DIR fftw3.h REQUIRED)
find_library (TARVELO_FFTWF_LIBRARY NAMES libfftw3f.a REQUIRED)
target_include_directories (Tarvelo PRIVATE "${TARVELO_FFTW_INCLUDE_DIR}")

target_link_libraries (Tarvelo
    PUBLIC
        TarveloJuce
        juce::juce_recommended_warning_flags
    PRIVATE
        "${TARVELO_FFTWF_LIBRARY}")

# Debian's JUCE gives the LV2 client a default URI ahead of the header JUCE writes
# with the plug-in's own, so the client unit is handed the URI directly.
# JUCE's VST3 manifest helper has a wide-character main, which MinGW's start-up code
# calls only when told to.
if (MINGW)
    target_link_options (juce_vst3_helper PRIVATE -municode)
    target_link_options (Tarvelo_VST3 PRIVATE "LINKER:-Map=${TARVELO_VST3_LINK_MAP}")
endif()

# The standalone app is JUCE's, made by the project's own application class, which checks the
# settings an earlier run saved before JUCE reads them.
if (TARGET Tarvelo_Standalone)
    target_sources (Tarvelo_Standalone PRIVATE "${CMAKE_SOURCE_DIR}/source/standalone/StandaloneApp.cpp")
    target_compile_definitions (Tarvelo_Standalone PRIVATE JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP=1)
endif()

if (TARGET Tarvelo_LV2)
    get_target_property (TARVELO_LV2_URI Tarvelo JUCE_LV2URI)
    target_compile_definitions (Tarvelo_LV2 PRIVATE "JucePlugin_LV2URI=\"${TARVELO_LV2_URI}\"")

    # The bundle's own entry point checks what the host asks an instance for, then hands over
    # to the client's descriptor, compiled under another name.
    target_sources (Tarvelo_LV2 PRIVATE "${CMAKE_SOURCE_DIR}/source/plugin/Lv2Entry.cpp")
    set_source_files_properties ("${TARVELO_JUCE_DIR}/modules/juce_audio_plugin_client/juce_audio_plugin_client_LV2.cpp"
                                 PROPERTIES COMPILE_DEFINITIONS lv2_descriptor=juceLv2Descriptor)

    # After JUCE's helper has described the bundle (its step was added first, so runs first):
    # no blank preset, no empty author links.
    add_custom_command (TARGET Tarvelo_LV2 POST_BUILD
        COMMAND ${CMAKE_COMMAND} "-DBUNDLE=$<TARGET_FILE_DIR:Tarvelo_LV2>" -P "${CMAKE_SOURCE_DIR}/cmake/TidyLv2Bundle.cmake"
        VERBATIM)
endif()

# Each bundle exports its format's entry points only; see the export lists.
if (NOT MINGW)
    target_link_options (Tarvelo_VST3 PRIVATE "LINKER:--version-script=${CMAKE_SOURCE_DIR}/source/plugin/Vst3Exports.map")
    target_link_options (Tarvelo_LV2 PRIVATE "LINKER:--version-script=${CMAKE_SOURCE_DIR}/source/plugin/Lv2Exports.map")
    set_property (TARGET Tarvelo_VST3 APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/source/plugin/Vst3Exports.map")
    set_property (TARGET Tarvelo_LV2 APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/source/plugin/Lv2Exports.map")
endif()

# clang keeps the sanitizer runtimes in the executable that loads the bundle, so a
# sanitized bundle links with those references left for the loader to resolve.
if (TARVELO_SANITIZE)
    target_link_options (Tarvelo_VST3 PRIVATE -Wl,-z,undefs)
    target_link_options (Tarvelo_LV2 PRIVATE -Wl,-z,undefs)
endif()

# Lets a test or benchmark executable use the plug-in's code directly, with the
# plug-in's own identity definitions.
function (tarvelo_use_plugin_code target)
    target_link_libraries (${target} PRIVATE Tarvelo)
    target_compile_definitions (${target} PRIVATE $<TARGET_PROPERTY:Tarvelo,COMPILE_DEFINITIONS>)
endfunction()

set (TARVELO_VST3_BUNDLE "${CMAKE_BINARY_DIR}/Tarvelo_artefacts/${CMAKE_BUILD_TYPE}/VST3/Tarvelo.vst3")
set (TARVELO_LV2_BUNDLE "${CMAKE_BINARY_DIR}/Tarvelo_artefacts/${CMAKE_BUILD_TYPE}/LV2/Tarvelo.lv2")
