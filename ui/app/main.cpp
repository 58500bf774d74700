// The program: the toolkit's main loop runs the application class and returns the application's return value.
// A run that wants a window, or a dialog for its command line, gets the desktop's services when a display is
// there; every other run (a command-line render, --no-gui, --benchmark, no display) stays off the display. The
// HDF5 reader program is the one beside the executable.
#include <juce_events/juce_events.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/AppServiceFactory.h"
#include "app/CommandLineOptions.h"
#include "app/JuceVeltraApp.h"
#include "app/TerminationSignals.h"
#include "importers/alembic/archive/Hdf5Archive.h"
#include "uiapp/DesktopAppServiceFactory.h"

namespace {

// A command line that does not parse, or that asks for the usage or version text, shows it in a dialog.
bool commandLineWantsDialog(const std::vector<std::string>& parameters) {
    std::vector<std::string> arguments{"veltra"};
    arguments.insert(arguments.end(), parameters.begin(), parameters.end());
    Veltra::CommandLineOptions options;
    std::string message;
    return !options.parse(arguments, message) || options.usageRequested;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread starts, so that every thread inherits the mask.
    Veltra::blockQuitSignals();
    // Archives of the HDF5 layout are read by the HDF5 reader program installed beside this one.
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        Veltra::abc::setHdf5ReaderProgram((executable.parent_path() / Veltra::abc::kHdf5ReaderProgramName).string());
    static Veltra::DesktopAppServiceFactory desktop;
    const std::vector<std::string> parameters(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (Veltra::parametersMayUseDisplay(parameters) &&
        (Veltra::parametersWantWindow(parameters) || commandLineWantsDialog(parameters)))
        Veltra::setAppServiceFactory(&desktop);
    else
        Veltra::setAppServiceFactory(&Veltra::programServiceFactory());
    juce::JUCEApplicationBase::createInstance = &Veltra::createJuceVeltraApp;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
