// A test module without a stop function: it must never be started.
#include "TestModule.h"

TEST_MODULE_EXPORT void _VeltraModuleStart() {
    recordModuleEvent("start nostop");
    registerTestCommand(10000150, "No stop", "Never registered", nullptr);
}
