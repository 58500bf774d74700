// The toolkit's application class of the program: the toolkit's main loop creates it, calls its start-up and
// shut-down and forwards quit requests and second starts to it. It holds no data; the application object
// does the work.
#pragma once

#include <string>
#include <vector>

#include <juce_events/juce_events.h>

namespace Veltra {

class VeltraApp;

class JuceVeltraApp : public juce::JUCEApplicationBase {
public:
    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    // Installs the signal handlers and the terminal's message presenter, then starts the application; quits
    // when the start-up ends the run (also a run without a main window that no command-line render holds).
    void initialise(const juce::String& commandLineParameters) override;
    // Restores the signals, shuts the application down; the process ends with the application's return
    // value, or 128 plus the number of the signal that asked it to quit.
    void shutdown() override;
    void anotherInstanceStarted(const juce::String& commandLine) override;
    // Quits when the current project may be closed, without waiting for pending image saves.
    void systemRequestedQuit() override;
    void suspended() override {}
    void resumed() override {}
    void unhandledException(const std::exception* exception, const juce::String& sourceFilename,
                            int lineNumber) override;
};

// The toolkit's application factory.
juce::JUCEApplicationBase* createJuceVeltraApp();

// A second start's command line split at blanks, newlines, carriage returns and tabs, double-quoted runs
// kept together (with their quotes).
std::vector<std::string> secondStartTokens(const std::string& commandLine);
// Opens the first token of a second start's command line (its leading and trailing quote dropped) after the
// project manager agreed to close the current project; further tokens are ignored, none does nothing.
void openSecondStartFile(VeltraApp& app, const std::string& commandLine);

}  // namespace Veltra
