// Starts the built standalone app as a person does, with a settings file an earlier run left in
// its home folder, and stops it with an interrupt, on which it saves its settings again.

#include <gtest/gtest.h>

#include "BuildPaths.h"
#include "support/ExpectedPlugin.h"
#include "support/SavedSettings.h"
#include "support/ScratchFolder.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
    constexpr int startTimeoutMs = 60000;
    constexpr int quitTimeoutMs = 30000;

    struct Run
    {
        bool exitedNormally = false;
        int exitCode = -1;
        juce::String errors;
    };

    juce::File settingsIn (const juce::File& home)
    {
        return home.getChildFile (".config/Tarvelo.settings");
    }

    /** Whether the process has installed its handler of interrupts, which JUCE's message manager
    does before the app starts: the message loop then quits at its first turn, after the app's
    initialisation has finished. */
    bool catchesInterrupts (pid_t pid)
    {
        const auto status = juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString();
        const auto caught = status.fromFirstOccurrenceOf ("SigCgt:", false, false).upToFirstOccurrenceOf ("\n", false, false).trim();
        return (caught.getHexValue64() & (juce::int64 { 1 } << (SIGINT - 1))) != 0;
    }

    bool waitFor (pid_t pid, int& status, int timeoutMs, const std::function<bool()>& until = {})
    {
        for (const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (timeoutMs);
             juce::Time::getMillisecondCounter() < end;
             juce::Thread::sleep (20))
        {
            if (waitpid (pid, &status, WNOHANG) == pid)
                return true;

            if (until && until())
                return false;
        }

        return false;
    }

    /** Runs the built app with the given home folder until it has started, then interrupts it. */
    Run runApp (const juce::File& home)
    {
        const auto errorsFile = home.getChildFile ("stderr.txt");
        std::vector<std::string> environment;

        for (auto** variable = environ; *variable != nullptr; ++variable)
            if (! juce::String (*variable).startsWith ("HOME=") && ! juce::String (*variable).startsWith ("ASAN_OPTIONS="))
                environment.emplace_back (*variable);

        // In the sanitizer build the app's memory errors are reported, but not its leaks: Mesa's
        // driver, which the editor loads, is unloaded when JUCE closes its X display, before the
        // leak checker runs, and what the driver keeps can then not be told from a leak (the test
        // programs keep the driver loaded instead, see MesaDriver.h).
        environment.push_back ("HOME=" + home.getFullPathName().toStdString());
        environment.push_back ("ASAN_OPTIONS=detect_leaks=0");

        std::vector<char*> environmentPointers;
        for (auto& variable : environment)
            environmentPointers.push_back (variable.data());
        environmentPointers.push_back (nullptr);

        std::string path (BuildPaths::standaloneApp());
        char* arguments[] { path.data(), nullptr };

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen (&actions, 2, errorsFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

        pid_t pid = 0;
        const auto spawned = posix_spawn (&pid, path.c_str(), &actions, nullptr, arguments, environmentPointers.data());
        posix_spawn_file_actions_destroy (&actions);

        Run run;

        if (spawned != 0)
        {
            run.errors = "could not start " + juce::String (path);
            return run;
        }

        int status = 0;

        if (! waitFor (pid, status, startTimeoutMs, [pid] { return catchesInterrupts (pid); }))
        {
            kill (pid, SIGINT);

            if (! waitFor (pid, status, quitTimeoutMs))
            {
                kill (pid, SIGKILL);
                waitpid (pid, &status, 0);
                run.errors = "the app did not quit on an interrupt\n";
            }
        }

        run.exitedNormally = WIFEXITED (status);
        run.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : -WTERMSIG (status);
        run.errors += errorsFile.loadFileAsString();
        return run;
    }

    /** The plug-in's parameter values in the settings the app saved last. */
    std::map<juce::String, double> savedValues (const juce::File& home)
    {
        const auto document = juce::parseXMLIfTagMatches (settingsIn (home), "PROPERTIES");
        std::map<juce::String, double> values;

        if (document == nullptr)
            return values;

        juce::MemoryBlock state;

        if (auto* value = document->getChildByAttribute ("name", "filterState"))
            state.fromBase64Encoding (value->getStringAttribute ("val"));

        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize())))
            for (const auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");

        return values;
    }

    void expectValues (const std::map<juce::String, double>& saved, const std::map<juce::String, float>& expected)
    {
        ASSERT_EQ (saved.size(), expected.size());

        for (const auto& [id, value] : expected)
            EXPECT_NEAR (saved.at (id), value, 1.0e-4) << id;
    }

    std::map<juce::String, float> defaultValues()
    {
        std::map<juce::String, float> values;

        for (const auto& [id, range] : ExpectedPlugin::parameterRanges())
            values[id] = range.defaultValue;

        return values;
    }

    constexpr const char* unreadableReport = "could not read its saved settings";
}

TEST (StandaloneSettings, TheSettingsItSavedComeBack)
{
    const ScratchFolder home;
    ASSERT_TRUE (settingsIn (home.folder).create());
    ASSERT_TRUE (settingsIn (home.folder).replaceWithText (SavedSettings::savedByTheApp (ExpectedPlugin::changedValues())));

    const auto run = runApp (home.folder);
    ASSERT_TRUE (run.exitedNormally && run.exitCode == 0) << run.exitCode << "\n"
                                                          << run.errors;
    EXPECT_FALSE (run.errors.contains (unreadableReport)) << run.errors;
    EXPECT_FALSE (settingsIn (home.folder).getSiblingFile ("Tarvelo.settings.unreadable").exists());
    expectValues (savedValues (home.folder), ExpectedPlugin::changedValues());
}

TEST (StandaloneSettings, UnreadableSettingsAreSetAsideAndItStartsFromTheDefaults)
{
    for (const auto& c : SavedSettings::crashingFiles())
    {
        SCOPED_TRACE (c.name);
        const ScratchFolder home;
        const auto settings = settingsIn (home.folder);
        ASSERT_TRUE (settings.create() && settings.replaceWithText (c.text));

        const auto run = runApp (home.folder);
        const auto quit = run.exitedNormally && run.exitCode == 0;
        EXPECT_TRUE (quit) << run.exitCode << "\n"
                           << run.errors;

        if (! quit)
            continue;

        EXPECT_TRUE (run.errors.contains (unreadableReport)) << run.errors;
        EXPECT_EQ (settings.getSiblingFile ("Tarvelo.settings.unreadable").loadFileAsString(), c.text);
        expectValues (savedValues (home.folder), defaultValues());
    }
}
