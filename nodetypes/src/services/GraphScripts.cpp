// The factory slot of graph scripts.
#include "nodetypes/services/GraphScripts.h"

#include <atomic>

namespace Veltra {

namespace {
// Holds the one factory that graph scripts are created with, in an atomic so that installing and
// reading it need no lock.
std::atomic<GraphScriptFactory> installedFactory{nullptr};
}  // namespace

GraphScriptFactory setGraphScriptFactory(GraphScriptFactory factory) { return installedFactory.exchange(factory); }

GraphScriptFactory graphScriptFactory() { return installedFactory.load(); }

std::unique_ptr<GraphScript> createGraphScript(const std::string& source, const FileName& moduleFolder,
                                               bool renderJob) {
    // Loaded once, so the null test and the call use the same factory even if another is installed
    // in between.
    const GraphScriptFactory factory = installedFactory.load();
    if (factory == nullptr) return nullptr;
    return factory(source, moduleFolder, renderJob);
}

}  // namespace Veltra
