// The "Lua API" tab of the Lua API browser: the module list, the selected module's member list and the help
// view, which shows the documentation of the selected member in six text styles.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

#include "scripting/ApiDocPage.h"
#include "scripting/LuaModuleContentModel.h"
#include "scripting/LuaModuleListModel.h"

namespace Veltra {

struct LuaApiEnum;
struct LuaApiFunction;
struct LuaApiProperties;
struct LuaApiVariable;

class LuaApiBrowserComponent : public juce::Component {
public:
    LuaApiBrowserComponent();
    ~LuaApiBrowserComponent() override;

    // Lists the module's members in a new member model and selects "Description".
    void showModule(const std::string& moduleName);
    // Shows the page's module and selects the row of its member, or "Description" when it has no such row; the
    // module list's selection stays as it is.
    void showPage(const ApiDocPage& page);
    // Writes the help page of a member row of the current module (kind 0 writes nothing) and shows its top.
    void showMemberHelp(const std::string& rowName, int kind);

    LuaModuleListModel& moduleModel() { return *moduleModel_; }
    // Null until a module was shown.
    LuaModuleContentModel* contentModel() { return contentModel_.get(); }
    juce::ListBox& moduleList() { return moduleList_; }
    juce::ListBox& memberList() { return memberList_; }
    juce::TextEditor& helpView() { return helpView_; }

    void resized() override;

private:
    enum class Style { normal, heading, code, name, valueName, halfLine };

    void setStyle(Style style);
    void write(const std::string& text, Style style);
    // "veltra" or "veltra.<module>": what a member's heading starts with.
    std::string memberPrefix() const;
    void writeHeading(const std::string& prefix, const std::string& name);
    void writeModuleHelp();
    void writeFunctionHelp(const LuaApiFunction& function);
    void writePropertiesHelp(const LuaApiProperties& properties);
    void writeVariableHelp(const LuaApiVariable& variable);
    void writeEnumHelp(const LuaApiEnum& values);

    juce::Label modulesLabel_;
    juce::ListBox moduleList_;
    juce::Label membersLabel_;
    juce::ListBox memberList_;
    juce::Label helpLabel_;
    juce::TextEditor helpView_;
    std::unique_ptr<LuaModuleListModel> moduleModel_;
    std::unique_ptr<LuaModuleContentModel> contentModel_;
    // The widths of the two lists: at least 200 pixels, and as wide as their longest row beside the scroll bar.
    int moduleListWidth_ = 200, memberListWidth_ = 200;
};

}  // namespace Veltra
