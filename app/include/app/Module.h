// Modules: reference-counted commands and work panes made on demand from static descriptors that carry the
// module's id, kind, name and factory, with the id ranges of built-in and plug-in modules.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>

#include "app/KeyPress.h"
#include "foundation/FileName.h"
#include "foundation/RefCounter.h"
#include "veltra/ApiModuleInfo.h"

namespace juce {
class Component;
}

namespace Veltra {

// ModuleType is the exported API's (veltra/ApiModuleInfo.h).

constexpr int32_t kFirstReservedPluginModuleId = 10000000;
constexpr int32_t kLastReservedPluginModuleId = 10000999;
constexpr uint32_t kBuiltInModuleVersion = 3040000;

constexpr bool isBuiltInModuleId(int32_t id) { return id >= 1 && id < kFirstReservedPluginModuleId; }
constexpr bool isReservedPluginModuleId(int32_t id) {
    return id >= kFirstReservedPluginModuleId && id <= kLastReservedPluginModuleId;
}
constexpr bool isOtherPluginModuleId(int32_t id) { return id > kLastReservedPluginModuleId; }

// "command module", "work pane module", "invalid module type"; any other value is logged and gives
// "unknown module type".
std::string moduleTypeName(ModuleType type);

class VeltraModule;
class VeltraModuleInfo;
using ModuleFactory = std::function<VeltraModule*(const VeltraModuleInfo&)>;

class VeltraModuleInfo {
public:
    virtual ~VeltraModuleInfo() = default;

    int32_t id = 0;
    ModuleType type = ModuleType::Invalid;
    FileName libraryFile;     // empty for built-in modules
    int32_t instanceLimit = -1;
    ModuleFactory factory;
    uint32_t version = kBuiltInModuleVersion;
    std::string name;
    std::string description;
    bool categoryFlag = true;
    // Set when the plug-in module's code threw: the registry makes no more instances of it, and the window
    // greys its entries.
    bool disabled = false;
};

class VeltraCommandInfo : public VeltraModuleInfo {
public:
    // A built-in command: type command, unlimited instances, built-in version; registers itself.
    VeltraCommandInfo(int32_t id, ModuleFactory factory, std::string name, std::string description,
                      std::string category, std::string menuLabel, int keyCode, int modifiers,
                      int32_t normalIconId, int32_t toggledIconId);
    // A plug-in command: icons 26 and 26; it does not register itself.
    VeltraCommandInfo(int32_t id, FileName libraryFile, ModuleFactory factory, uint32_t version, std::string name,
                      std::string description, std::string shortcutGroup, bool categoryFlag, int keyCode,
                      int modifiers);
    ~VeltraCommandInfo() override;
    VeltraCommandInfo(const VeltraCommandInfo&) = delete;
    VeltraCommandInfo& operator=(const VeltraCommandInfo&) = delete;

    bool hasDefaultKey() const { return keyCode != -1; }
    // The default key as a key press; the invalid key press (key code 0) when the command has none.
    KeyPress defaultKeyPress() const { return hasDefaultKey() ? KeyPress(keyCode, modifiers) : KeyPress(); }

    std::string category;
    std::string menuLabel;
    int32_t normalIconId = 0;
    int32_t toggledIconId = 0;
    int keyCode = -1;  // -1: no default key; the key codes and modifier flags of KeyPress
    int modifiers = 0;
    bool registered = false;
};

class WorkPaneModuleInfo : public VeltraModuleInfo {
public:
    WorkPaneModuleInfo(int32_t id, FileName libraryFile, ModuleFactory factory, int32_t instanceLimit,
                       std::string name, std::string description, bool registerIt, bool categoryFlag);
    ~WorkPaneModuleInfo() override;
    WorkPaneModuleInfo(const WorkPaneModuleInfo&) = delete;
    WorkPaneModuleInfo& operator=(const WorkPaneModuleInfo&) = delete;

    bool registered = false;
};

// The parameters a command runs with. Parameter 3 holds the work pane's component.
struct CommandParameters {
    static constexpr int kComponent = 3;
    juce::Component* source = nullptr;  // the invoking toolbar item; null when not from a toolbar
    KeyPress keyPress;                  // the invocation's key and modifiers; commands read only the modifiers
    std::unordered_map<int, std::any> values;
};

class VeltraModule : public RefCounter {
public:
    // Counts one more live instance of the descriptor's id in the registry.
    explicit VeltraModule(const VeltraModuleInfo& info);
    ~VeltraModule() override;

    virtual void hook() {}
    virtual bool query() { return true; }

    const VeltraModuleInfo& moduleInfo() const { return *info_; }

private:
    const VeltraModuleInfo* info_;
};

class VeltraCommand : public VeltraModule {
public:
    using VeltraModule::VeltraModule;

    virtual bool execute(CommandParameters& parameters) = 0;
    // The descriptor as a command descriptor, or null.
    const VeltraCommandInfo* commandInfo() const;

    // Executes the command on the message thread; elsewhere logs "Commands should be executed in the main
    // thread!" and gives false without running it.
    static bool run(VeltraCommand& command, CommandParameters& parameters);
};

}  // namespace Veltra
