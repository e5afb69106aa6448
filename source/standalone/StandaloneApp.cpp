#include "standalone/SettingsCheck.h"

#include <juce_audio_plugin_client/juce_audio_plugin_client.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

/** JUCE's standalone application, except that the settings file an earlier run saved is
    checked before JUCE reads it: one that cannot be read is set aside (see SettingsCheck),
    and the app starts from its defaults and says so, where it used to fail at every start.
*/
class TarveloStandaloneApp final : public juce::JUCEApplication
{
public:
    TarveloStandaloneApp()
    {
        // Where JUCE's own standalone app keeps its settings, so that earlier ones are found.
        juce::PropertiesFile::Options options;
        options.applicationName = JucePlugin_Name;
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";
        appProperties.setStorageParameters (options);
        settingsFile = options.getDefaultFile();
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        const auto unreadable = SettingsCheck::setAsideIfUnreadable (settingsFile);

        // A file that could not be moved aside is never opened: this run keeps its settings in memory.
        auto* settings = unreadable == settingsFile ? &unsavedSettings
                                                    : static_cast<juce::PropertySet*> (appProperties.getUserSettings());
        auto holder = std::make_unique<juce::StandalonePluginHolder> (settings, false);

        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        {
            pluginHolder = std::move (holder);
        }
        else
        {
            const auto background = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
            mainWindow = std::make_unique<juce::StandaloneFilterWindow> (getApplicationName(), background, std::move (holder));
            mainWindow->setVisible (true);
        }

        if (unreadable.has_value())
            reportUnreadableSettings (*unreadable);
    }

    void shutdown() override
    {
        // Saved on every way out, a terminal's Ctrl-C included, not only from the window's close button.
        if (auto* holder = getPluginHolder())
            holder->savePluginState();

        unreadableSettingsMessage.close();
        pluginHolder = nullptr;
        mainWindow = nullptr;
        appProperties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, [] {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    juce::StandalonePluginHolder* getPluginHolder() const
    {
        return mainWindow != nullptr ? mainWindow->pluginHolder.get() : pluginHolder.get();
    }

    void reportUnreadableSettings (const juce::File& keptAs)
    {
        auto message = getApplicationName() + " could not read its saved settings in " + settingsFile.getFullPathName()
                     + " and started with its defaults. ";

        message += keptAs == settingsFile ? "The file could not be moved aside, so the settings of this session will not be saved."
                                          : "The file is kept as " + keptAs.getFullPathName() + ".";

        juce::Logger::writeToLog (message);

        if (mainWindow != nullptr)
            unreadableSettingsMessage = juce::AlertWindow::showScopedAsync (juce::MessageBoxOptions()
                                                                                .withIconType (juce::MessageBoxIconType::WarningIcon)
                                                                                .withTitle ("Settings not read")
                                                                                .withMessage (message)
                                                                                .withButton ("OK"),
                                                                            nullptr);
    }

    juce::ApplicationProperties appProperties;
    juce::PropertySet unsavedSettings;
    juce::File settingsFile;
    std::unique_ptr<juce::StandaloneFilterWindow> mainWindow;
    std::unique_ptr<juce::StandalonePluginHolder> pluginHolder;
    juce::ScopedMessageBox unreadableSettingsMessage;
};

START_JUCE_APPLICATION (TarveloStandaloneApp)
