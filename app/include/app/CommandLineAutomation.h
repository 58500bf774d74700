// The command-line automation: opens or creates the project, applies the scene overrides the options name
// (camera, imager, samples, film size), selects the devices and starts the command-line render.
#pragma once

namespace Veltra {

class ApplicationProjectManager;
class CommandLineOptions;

// 0 when done, 100 for a refusal (shown as "Automation Error" first), 1 when the render cannot start on any
// device. Nothing happens (0) unless enabled.
int runCommandLineAutomation(ApplicationProjectManager& projects, CommandLineOptions& options, bool enabled);

// Starts the render of the target (and mesh) node the stored options name and installs the batch consumer;
// false when nothing was rendered because of a refusal, with the result code in code.
bool renderCommandLineTarget(ApplicationProjectManager& projects, int& code);

}  // namespace Veltra
