# Run after JUCE's helper has written the LV2 bundle's description (cmake -DBUNDLE=dir -P ...).
# The helper declares the processor's single, unnamed program as a preset, which hosts list as
# a blank entry that loads nothing, and writes the vendor's empty web and mail addresses as
# empty links, which hosts resolve to the bundle's own files. Both are left out instead.

set (manifest "${BUNDLE}/manifest.ttl")
file (READ "${manifest}" text)
string (REGEX REPLACE "<[^>\n]*>\n\ta pset:Preset ;\n[^\n]*\n\trdfs:label \"\" ;\n[^\n]*\n\n?" "" tidied "${text}")

if (NOT tidied STREQUAL text)
    file (WRITE "${manifest}" "${tidied}")
endif()

set (description "${BUNDLE}/dsp.ttl")
file (READ "${description}" text)
string (REGEX REPLACE "\t\tfoaf:(homepage|mbox) <> ;\n" "" tidied "${text}")

if (NOT tidied STREQUAL text)
    file (WRITE "${description}" "${tidied}")
endif()
