#include <gtest/gtest.h>

#include "PluginHost.h"

#include <windows.h>

#include <set>

namespace
{
    /** The names of the DLLs a Windows module imports, read from its import directory on disk. */
    std::set<juce::String> importedLibraries (const juce::File& module)
    {
        juce::MemoryBlock image;

        if (! module.loadFileAsData (image) || image.getSize() < sizeof (IMAGE_DOS_HEADER))
            return {};

        const auto* bytes = static_cast<const char*> (image.getData());
        const auto size = image.getSize();
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*> (bytes);

        if (dos->e_magic != IMAGE_DOS_SIGNATURE || static_cast<size_t> (dos->e_lfanew) + sizeof (IMAGE_NT_HEADERS64) > size)
            return {};

        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*> (bytes + dos->e_lfanew);
        const auto* sections = IMAGE_FIRST_SECTION (nt);

        // Addresses in the directory are relative to the loaded image: found in the file through the section holding them.
        const auto fileOffset = [&] (DWORD address) -> size_t {
            for (WORD i = 0; i < nt->FileHeader.NumberOfSections; ++i)
                if (address >= sections[i].VirtualAddress && address < sections[i].VirtualAddress + sections[i].SizeOfRawData)
                    return address - sections[i].VirtualAddress + sections[i].PointerToRawData;

            return size;
        };

        std::set<juce::String> names;
        const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];

        for (auto offset = fileOffset (directory.VirtualAddress); offset + sizeof (IMAGE_IMPORT_DESCRIPTOR) <= size;
             offset += sizeof (IMAGE_IMPORT_DESCRIPTOR))
        {
            const auto* descriptor = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*> (bytes + offset);

            if (descriptor->Name == 0)
                break;

            const auto nameOffset = fileOffset (descriptor->Name);

            if (nameOffset >= size)
                break;

            names.insert (juce::String (bytes + nameOffset).toLowerCase());
        }

        return names;
    }
}

// A user's machine has Windows' own DLLs and nothing else: the C and C++ runtimes,
// winpthread and FFTW are linked into the module.
TEST (ModuleImports, TheModuleNeedsOnlyWindowsOwnLibraries)
{
    const auto bundle = PluginHost::builtBundle();
    const auto imports = importedLibraries (bundle.getChildFile ("Contents/x86_64-win").getChildFile (bundle.getFileName()));
    ASSERT_FALSE (imports.empty());

    const std::set<juce::String> windowsOwn {
        "advapi32.dll", "comctl32.dll", "comdlg32.dll", "d2d1.dll", "d3d11.dll", "dbghelp.dll", "dcomp.dll",
        "dwmapi.dll", "dwrite.dll", "dxgi.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll",
        "oleaut32.dll", "opengl32.dll", "rpcrt4.dll", "setupapi.dll", "shell32.dll", "shlwapi.dll", "user32.dll",
        "uiautomationcore.dll", "version.dll", "windowscodecs.dll", "wininet.dll", "winmm.dll", "ws2_32.dll"
    };

    for (const auto& name : imports)
        EXPECT_EQ (windowsOwn.count (name), 1u) << name << " is not one of Windows' own libraries";
}
