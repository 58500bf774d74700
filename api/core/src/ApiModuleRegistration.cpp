// Veltra::registerModule: forwards each record to the installed registrar (the module loader).
#include <atomic>

#include "api/ApiModuleRegistrationSeam.h"
#include "foundation/Log.h"

namespace Veltra {

namespace {

std::atomic<const ApiModuleRegistrar*> installedRegistrar{nullptr};

const ApiModuleRegistrar* registrarOrRefusal() {
    const ApiModuleRegistrar* registrar = installedRegistrar.load();
    if (registrar == nullptr) logError("registration of modules is only valid during startup");
    return registrar;
}

}  // namespace

void setApiModuleRegistrar(const ApiModuleRegistrar* registrar) { installedRegistrar.store(registrar); }

bool registerModule(const ApiModuleInfo& info) {
    const ApiModuleRegistrar* registrar = registrarOrRefusal();
    return registrar != nullptr && registrar->registerPlain(info);
}

bool registerModule(const ApiCommandModuleInfo& info) {
    const ApiModuleRegistrar* registrar = registrarOrRefusal();
    return registrar != nullptr && registrar->registerCommand(info);
}

bool registerModule(const ApiWorkPaneModuleInfo& info) {
    const ApiModuleRegistrar* registrar = registrarOrRefusal();
    return registrar != nullptr && registrar->registerWorkPane(info);
}

}  // namespace Veltra
