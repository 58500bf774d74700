// The shortcut reference pages from the command registry.
#include "ShortcutReference.h"

#include <map>
#include <sstream>
#include <vector>

#include "app/Module.h"
#include "app/ModuleRegistry.h"

namespace Veltra::docs {

namespace {

// Table cells hold one line; pipes are escaped.
std::string cell(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += ' ';
        else if (c == '|')
            out += "\\|";
        else
            out += c;
    }
    return out;
}

// The registered built-in commands (plug-ins are not loaded here), grouped by category in the order the
// categories first appear by id, each group in ascending id order.
std::vector<std::pair<std::string, std::vector<const VeltraCommandInfo*>>> commandsByCategory() {
    std::vector<int> ids;
    ModuleRegistry::instance().moduleIds(ids);
    std::vector<std::pair<std::string, std::vector<const VeltraCommandInfo*>>> groups;
    std::map<std::string, size_t> index;
    for (int id : ids) {
        const VeltraCommandInfo* info = ModuleRegistry::instance().findCommandInfo(id);
        if (info == nullptr || !info->libraryFile.getFullString().empty()) continue;
        auto found = index.find(info->category);
        if (found == index.end()) {
            found = index.emplace(info->category, groups.size()).first;
            groups.push_back({info->category, {}});
        }
        groups[found->second].second.push_back(info);
    }
    return groups;
}

std::string label(const VeltraCommandInfo& info) { return info.menuLabel.empty() ? info.name : info.menuLabel; }

}  // namespace

std::string shortcutPage() {
    std::ostringstream out;
    out << "# Commands and their shortcuts\n\n"
           "Every built-in command of VeltraRender, by menu, with its default key. Keys can be changed in the\n"
           "shortcut file; a plug-in's commands are listed by the plug-in. This page is written by the docs\n"
           "target (`cmake --build build/release --target docs`) from the command table; do not edit it.\n";
    for (const auto& [category, commands] : commandsByCategory()) {
        out << "\n## " << (category.empty() ? "Other" : category) << "\n\n"
            << "| id | command | key | what it does |\n|---|---|---|---|\n";
        for (const VeltraCommandInfo* info : commands) {
            std::string key;
            if (info->hasDefaultKey()) key.append("`").append(info->defaultKeyPress().textDescription()).append("`");
            out << "| " << info->id << " | " << cell(label(*info)) << " | " << key << " | "
                << cell(info->description) << " |\n";
        }
    }
    return out.str();
}

std::string readmeShortcutBlock() {
    std::ostringstream out;
    out << kReadmeShortcutsBegin << "\n\n| key | command | menu |\n|---|---|---|\n";
    for (const auto& [category, commands] : commandsByCategory()) {
        for (const VeltraCommandInfo* info : commands) {
            if (!info->hasDefaultKey()) continue;
            out << "| `" << info->defaultKeyPress().textDescription() << "` | " << cell(info->description) << " | "
                << cell(category) << " |\n";
        }
    }
    out << "\n" << kReadmeShortcutsEnd;
    return out.str();
}

std::string replaceReadmeShortcutBlock(const std::string& text, const std::string& block) {
    const size_t begin = text.find(kReadmeShortcutsBegin);
    if (begin == std::string::npos) return {};
    const std::string end = kReadmeShortcutsEnd;
    const size_t last = text.find(end, begin);
    if (last == std::string::npos) return {};
    return text.substr(0, begin) + block + text.substr(last + end.size());
}

}  // namespace Veltra::docs
