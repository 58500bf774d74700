// A test module whose code throws where VELTRA_TEST_THROW says: "start" (after registering its modules),
// "command" (its command's run function) or "observer" (its time observer). Its stop function records
// "stop throwing".
#include <stdexcept>

#include "TestModule.h"
#include "veltra/ApiChangeManager.h"

namespace {

// The two ids belong to one module, and the second registration in the start function uses the
// pane's id, so they must differ.
constexpr int32_t kCommandId = 10000500;
constexpr int32_t kPaneId = 10000501;

// Compares the whole text, so one run throws at one place at most, and nowhere when the variable
// is unset.
bool throwsAt(const char* place) {
    const char* where = std::getenv("VELTRA_TEST_THROW");
    return where != nullptr && std::strcmp(where, place) == 0;
}

bool runCommand() {
    // Recorded before the throw, so the record shows that the command ran even when it ends in an
    // exception.
    recordModuleEvent("run throwing");
    if (throwsAt("command")) throw std::runtime_error("thrown from the command");
    return true;
}

bool initPane(Veltra::ApiGridLayout*) { return true; }

bool cleanupPane() { return true; }

void timeChanged(const Veltra::ApiChangeManager::TimeEvent&, void*) {
    recordModuleEvent("time throwing");
    if (throwsAt("observer")) throw std::logic_error("thrown from the time observer");
}

// One constant serves both the adding and the removing, so both calls name the same callback.
const Veltra::ApiChangeManager::TimeObserver kTimeObserver{timeChanged, nullptr};

}  // namespace

TEST_MODULE_EXPORT void _VeltraModuleStart() {
    recordModuleEvent("start throwing");
    registerTestCommand(kCommandId, "|Tests|Throwing command", "Throws where it is told to", runCommand);
    Veltra::registerModule(Veltra::ApiWorkPaneModuleInfo(kPaneId, "|Tests|Throwing pane", "An empty pane",
                                                         "tests", 1, nullptr, 0, initPane, cleanupPane));
    Veltra::ApiChangeManager::addTimeObserver(kTimeObserver);
    // Comes last, so the command, the pane and the observer are already registered when the
    // exception leaves.
    if (throwsAt("start")) throw std::runtime_error("thrown from start");
}

TEST_MODULE_EXPORT void _VeltraModuleStop() {
    recordModuleEvent("stop throwing");
    Veltra::ApiChangeManager::removeTimeObserver(kTimeObserver);
}
