// The command-line program: starts the log, reports the product and version, loads and binds the resource
// data, parses the command line (its errors, usage and version go to the terminal), runs the benchmark
// when asked to, and stops with the application's return value.
#include <cstring>
#include <string>
#include <vector>

#include <juce_events/juce_events.h>

#include "app/Benchmark.h"
#include "app/CommandLineOptions.h"
#include "app/ResourceRecordTable.h"
#include "app/ScriptManager.h"
#include "app/TerminalMessagePresenter.h"
#include "app/VeltraApp.h"
#include "files/ResourceData.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/MessageBox.h"
#include "foundation/Version.h"
#include "imaging/ExrThreads.h"

namespace {

constexpr int kFailureReturnValue = 100;

int run(const std::vector<std::string>& processArguments) {
    Veltra::VeltraApp& app = Veltra::veltraApp;
    std::string error;
    if (!Veltra::loadResourceDataFile(error, app.applicationFolder)) {
        showMessageBox("Binary Data Failure", "Failed to load binary data:\n" + error, nullptr, MESSAGE_BOX_WARNING);
        return kFailureReturnValue;
    }

    Veltra::CommandLineOptions options;
    std::vector<std::string> arguments = processArguments;
    std::string message;
    if (!options.parse(arguments, message)) {
        const bool usage = options.usageRequested;
        showMessageBox(usage ? "Usage" : "Argument Error", message, nullptr,
                       usage ? MESSAGE_BOX_INFO : MESSAGE_BOX_WARNING);
        return usage ? 0 : kFailureReturnValue;
    }

    if (options.benchmark.getValue()) {
        Veltra::UnavailableScriptManager scripts;
        app.scriptManager = &scripts;
        app.runBenchmark(options.scriptArguments());
        app.scriptManager = nullptr;
    }
    return app.returnValue;
}

}  // namespace

int main(int argc, char** argv) {
    juce::ScopedJuceInitialiser_GUI juceInit;
    std::vector<std::string> arguments = {"veltra"};
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
        if (std::strcmp(argv[i], "-v") == 0 || std::strcmp(argv[i], "--verbose") == 0) logToStdout = 2;
    }
    Veltra::TerminalMessagePresenter terminal;
    setMessageBoxPresenter(&terminal);
    setMessageMode(0);

    const std::string folder = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                                   .getParentDirectory().getFullPathName().toStdString();
    Veltra::veltraApp.applicationFolder = FileName(folder);
    startMemoryLog(5000);
    startLogging("veltra", folder.c_str());
    // EXR files are compressed and decompressed on every core.
    configureExrThreads(-1);
    logFmt("%s (%d)", Veltra::applicationDisplayName().c_str(), Veltra::kVersionNumber);
    Veltra::installResourceRecordBinding();

    const int result = run(arguments);

    Veltra::releaseResourceData();
    stopLogging();
    setMessageBoxPresenter(nullptr);
    return result;
}
