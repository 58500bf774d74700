// A test module with one command and one work pane. The results of the command, the pane's init and its
// cleanup follow VELTRA_TEST_RUN_RESULT, VELTRA_TEST_INIT_RESULT and VELTRA_TEST_CLEANUP_RESULT ("false").
#include "TestModule.h"

namespace {

constexpr int32_t kCommandId = 10000100;
constexpr int32_t kPaneId = 10000101;

bool runCommand() {
    recordModuleEvent("run");
    return !isSetToFalse("VELTRA_TEST_RUN_RESULT");
}

bool initPane(Veltra::ApiGridLayout* layout) {
    recordModuleEvent(layout != nullptr ? "init" : "init without layout");
    return !isSetToFalse("VELTRA_TEST_INIT_RESULT");
}

bool cleanupPane() {
    recordModuleEvent("cleanup");
    return !isSetToFalse("VELTRA_TEST_CLEANUP_RESULT");
}

}  // namespace

TEST_MODULE_EXPORT void _VeltraModuleStart() {
    recordModuleEvent("start full");
    // The default shortcut is command + up.
    Veltra::registerModule(Veltra::ApiCommandModuleInfo(kCommandId, "|Tests|Full command",
                                                        "Runs the full module's command", "tests", 1, runCommand,
                                                        nullptr, "Tests", Veltra::ApiSpecialKeyCodes::UP_KEY, 8));
    const int toolbar[] = {kCommandId};
    Veltra::registerModule(Veltra::ApiWorkPaneModuleInfo(kPaneId, "|Tests|Full pane", "The full module's pane",
                                                         "tests", 1, toolbar, 1, initPane, cleanupPane));
}

// Records whether the module's descriptors were still registered when the library was stopped.
TEST_MODULE_EXPORT void _VeltraModuleStop() {
    recordModuleEvent(veltraTestIsRegistered(kCommandId) || veltraTestIsRegistered(kPaneId)
                          ? "stop full while registered"
                          : "stop full");
}
