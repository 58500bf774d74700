// A test module whose registrations are partly refused: an id below the plug-in range, then its own id twice.
#include "TestModule.h"

namespace {
bool runCommand() { return true; }
}  // namespace

TEST_MODULE_EXPORT void _VeltraModuleStart() {
    recordModuleEvent("start duplicate");
    registerTestCommand(114, "Low", "Below the plug-in ids", runCommand);
    registerTestCommand(10000200, "First", "The first registration", runCommand);
    registerTestCommand(10000200, "Second", "The second registration", runCommand);
}

TEST_MODULE_EXPORT void _VeltraModuleStop() { recordModuleEvent("stop duplicate"); }
