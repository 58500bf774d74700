// A test module with a work pane whose table throws from its cell texts, which the table asks for while it
// paints. Its stop function records "stop throwing pane".
#include <stdexcept>

#include "TestModule.h"
#include "veltra/ApiGuiComponent.h"
#include "veltra/ApiTable.h"

namespace {

constexpr int32_t kPaneId = 10000601;

int32_t rowCount(void*) { return 2; }

const char* cellText(int32_t, int32_t, void*) {
    recordModuleEvent("paint throwing pane");
    throw std::runtime_error("thrown while painting");
}

bool initPane(Veltra::ApiGridLayout* layout) {
    const char* columns[] = {"Name"};
    Veltra::ApiTable* table = Veltra::ApiTable::create(columns, 1, true, rowCount, cellText, nullptr, nullptr);
    layout->startSetup(0, 0, 0, 0);
    layout->add(*table, 0, 0);
    layout->setStartSize(0, 0, 200, 100);
    layout->endSetup();
    return true;
}

bool cleanupPane() {
    recordModuleEvent("cleanup throwing pane");
    return true;
}

}  // namespace

TEST_MODULE_EXPORT void _VeltraModuleStart() {
    Veltra::registerModule(Veltra::ApiWorkPaneModuleInfo(kPaneId, "|Tests|Throwing table", "A table that throws",
                                                         "tests", 1, nullptr, 0, initPane, cleanupPane));
}

TEST_MODULE_EXPORT void _VeltraModuleStop() { recordModuleEvent("stop throwing pane"); }
