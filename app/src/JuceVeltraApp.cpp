// The toolkit's application class: start-up, shut-down, quit requests and second starts.
#include "app/JuceVeltraApp.h"

#include "app/AppServiceFactory.h"
#include "app/ApplicationProjectManager.h"
#include "app/BatchRenderConsumer.h"
#include "app/TerminationSignals.h"
#include "app/VeltraApp.h"
#include "foundation/FileLock.h"
#include "foundation/Log.h"
#include "foundation/MessageBox.h"
#include "foundation/Version.h"
#include "nodes/Project.h"

namespace Veltra {

namespace {

bool isQuote(char c) { return c == '"' || c == '\''; }

}  // namespace

const juce::String JuceVeltraApp::getApplicationName() { return kProductName; }

const juce::String JuceVeltraApp::getApplicationVersion() { return kVersionText; }

bool JuceVeltraApp::moreThanOneInstanceAllowed() { return true; }

// A failed platform check ends the run before signal handlers, message boxes or the application
// itself are set up.
void JuceVeltraApp::initialise(const juce::String&) {
    if (!platformStartupCheck()) {
        setApplicationReturnValue(kFailureReturnValue);
        quit();
        return;
    }
    installTerminationSignalHandlers();
    // The terminal's presenter in runs without a window, the window's otherwise.
    setMessageBoxPresenter(appServiceFactory().messagePresenter());
    VeltraApp& app = veltraApp;
    app.returnValue = 0;
    setApplicationReturnValue(0);
    std::string error;
    const bool stays = app.startup(error);
    setApplicationReturnValue(app.returnValue);
    // The message loop goes on only if startup() agreed and there is a window, or a run without
    // one has asked for the loop to stay. The return value is set before quitting.
    if (!stays || (app.window == nullptr && !app.keepMessageLoopRunning.load())) quit();
}

void JuceVeltraApp::shutdown() {
    // Handlers go back to the default first, so a further signal during shut-down acts in the
    // default way.
    restoreDefaultSignalHandlers();
    VeltraApp& app = veltraApp;
    // The batch consumer is told before app.shutdown(), while it can still be reached through the
    // project manager.
    if (const int signalNumber = terminationSignalReceived(); signalNumber != 0)
        if (auto* projects = dynamic_cast<ApplicationProjectManager*>(app.projectManager))
            if (BatchRenderConsumer* batch = projects->batchConsumer()) batch->stoppedBySignal(signalNumber);
    app.shutdown();
    if (const int signalNumber = terminationSignalReceived(); signalNumber != 0)
        setApplicationReturnValue(128 + signalNumber);
    else
        setApplicationReturnValue(app.returnValue);
    // Removed last, so messages during app.shutdown() can still be shown.
    setMessageBoxPresenter(nullptr);
}

void JuceVeltraApp::anotherInstanceStarted(const juce::String& commandLine) {
    openSecondStartFile(veltraApp, commandLine.toStdString());
}

void JuceVeltraApp::systemRequestedQuit() {
    if (veltraApp.canQuit()) quit();
}

void JuceVeltraApp::unhandledException(const std::exception* exception, const juce::String& sourceFilename,
                                       int lineNumber) {
    // The exception is null when something not derived from std::exception was thrown.
    logError("Unhandled exception %s (%s:%d)", exception != nullptr ? exception->what() : "",
             sourceFilename.toRawUTF8(), lineNumber);
}

juce::JUCEApplicationBase* createJuceVeltraApp() { return new JuceVeltraApp(); }

std::vector<std::string> secondStartTokens(const std::string& commandLine) {
    juce::StringArray tokens;
    // Double quotes keep blanks together but stay in the token, which is why openSecondStartFile()
    // strips them. Runs of blanks give empty tokens, removed next.
    tokens.addTokens(juce::String::fromUTF8(commandLine.c_str()), " \n\r\t", "\"");
    tokens.removeEmptyStrings(false);
    std::vector<std::string> result;
    for (const juce::String& token : tokens) result.push_back(token.toStdString());
    return result;
}

void openSecondStartFile(VeltraApp& app, const std::string& commandLine) {
    const std::vector<std::string> tokens = secondStartTokens(commandLine);
    // Tested before the question, so a second start without a file doesn't ask to close the
    // project.
    if (tokens.empty() || app.projectManager == nullptr) return;
    if (!app.projectManager->confirmCloseProject("Opening file")) return;
    // Only the first token is opened: "/a b/c.vls" in double quotes followed by x opens /a
    // b/c.vls.
    std::string path = tokens.front();
    if (!path.empty() && isQuote(path.front())) path.erase(0, 1);
    // Tests for empty again, because a lone quote is already gone after the line above.
    if (!path.empty() && isQuote(path.back())) path.pop_back();
    app.projectManager->openFile(FileName(path));
}

}  // namespace Veltra
