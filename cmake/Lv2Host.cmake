# A small LV2 host on lilv, as Linux hosts load plug-ins: it reads the plug-in's
# description, runs instances and saves and restores their state. Its interface
# holds no lilv types: JUCE brings lilv headers of its own onto the include path of
# everything that links it, and the host must compile against the system's.
find_package (PkgConfig REQUIRED)
pkg_check_modules (LILV REQUIRED IMPORTED_TARGET lilv-0)

add_library (TarveloLv2Host STATIC
    "${CMAKE_SOURCE_DIR}/libs/lv2host/Lv2Instance.cpp"
    "${CMAKE_SOURCE_DIR}/libs/lv2host/Lv2Instance.h"
    "${CMAKE_SOURCE_DIR}/libs/lv2host/Lv2World.cpp"
    "${CMAKE_SOURCE_DIR}/libs/lv2host/Lv2World.h"
    "${CMAKE_SOURCE_DIR}/libs/lv2host/Lv2WorldImpl.h"
    "${CMAKE_SOURCE_DIR}/libs/lv2host/UridMap.h")

target_compile_features (TarveloLv2Host PUBLIC cxx_std_17)
target_include_directories (TarveloLv2Host PUBLIC "${CMAKE_SOURCE_DIR}/libs/lv2host")
target_link_libraries (TarveloLv2Host PRIVATE PkgConfig::LILV juce::juce_recommended_warning_flags)
