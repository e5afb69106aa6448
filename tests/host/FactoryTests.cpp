/*
 * Checks the built VST3 bundle from the outside: what its factory tells a host, what its JSON
 * manifest lists and, on Linux, which shared libraries are present once it is loaded. The tests
 * share no state. The class ids are written out twice, as words and as hex text, and the two must
 * agree: hosts store them in projects, so a changed id leaves saved tracks without their plug-in.
 */
#include <gtest/gtest.h>

#include "PluginHost.h"
#include "Vst3Factory.h"

#if JUCE_LINUX
#include <dlfcn.h>
#include <link.h>
#endif

TEST (Factory, DescribesTheModuleAndItsThreeClassesAsHostsSeeThem)
{
    const auto record = Vst3Factory::read (PluginHost::builtBundle());
    ASSERT_TRUE (record.error.isEmpty()) << record.error;

    EXPECT_TRUE (record.entryAccepted);
    EXPECT_EQ (record.vendor, "Brindlemoor");
    EXPECT_EQ (record.url, "");
    EXPECT_EQ (record.email, "");
    EXPECT_EQ (record.flags, 16);

    struct ExpectedClass
    {
        const char* category;
        const char* subCategories;
        std::array<juce::uint32, 4> id;
    };

    const ExpectedClass expected[] {
        { "Audio Module Class", "Fx", { 0xABCDEF01u, 0x9182FAEBu, 0x4D616E75u, 0x516C7234u } },
        { "Component Controller Class", "Fx", { 0xABCDEF01u, 0x1234ABCDu, 0x4D616E75u, 0x516C7234u } },
        { "Plugin Compatibility Class", "", { 0xABCDEF01u, 0xC0DEF00Du, 0x4D616E75u, 0x516C7234u } },
    };

    // Fatal, because the loop indexes expected by the size of record.classes, and one class more
    // would read past its end.
    ASSERT_EQ (record.classes.size(), std::size (expected));

    for (size_t i = 0; i < record.classes.size(); ++i)
    {
        const auto& actual = record.classes[i];
        SCOPED_TRACE (expected[i].category);

        EXPECT_EQ (actual.category, expected[i].category);
        EXPECT_EQ (actual.name, "Tarvelo");
        EXPECT_EQ (actual.subCategories, expected[i].subCategories);
        EXPECT_EQ (actual.cardinality, 0x7FFFFFFF);
        EXPECT_EQ (actual.flags, 0u);
        EXPECT_EQ (actual.vendor, "Brindlemoor");
        EXPECT_EQ (actual.version, TARVELO_VERSION);
        EXPECT_EQ (actual.sdkVersion, "VST 3.7.12");
        EXPECT_EQ (actual.classIdWords(), expected[i].id);
    }

#if JUCE_WINDOWS
    // Windows hosts read the 16 bytes in COM's order: the first word little-endian, the second
    // as two little-endian halves (high half first), the last two big-endian.
    const std::array<juce::uint8, 16> processorBytes { 0x01, 0xEF, 0xCD, 0xAB, 0x82, 0x91, 0xEB, 0xFA,
                                                       'M', 'a', 'n', 'u', 'Q', 'l', 'r', '4' };
#else
    // Outside Windows the SDK keeps the 16 bytes in plain big-endian order.
    const std::array<juce::uint8, 16> processorBytes { 0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB,
                                                       'M', 'a', 'n', 'u', 'Q', 'l', 'r', '4' };
#endif
    // Raw bytes are checked for the first class alone; its words in expected and this array
    // describe the same id and change together.
    EXPECT_EQ (record.classes[0].classId, processorBytes);
}

TEST (Factory, TheBundleCarriesAManifestListingTheSameClasses)
{
    const auto manifest = PluginHost::builtBundle().getChildFile ("Contents/Resources/moduleinfo.json");
    ASSERT_TRUE (manifest.existsAsFile());

    // Text that does not parse gives a void var, whose properties fall back to the default, so a
    // broken manifest fails at isArray.
    const auto json = juce::JSON::parse (manifest);
    const auto classes = json.getProperty ("Classes", {});
    ASSERT_TRUE (classes.isArray());
    ASSERT_EQ (classes.size(), 3);

    // Compared by position, so the manifest's order counts. Each id is its four words in hex run
    // together: 0xABCDEF01 and 0x1234ABCD start ABCDEF011234ABCD.
    const char* ids[] { "ABCDEF019182FAEB4D616E75516C7234",
                        "ABCDEF011234ABCD4D616E75516C7234",
                        "ABCDEF01C0DEF00D4D616E75516C7234" };

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (classes[i].getProperty ("CID", {}).toString(), ids[i]);
        EXPECT_EQ (classes[i].getProperty ("SDKVersion", {}).toString(), "VST 3.7.12");
    }

    EXPECT_EQ (json.getProperty ("Factory Info", {}).getProperty ("Vendor", {}).toString(), "Brindlemoor");
}

#if JUCE_LINUX
// A DAW user's machine need not have FFTW installed: the bundle carries the
// library inside it, so loading the bundle loads no FFTW shared object.
TEST (Factory, TheBundleLoadsNoFftwLibraryOfTheSystem)
{
    const auto bundle = PluginHost::builtBundle();
    const auto library = bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");

    auto* handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE (handle, nullptr) << dlerror();

    link_map* loaded = nullptr;
    ASSERT_EQ (dlinfo (handle, RTLD_DI_LINKMAP, &loaded), 0) << dlerror();

    // dlinfo hands back the entry of the bundle's own library, which is not the head of the
    // process-wide list. Rewinding covers libraries loaded earlier too, so a libfftw3 loaded by
    // the test program itself would also fail this.
    while (loaded->l_prev != nullptr)
        loaded = loaded->l_prev;

    for (; loaded != nullptr; loaded = loaded->l_next)
        EXPECT_EQ (juce::String (loaded->l_name).indexOf ("libfftw3"), -1) << loaded->l_name;

    dlclose (handle);
}
#endif
