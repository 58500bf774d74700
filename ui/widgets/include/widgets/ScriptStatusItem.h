// The status bar's item of a running script: "Running: " and the script's name, a "Kill" button that aborts
// the script, and a progress bar while the script asks for one. The script reports its status through it.
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/ScriptManager.h"
#include "services/StatusBar.h"
#include "widgets/ProgressBarComponent.h"

namespace Veltra {

class ScriptStatusItem : public StatusBarItem,
                         public juce::Component,
                         public juce::Button::Listener,
                         public LuaScriptListener {
public:
    static constexpr int kMaximumLabelWidth = 800;

    ScriptStatusItem(const char* scriptName, ScriptManager& scriptManager);
    ~ScriptStatusItem() override;

    // The text replaces "Running: " and the name; with progress (a fraction; negative: busy) a bar shows,
    // without it the bar goes.
    void updateStatus(const std::string& text, bool withProgress, float progress) override;

    juce::Label& nameLabel() { return runningLabel; }
    juce::TextButton& kill() { return killButton; }
    // Null while the script shows no progress.
    ProgressBarComponent* progress() { return progressBar.get(); }

    void resized() override;
    void buttonClicked(juce::Button* button) override;

private:
    void layout();

    juce::Label runningLabel{"Name Label"};
    juce::TextButton killButton{"Kill", "Kill"};
    std::unique_ptr<ProgressBarComponent> progressBar;
    ScriptManager& manager;
};

}  // namespace Veltra
