// The records a plug-in fills in its start function to register its commands and work panes, the key codes
// of special keys for their default shortcuts, and registerModule, which hands a record to the application.
// The records only point at the plug-in's texts: registration copies what it keeps.
#ifndef VELTRA_API_MODULE_INFO_H
#define VELTRA_API_MODULE_INFO_H

#include <cstdint>

#include "veltra/ApiTypes.h"

namespace Veltra {

class ApiGridLayout;
class ApiImage;

// The kind of a module. The upper-case names are the plug-in's; the others the application's.
enum class ModuleType : int32_t {
    Invalid = 0,
    Command = 1,
    WorkPane = 2,
    INVALID = Invalid,
    COMMAND = Command,
    WORK_PANE = WorkPane,
};

// What every module has. Plug-in ids start at 10000000; the full name is "|Category|Sub|Name" (or "Name").
struct ApiModuleInfo {
    int32_t mModuleId;
    ModuleType mType;
    const char* mFullName;
    const char* mDescription;
    const char* mAuthor;
    uint32_t mVersion;

    ApiModuleInfo(int32_t moduleId, ModuleType type, const char* fullName, const char* description,
                  const char* author, uint32_t version)
        : mModuleId(moduleId),
          mType(type),
          mFullName(fullName),
          mDescription(description),
          mAuthor(author),
          mVersion(version) {}
};

// A command: its run function runs on the message thread each time the command runs, and its result is the
// command's. Key code -1 gives no default shortcut; modifiers as the toolkit's key presses carry them (8
// command, 1 shift, 4 option, 2 control).
struct ApiCommandModuleInfo : ApiModuleInfo {
    bool (*mRunFunction)();
    const ApiImage* mIcon;
    const char* mShortcutGroupName;
    int32_t mShortcutKeyCode;
    int32_t mShortcutModifierKeyFlag;

    ApiCommandModuleInfo(int32_t moduleId, const char* fullName, const char* description, const char* author,
                         uint32_t version, bool (*runFunction)(), const ApiImage* icon, const char* shortcutGroupName,
                         int32_t shortcutKeyCode, int32_t shortcutModifierKeyFlag)
        : ApiModuleInfo(moduleId, ModuleType::COMMAND, fullName, description, author, version),
          mRunFunction(runFunction),
          mIcon(icon),
          mShortcutGroupName(shortcutGroupName),
          mShortcutKeyCode(shortcutKeyCode),
          mShortcutModifierKeyFlag(shortcutModifierKeyFlag) {}
};

// A work pane: each pane made calls init with a new grid layout it owns (the plug-in fills it and never
// destroys it); when the pane goes its grid layout is destroyed first, then cleanup runs. The toolbar
// command ids are copied at registration.
struct ApiWorkPaneModuleInfo : ApiModuleInfo {
    bool (*mInitFunction)(ApiGridLayout* gridLayout);
    bool (*mCleanupFunction)();
    const int* mWorkPaneToolbarModuleIds;
    int32_t mWorkPaneToolbarModuleIdCount;

