// The command-line program: starts the log, sets the EXR library's thread count, reports the product and
// version, and stops.
#include <cstring>
#include <string>

#include <juce_events/juce_events.h>

#include "foundation/Log.h"
#include "app/VeltraApp.h"
#include "foundation/Version.h"
#include "imaging/ExrThreads.h"

int main(int argc, char** argv) {
    juce::ScopedJuceInitialiser_GUI juceInit;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-v") == 0 || std::strcmp(argv[i], "--verbose") == 0) logToStdout = 2;

    const std::string folder = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                                   .getParentDirectory().getFullPathName().toStdString();
    startMemoryLog(5000);
    startLogging("veltra", folder.c_str());
    // EXR files are compressed and decompressed on every core.
    configureExrThreads(-1);
    logFmt("%s (%d)", Veltra::applicationDisplayName().c_str(), Veltra::kVersionNumber);
    stopLogging();
    return 0;
}
