# Writes INPUT as a C++ raw string literal named NAME into the header OUTPUT.
file (READ "${INPUT}" text)
string (MAKE_C_IDENTIFIER "${NAME}" identifier)
file (WRITE "${OUTPUT}.tmp"
    "// Generated from ${NAME}.glsl; edit that file instead.\n#pragma once\n"
    "namespace ShaderSources { inline constexpr const char* ${identifier} = R\"glsl(${text})glsl\"; }\n")
file (COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file (REMOVE "${OUTPUT}.tmp")