    ApiWorkPaneModuleInfo(int32_t moduleId, const char* fullName, const char* description, const char* author,
                          uint32_t version, const int* toolbarModuleIds, int32_t toolbarModuleIdCount,
                          bool (*initFunction)(ApiGridLayout*), bool (*cleanupFunction)())
        : ApiModuleInfo(moduleId, ModuleType::WORK_PANE, fullName, description, author, version),
          mInitFunction(initFunction),
          mCleanupFunction(cleanupFunction),
          mWorkPaneToolbarModuleIds(toolbarModuleIds),
          mWorkPaneToolbarModuleIdCount(toolbarModuleIdCount) {}
};

// Registers one module; true when it was registered. Valid only from a plug-in's start function; every
// refusal is logged. The plain record carries no command or pane fields: a plain record of type COMMAND or
// WORK_PANE is refused ("invalid module type"), as is a command or pane record whose type field was changed.
VELTRA_API bool registerModule(const ApiModuleInfo& info);
VELTRA_API bool registerModule(const ApiCommandModuleInfo& info);
VELTRA_API bool registerModule(const ApiWorkPaneModuleInfo& info);

class ApiBinaryTable;

// The module data file: one binary table per module id, kept by the program across its runs. A plug-in
// reads its table when it needs it and stores it again after a change.
class VELTRA_API ApiModuleData {
public:
    // A new handle on the module's stored table (destroy it when done); null when the module has none or no
    // data file was read.
    static ApiBinaryTable* load(int32_t moduleId);
    // Stores a copy of the table under the module id and writes the file; false (logged) when it was not
    // written, and the file keeps what it held.
    static bool store(int32_t moduleId, const ApiBinaryTable& table);
};

// The key codes of special keys for default shortcuts. The values are part of the plug-in interface.
namespace ApiSpecialKeyCodes {
VELTRA_API extern const int32_t SPACE_KEY;
VELTRA_API extern const int32_t RETURN_KEY;
VELTRA_API extern const int32_t ESCAPE_KEY;
VELTRA_API extern const int32_t BACKSPACE_KEY;
VELTRA_API extern const int32_t TAB_KEY;
VELTRA_API extern const int32_t UP_KEY;
VELTRA_API extern const int32_t DOWN_KEY;
VELTRA_API extern const int32_t LEFT_KEY;
VELTRA_API extern const int32_t RIGHT_KEY;
VELTRA_API extern const int32_t F1_KEY;
VELTRA_API extern const int32_t F2_KEY;
VELTRA_API extern const int32_t F3_KEY;
VELTRA_API extern const int32_t F4_KEY;
VELTRA_API extern const int32_t F5_KEY;
VELTRA_API extern const int32_t F6_KEY;
VELTRA_API extern const int32_t F7_KEY;
VELTRA_API extern const int32_t F8_KEY;
VELTRA_API extern const int32_t F9_KEY;
VELTRA_API extern const int32_t F10_KEY;
VELTRA_API extern const int32_t F11_KEY;
VELTRA_API extern const int32_t F12_KEY;
VELTRA_API extern const int32_t F13_KEY;
VELTRA_API extern const int32_t F14_KEY;
VELTRA_API extern const int32_t F15_KEY;
VELTRA_API extern const int32_t F16_KEY;
VELTRA_API extern const int32_t INSERT_KEY;  // -1: there is no insert key
VELTRA_API extern const int32_t DELETE_KEY;
VELTRA_API extern const int32_t HOME_KEY;
VELTRA_API extern const int32_t END_KEY;
VELTRA_API extern const int32_t PAGE_UP_KEY;
VELTRA_API extern const int32_t PAGE_DOWN_KEY;
VELTRA_API extern const int32_t NUMBER_PAD_0;
VELTRA_API extern const int32_t NUMBER_PAD_1;
VELTRA_API extern const int32_t NUMBER_PAD_2;
VELTRA_API extern const int32_t NUMBER_PAD_3;
VELTRA_API extern const int32_t NUMBER_PAD_4;
VELTRA_API extern const int32_t NUMBER_PAD_5;
VELTRA_API extern const int32_t NUMBER_PAD_6;
VELTRA_API extern const int32_t NUMBER_PAD_7;
VELTRA_API extern const int32_t NUMBER_PAD_8;
VELTRA_API extern const int32_t NUMBER_PAD_9;
VELTRA_API extern const int32_t NUMBER_PAD_ADD;
VELTRA_API extern const int32_t NUMBER_PAD_SUBTRACT;
VELTRA_API extern const int32_t NUMBER_PAD_MULTIPLY;
VELTRA_API extern const int32_t NUMBER_PAD_DIVIDE;
VELTRA_API extern const int32_t NUMBER_PAD_SEPARATOR;
VELTRA_API extern const int32_t NUMBER_PAD_DECIMAL_POINT;
VELTRA_API extern const int32_t NUMBER_PAD_EQUALS;
VELTRA_API extern const int32_t NUMBER_PAD_DELETE;
}  // namespace ApiSpecialKeyCodes

}  // namespace Veltra

// The two functions every plug-in library defines (C linkage, no arguments), looked up by these names when
// the program opens the library: the start function runs once, right after the library was opened, and
// registers the library's modules; the stop function runs once before the library is closed.
#define VELTRA_MODULE_ENTRY_POINT extern "C" __attribute__((visibility("default")))
VELTRA_MODULE_ENTRY_POINT void _VeltraModuleStart();
VELTRA_MODULE_ENTRY_POINT void _VeltraModuleStop();

#endif
