// The project the start-up begins with: a new one, or the one the command line names. The full
// command-line automation (scene overrides, command-line rendering) replaces this step.
#pragma once

#include <string>

namespace Veltra {

class CommandLineOptions;
class ProjectManager;

// Without arguments (hasArguments false) the project manager makes a new project. Otherwise the positional
// project is opened; without one a new project is made. Returns 0, or 100 when the project cannot be opened
// (error then names the file).
int openCommandLineProject(ProjectManager& projects, const CommandLineOptions& options, bool hasArguments,
                           std::string& error);

}  // namespace Veltra
