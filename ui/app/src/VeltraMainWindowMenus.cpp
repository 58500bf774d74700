// The main window's menu bar: the six menus built afresh each time, the command entries with their keys, the
// plug-in submenus, and what a chosen entry does.
#include <map>

#include "app/CCommandInfo.h"
#include "app/CWorkPaneModuleInfo.h"
#include "app/Clipboard.h"
#include "app/ApplicationUndoHistory.h"
#include "app/ModuleRegistry.h"
#include "app/ScriptManager.h"
#include "app/VeltraApp.h"
#include "foundation/Log.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "uiapp/VeltraMainWindow.h"
#include "workspace/ProjectWorkspaceComponent.h"
#include "uiapp/VeltraMainComponent.h"

namespace Veltra {

namespace {

// The values are positions in the menu bar: getMenuForIndex switches on them, so their order must
// match the names that getMenuBarNames returns.
enum MenuIndex { kFileMenu, kEditMenu, kScriptMenu, kModuleMenu, kWindowsMenu, kHelpMenu };

// The work pane modules behind the pane commands 27 and 90 to 93.
constexpr std::pair<int32_t, int32_t> kPaneCommands[] = {{27, 102}, {90, 77}, {91, 78}, {92, 79}, {93, 80}};

// Names and paths are held as UTF-8, so they are decoded explicitly; a plain juce::String built
// from a char pointer expects ASCII.
juce::String menuText(const std::string& value) { return juce::String::fromUTF8(value.c_str()); }

// Reads the list from the preferences on every call. It is empty when there are no local
// preferences or the attribute holds no array. The File menu and menuItemSelected both call it,
// and an entry's position is what links the two.
std::vector<std::string> recentProjects() {
    std::vector<std::string> paths;
    Node* preferences = veltraApp.localPreferences();
    if (preferences == nullptr) return paths;
    const RefPtr<ConstRefArray<char const*>> entries =
        preferences->attributes().attribute(A_RECENT_PROJECT_FILES).getStringArray();
    if (!entries) return paths;
    // A null entry becomes an empty string instead of being skipped, so later entries keep their
    // positions.
    for (const char* entry : *entries) paths.emplace_back(entry != nullptr ? entry : "");
    return paths;
}

// The "|"-separated parts of a module's category path between the leading empty part and its own name.
std::vector<std::string> submenuNames(const std::vector<std::string>& path) {
    // With fewer than two parts the two iterators would cross. A path split into "", "Tools",
    // "Math", "Add" gives {"Tools", "Math"}; one split into "", "Add" gives an empty list, which
    // puts the module at the top level.
    if (path.size() < 2) return {};
    return {path.begin() + 1, path.end() - 1};
}

// A level of the plug-in menus: submenus by name (byte order), then module ids (ascending).
struct MenuLevel {
    std::map<std::string, MenuLevel> submenus;
    std::vector<int32_t> modules;
};

}  // namespace

// The command id doubles as the item id, which is how menuItemSelected finds the command again.
// The caller decides whether the entry is enabled; an id without command info still gets an entry,
// with an empty label.
void VeltraMainWindow::addCommandMenuItem(juce::PopupMenu& menu, int32_t commandId, bool enabled) const {
    const VeltraCommandInfo* info = veltraApp.moduleRegistry().findCommandInfo(commandId);
    juce::PopupMenu::Item item(info != nullptr ? menuText(info->menuLabel) : juce::String());
    item.itemID = commandId;
    item.isEnabled = enabled;
    // The keys are only shown beside the label here; several keys for one command are joined with
    // commas.
    if (veltraApp.shortcutRouter != nullptr) {
        juce::StringArray keys;
        for (const KeyPress& key : veltraApp.shortcutRouter->getShortcutKeys(commandId))
            keys.add(menuText(key.textDescription()));
        item.shortcutKeyDescription = keys.joinIntoString(", ");
    }
    menu.addItem(std::move(item));
}

// Works in two passes: the first sorts the flagged modules of the wanted kind into a tree by
// category path, the second turns the tree into nested menus. Nothing is added, not even the
// separator, when no module qualifies.
void VeltraMainWindow::fillPluginMenu(juce::PopupMenu& menu, bool workPanes) const {
    ModuleRegistry& registry = veltraApp.moduleRegistry();
    std::vector<int> ids;
    registry.moduleIds(ids);
    MenuLevel root;
    bool any = false;
    for (int id : ids) {
        const VeltraModuleInfo* info = registry.findModuleInfo(id);
        if (info == nullptr || !info->categoryFlag) continue;
        const std::vector<std::string>* path = nullptr;
        if (workPanes) {
            if (const auto* pane = dynamic_cast<const CWorkPaneModuleInfo*>(info)) path = &pane->categoryPath;
        } else if (const auto* command = dynamic_cast<const CCommandInfo*>(info)) {
            path = &command->categoryPath;
        }
        if (path == nullptr || path->empty()) continue;
        MenuLevel* level = &root;
        // Indexing creates a missing submenu on the way down. Map elements don't move when others
        // are inserted, so the level pointer stays valid.
        for (const std::string& name : submenuNames(*path)) level = &level->submenus[name];
        level->modules.push_back(id);
        any = true;
    }
    if (!any) return;
    if (workPanes) menu.addSeparator();
    // Held in a named std::function because the lambda calls itself for each sublevel.
    const std::function<void(juce::PopupMenu&, MenuLevel&)> write = [&](juce::PopupMenu& into, MenuLevel& level) {
        for (auto& [name, sub] : level.submenus) {
            juce::PopupMenu submenu;
            // The submenu is filled before it is added, since addSubMenu takes the menu by value
            // and later additions would not show.
            write(submenu, sub);
            into.addSubMenu(menuText(name), submenu, true);
        }
        std::sort(level.modules.begin(), level.modules.end());
        for (int32_t id : level.modules) {
            if (workPanes) {
                const VeltraModuleInfo* info = registry.findModuleInfo(id);
                // A pane is labelled with its module name and has no key text. It is enabled only
                // when its command state is set and the module is not disabled.
                into.addItem(id, menuText(info->name), registry.findCommandState(id) && !info->disabled);
            } else {
                addCommandMenuItem(into, id, !registry.findModuleInfo(id)->disabled);
            }
        }
    };
    write(menu, root);
}

juce::StringArray VeltraMainWindow::getMenuBarNames() {
    return {"File", "Edit", "Script", "Module", "Windows", "Help"};
}

juce::PopupMenu VeltraMainWindow::getMenuForIndex(int menuIndex, const juce::String&) {
    juce::PopupMenu menu;
    switch (menuIndex) {
        case kFileMenu: {
            addCommandMenuItem(menu, 1, true);
            addCommandMenuItem(menu, 2, true);
            juce::PopupMenu recent;
            const std::vector<std::string> paths = recentProjects();
            // The item id carries the list position: the third path gets kRecentProjectIds + 2,
            // and menuItemSelected subtracts the base to get 2 back.
            for (size_t i = 0; i < paths.size(); ++i)
                recent.addItem(kRecentProjectIds + static_cast<int>(i), menuText(paths[i]), true, false);
            // JUCE greys out a submenu without items, so an empty list still shows the entry.
            menu.addSubMenu("Recent projects", recent, true);
            menu.addSeparator();
            for (int32_t id : {3, 4, 5, 6, 7}) addCommandMenuItem(menu, id, true);
            menu.addSeparator();
            addCommandMenuItem(menu, 10, true);
            break;
        }
        case kEditMenu: {
            addCommandMenuItem(menu, 12, true);
            addCommandMenuItem(menu, 13, true);
            // Paste stays disabled without a clipboard or while it holds nothing that can be
            // pasted.
            addCommandMenuItem(menu, 14, veltraApp.clipboard != nullptr && veltraApp.clipboard->canPaste());
            menu.addSeparator();
            addCommandMenuItem(menu, 15, true);
            menu.addSeparator();
            const ApplicationUndoHistory& undo = ApplicationUndoHistory::instance();
            addCommandMenuItem(menu, 16, undo.canUndo());
            addCommandMenuItem(menu, 17, undo.canRedo());
            break;
        }
        case kScriptMenu: {
            addCommandMenuItem(menu, 18, true);
            addCommandMenuItem(menu, 20, true);
            addCommandMenuItem(menu, 19, true);
            menu.addSeparator();
            addCommandMenuItem(menu, 107, lastScriptIndex() != -1);
            menu.addSeparator();
            if (ScriptManager* scripts = veltraApp.scriptManager) {
                const std::vector<ScriptEntry>& entries = scripts->scripts();
                // The built-in scripts come first in the list; the minimum keeps the loop below
                // inside the list should the count be larger than it.
                const size_t builtins = std::min<size_t>(entries.size(), scripts->builtinScriptCount());
                for (size_t i = 0; i < builtins; ++i)
                    menu.addItem(kBuiltinScriptIds + static_cast<int>(i), menuText(entries[i].name), true);
                if (entries.size() > builtins) menu.addSeparator();
                for (size_t i = builtins; i < entries.size(); ++i) {
                    juce::PopupMenu::Item item(menuText(entries[i].name));
                    // The offset is the position in the whole list, not among the user scripts.
                    // With 3 built-ins, the first user script gets kUserScriptIds + 3 and
                    // menuItemSelected runs script 3.
                    item.itemID = kUserScriptIds + static_cast<int>(i);
                    if (entries[i].shortcut.isValid())
                        item.shortcutKeyDescription =
                            menuText(KeyPress(entries[i].shortcut.keyCode, entries[i].shortcut.modifiers).textDescription());
                    menu.addItem(std::move(item));
                }
            }
            break;
        }
        case kModuleMenu:
            fillPluginMenu(menu, false);
            break;
        case kWindowsMenu: {
            for (int32_t id : {94, 96, 114}) addCommandMenuItem(menu, id, true);
            menu.addSeparator();
            for (size_t i = 0; i < layoutFiles().size(); ++i)
                menu.addItem(kLayoutIds + static_cast<int>(i),
                             juce::File(layoutFiles()[i].getFullString()).getFileNameWithoutExtension(), true);
            if (!layoutFiles().empty()) menu.addSeparator();
            // The entry carries the command's id, label and keys, but the pane's state enables it:
            // command 27 depends on pane 102.
            for (const auto& [command, pane] : kPaneCommands)
                addCommandMenuItem(menu, command, veltraApp.moduleRegistry().findCommandState(pane));
            fillPluginMenu(menu, true);
            break;
        }
        case kHelpMenu:
            addCommandMenuItem(menu, 26, true);
            addCommandMenuItem(menu, 29, true);
            // The application menu's entries of platforms with a global menu bar.
            menu.addSeparator();
            addCommandMenuItem(menu, 8, true);
            break;
        // An unknown index is logged and gives an empty menu.
        default:
            logError("Invalid menu index provided %d", menuIndex);
            break;
    }
    return menu;
}

// Registered module ids are looked up first, then the id ranges. A module whose id fell inside a
// range would therefore hide the menu entry with that id.
void VeltraMainWindow::menuItemSelected(int id, int) {
    if (!isWorkspaceEnabled()) return;
    ModuleRegistry& registry = veltraApp.moduleRegistry();
    if (const VeltraModuleInfo* info = registry.findModuleInfo(id)) {
        if (info->type == ModuleType::WorkPane) {
            if (ProjectWorkspaceComponent* workspace = mainComponent().workspace()) workspace->openFloatingPane(id);
        } else {
            veltraApp.executeCommand(id);
        }
        return;
    }
    // The ranges rely on the bases rising in the order recent projects, built-in scripts, user
    // scripts, layouts. Each block must fit below the next base, or its last entries would be
    // taken for the following kind.
    if (id >= kRecentProjectIds && id < kBuiltinScriptIds) {
        const std::vector<std::string> paths = recentProjects();
        const size_t index = static_cast<size_t>(id - kRecentProjectIds);
        // The list is read again here, so the position is checked against its present length.
        if (index >= paths.size() || veltraApp.projectManager == nullptr) return;
        // The current project must be released first; when that is refused, the chosen file is not
        // opened.
        if (veltraApp.projectManager->confirmCloseProject("Load file"))
            veltraApp.projectManager->openFile(FileName(paths[index]));
    } else if (id >= kBuiltinScriptIds && id < kUserScriptIds) {
        runScript(static_cast<uint64_t>(id - kBuiltinScriptIds));
    } else if (id >= kUserScriptIds && id < kLayoutIds) {
        runScript(static_cast<uint64_t>(id - kUserScriptIds));
    } else if (id >= kLayoutIds) {
        loadLayoutFile(static_cast<size_t>(id - kLayoutIds));
    }
}

}  // namespace Veltra
