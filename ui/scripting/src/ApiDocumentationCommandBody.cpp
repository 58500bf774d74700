// The body of "Open API documentation" (20): the Lua API browser over the main window, at the page the command
// parameter points to when it holds one. Installed with the desktop services.
#include <any>

#include "app/CommandBodyTable.h"
#include "app/VeltraApp.h"
#include "app/VeltraWindow.h"
#include "scripting/LuaApiBrowser.h"
#include "workspace/DesktopServices.h"

namespace Veltra {

namespace {

constexpr int32_t kOpenApiDocumentationCommand = 20;
constexpr int kApiDocPageParameter = 0;

// A parameter of another type counts as none.
const ApiDocPage* pageParameter(const CommandParameters& parameters) {
    const auto found = parameters.values.find(kApiDocPageParameter);
    if (found == parameters.values.end()) return nullptr;
    if (const auto* page = std::any_cast<const ApiDocPage*>(&found->second)) return *page;
    if (const auto* page = std::any_cast<ApiDocPage*>(&found->second)) return *page;
    return nullptr;
}

bool openApiDocumentation(CommandParameters& parameters) {
    showLuaApiBrowser(dynamic_cast<juce::Component*>(veltraApp.window), pageParameter(parameters));
    return true;
}

[[maybe_unused]] const bool apiDocumentationBodyRegistered = registerDesktopServiceHooks(
    {[] { CommandBodyTable::instance().install(kOpenApiDocumentationCommand, openApiDocumentation); },
     [] { CommandBodyTable::instance().remove(kOpenApiDocumentationCommand); }});

}  // namespace

}  // namespace Veltra
