# What JUCE's modules need on Windows that MSVC would take from their #pragma comment
# lines, which MinGW ignores: the system's import libraries, and the image and zip
# libraries tools/setup cross-built (Debian's JUCE comes without its bundled copies).
find_library (TARVELO_PNG_LIBRARY NAMES libpng16.a REQUIRED)
find_library (TARVELO_JPEG_LIBRARY NAMES libjpeg.a REQUIRED)
find_library (TARVELO_ZLIB_LIBRARY NAMES libz.a REQUIRED)
find_path (TARVELO_WINDOWS_DEPS_INCLUDE_DIR png.h REQUIRED)

# Debian's JUCE links juce_core to a bare "z", which the cross linker would look up in its
# own default folders, where only a hand-installed package would put it: the zlib built
# above stands in for it.
get_target_property (coreLinks juce_core INTERFACE_LINK_LIBRARIES)
list (TRANSFORM coreLinks REPLACE "^z$" "${TARVELO_ZLIB_LIBRARY}")
set_property (TARGET juce_core PROPERTY INTERFACE_LINK_LIBRARIES "${coreLinks}")

target_compile_definitions (TarveloJuce PUBLIC JUCE_INCLUDE_PNGLIB_CODE=0 JUCE_INCLUDE_JPEGLIB_CODE=0 JUCE_DONT_AUTOLINK_TO_WIN32_LIBRARIES=1
                                                    JUCE_USE_WINDOWS_MEDIA_FORMAT=0
                                                    NTDDI_VERSION=0x0A00000C)
target_include_directories (TarveloJuce PRIVATE "${TARVELO_WINDOWS_DEPS_INCLUDE_DIR}")
target_link_libraries (TarveloJuce
    PUBLIC
        "${TARVELO_PNG_LIBRARY}" "${TARVELO_JPEG_LIBRARY}" "${TARVELO_ZLIB_LIBRARY}"
        kernel32 user32 gdi32 advapi32 shell32 ole32 oleaut32 uuid comdlg32 comctl32 imm32
        shlwapi version winmm wininet ws2_32 dwmapi dbghelp rpcrt4 setupapi
        opengl32 d2d1 dwrite dxgi d3d11 dcomp windowscodecs uiautomationcore sapi)

# JUCE's scripts write each plug-in's version resource with their build helper, which this
# build does not make; tools/windows/version-resource writes it instead.
add_executable (juce::juceaide IMPORTED GLOBAL)
set_target_properties (juce::juceaide PROPERTIES IMPORTED_LOCATION "${CMAKE_CURRENT_LIST_DIR}/version-resource")

# The linker writes down every file it read for the bundle, so a test can show that each came
# from the compiler, MinGW-w64 12 or the cross-built libraries and none from a package that
# happened to be installed in the cross compiler's default folders.
set (TARVELO_VST3_LINK_MAP "${CMAKE_BINARY_DIR}/Tarvelo_VST3.map")

# GNU ar writes a library's symbol index as it makes the library; the ranlib that CMake runs
# after it made the same index again (2.3 s of CPU for JUCE's library, whose objects hold
# many COMDAT sections).
set (CMAKE_C_ARCHIVE_FINISH "")
set (CMAKE_CXX_ARCHIVE_FINISH "")
