// The "Lua API" tab: its children and layout, module selection, pages and the choice of a member's help page.
#include "scripting/LuaApiBrowserComponent.h"

#include <algorithm>
#include <initializer_list>

#include "BrowserListRow.h"
#include "lua/host/LuaApiRegistry.h"
#include "scripting/LuaModuleContentModel.h"
#include "scripting/LuaModuleListModel.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

// Both list widths are measured here, once, from the module names and the rows of every module, so
// resized() needs no text measuring and the columns keep their width when another module is
// chosen.
LuaApiBrowserComponent::LuaApiBrowserComponent() {
    const auto label = [](juce::Label& child, const char* name, const char* text) {
        child.setName(name);
        child.setText(text, juce::dontSendNotification);
    };
    label(modulesLabel_, "modules", "Modules");
    label(membersLabel_, "content", "Members");
    label(helpLabel_, "help", "Description");
    moduleList_.setName("modules");
    memberList_.setName("module contents");
    helpView_.setReadOnly(true);
    helpView_.setMultiLine(true, true);
    helpView_.setMouseCursor(juce::MouseCursor::IBeamCursor);
    helpView_.setFont(getAppLookAndFeel().getFont());
    moduleModel_ = std::make_unique<LuaModuleListModel>(*this);
    moduleList_.setModel(moduleModel_.get());
    // A vertical scroll bar takes its room from inside the list, so its thickness is added to each
    // row width.
    const int scrollBar = moduleList_.getViewport()->getScrollBarThickness();
    for (const std::string& module : moduleModel_->moduleNames()) {
        moduleListWidth_ = std::max(moduleListWidth_, browserListRowWidth(module, false) + scrollBar);
        // A temporary model, made only to measure this module's rows; the member list never sees
        // it. Headings are measured in their own font.
        const LuaModuleContentModel members(*this, module);
        for (const LuaModuleContentModel::Row& row : members.rows()) {
            const bool heading = row.kind == LuaModuleContentModel::kindHeading;
            memberListWidth_ = std::max(memberListWidth_, browserListRowWidth(row.name, heading) + scrollBar);
        }
    }
    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &modulesLabel_, &moduleList_, &membersLabel_, &memberList_, &helpLabel_, &helpView_})
        addAndMakeVisible(child);
}

// The lists hold their models as raw pointers while this component owns them, so the models are
// detached before any member is destroyed.
LuaApiBrowserComponent::~LuaApiBrowserComponent() {
    moduleList_.setModel(nullptr);
    memberList_.setModel(nullptr);
}

void LuaApiBrowserComponent::resized() {
    const int w = getWidth();
    const int h = getHeight();
    // Each column starts 8 pixels after the one before it. With a module list 100 wide and a
    // member list 200 wide, the members start at 4 + 100 + 8 = 112 and the help at 112 + 200 + 8 =
    // 320, where it takes the remaining width less a margin of 4.
    const int members = 4 + moduleListWidth_ + 8;
    const int help = members + memberListWidth_ + 8;
    modulesLabel_.setBounds(4, 4, moduleListWidth_, 20);
    moduleList_.setBounds(4, 24, moduleListWidth_, h - 28);
    membersLabel_.setBounds(members, 4, memberListWidth_, 20);
    memberList_.setBounds(members, 24, memberListWidth_, h - 28);
    helpLabel_.setBounds(help, 4, w - help - 4, 20);
    helpView_.setBounds(help, 24, w - help - 4, h - 28);
}

void LuaApiBrowserComponent::showModule(const std::string& moduleName) {
    // Selecting a row that is already selected notifies nobody, so the old selection is cleared
    // first; otherwise row 0 of the new module could count as unchanged.
    memberList_.deselectAllRows();
    auto model = std::make_unique<LuaModuleContentModel>(*this, moduleName);
    memberList_.setModel(model.get());
    // The old model is destroyed by this assignment, so it must come after setModel() has pointed
    // the list at the new one.
    contentModel_ = std::move(model);
    memberList_.updateContent();
    // A module the registry does not hold has no rows: its page is empty.
    helpView_.clear();
    memberList_.selectRow(0);
}

// The module comes first because it replaces the content model in which the member's row is then
// looked up. A member that isn't found, reported as a negative row, falls back to row 0.
void LuaApiBrowserComponent::showPage(const ApiDocPage& page) {
    showModule(page.moduleName);
    const int row = contentModel_->rowOfMember(page.memberName);
    memberList_.selectRow(row < 0 ? 0 : row);
}

// Rebuilds the help view for one row of the current module. The view is cleared before the kind is
// examined, and each case asks the registry before fetching, so a heading or an unknown name
// leaves an empty page. There is no content model until a module has been shown.
void LuaApiBrowserComponent::showMemberHelp(const std::string& rowName, int kind) {
    if (contentModel_ == nullptr) return;
    const LuaApiRegistry& registry = LuaApiRegistry::instance();
    const std::string& module = contentModel_->moduleName();
    helpView_.clear();
    switch (kind) {
        case LuaModuleContentModel::kindDescription:
            if (registry.hasModule(module)) writeModuleHelp();
            break;
        case LuaModuleContentModel::kindFunction:
            if (registry.hasFunction(module, rowName)) writeFunctionHelp(registry.findFunction(module, rowName));
            break;
        case LuaModuleContentModel::kindProperties:
            if (registry.hasProperties(module, rowName))
                writePropertiesHelp(registry.findProperties(module, rowName));
            break;
        case LuaModuleContentModel::kindVariable:
            if (registry.hasVariable(module, rowName)) writeVariableHelp(registry.findVariable(module, rowName));
            break;
        case LuaModuleContentModel::kindEnum:
            if (registry.hasEnum(module, rowName)) writeEnumHelp(registry.findEnum(module, rowName));
            break;
        default: break;
    }
    // Writing leaves the caret behind the last text; moving it back to the start shows a long page
    // from its top.
    helpView_.setCaretPosition(0);
}

}  // namespace Veltra
