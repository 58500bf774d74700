// The fixture of the preferences page tests: the application look-and-feel, the node model's services and a
// real application settings graph whose local preferences node starts clean, a chooser double, lookups of the
// controls a page shows, and choices made in combo boxes with the window system's own pointer.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServiceDoubles.h"
#include "app/FileChoosers.h"
#include "guitestsupport/GuiTest.h"
#include "nodes/ChangeManager.h"
#include "nodes/Node.h"
#include "nodetypes/graphs/ApplicationSettingsGraph.h"
#include "widgets/AppLookAndFeel.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace prefs_test {

// Answers folder requests with a given name (the empty name cancels) and records every request.
class ChooserDouble : public Veltra::VeltraFileChooser {
public:
    ::FileName show(const Veltra::VeltraFileChooserRequest& request) override {
        requests.push_back(request);
        return answer;
    }
    ::FileName answer;
    std::vector<Veltra::VeltraFileChooserRequest> requests;
};

template <typename Kind>
Kind* findChild(juce::Component& parent, const std::function<bool(Kind&)>& wanted = {}) {
    for (juce::Component* child : parent.getChildren()) {
        if (auto* found = dynamic_cast<Kind*>(child); found != nullptr && (!wanted || wanted(*found))) return found;
        if (Kind* deeper = findChild<Kind>(*child, wanted)) return deeper;
    }
    return nullptr;
}

// Every descendant of the kind, depth first.
template <typename Kind>
std::vector<Kind*> findChildren(juce::Component& parent) {
    std::vector<Kind*> found;
    for (juce::Component* child : parent.getChildren()) {
        if (auto* match = dynamic_cast<Kind*>(child)) found.push_back(match);
        for (Kind* deeper : findChildren<Kind>(*child)) found.push_back(deeper);
    }
    return found;
}

class PreferencesTest : public testsupport::GuiTest {
protected:
    // Shows the page on the dialog's background, as the preferences dialog does, at the page's own size.
    void showOnDialogBackground(juce::Component& page);
    void SetUp() override;
    void TearDown() override;

    // The local preferences node: its changed flags cleared and its attributes clean.
    Veltra::Node& preferences() { return *preferences_; }
    void settle();
    // Whether any attribute of the node is marked changed.
    bool anyAttributeChanged();

    // The label with the text, and the controls of its row (same top edge, in the page's coordinates) from left
    // to right, the label left out.
    juce::Label* label(juce::Component& page, const juce::String& text);
    std::vector<juce::Component*> rowOf(juce::Component& page, const juce::String& caption);
    template <typename Kind>
    Kind* inRow(juce::Component& page, const juce::String& caption, size_t nth = 0) {
        size_t seen = 0;
        for (juce::Component* c : rowOf(page, caption))
            if (auto* k = dynamic_cast<Kind*>(c))
                if (seen++ == nth) return k;
        return nullptr;
    }
    juce::Button* buttonWithText(juce::Component& page, const juce::String& text, size_t nth = 0);

    // A click of the window system's pointer at the point of the component, once the toolkit finds the
    // component under the pointer there (the window manager may still be moving the window).
    void clickWhenUnderPointer(juce::Component& target, float x, float y);

    // Types the text into a text editor (replacing its text) and presses Return.
    void typeInto(juce::TextEditor& editor, const juce::String& text);
    // Types the text into the numeric box's editor and commits it with Return.
    void typeInto(juce::Label& box, const juce::String& text);
    // Opens the combo box's menu and clicks its item at the index, with the window system's pointer.
    void chooseWithMouse(juce::ComboBox& box, int index);

    testsupport::AppLookAndFeelScope lookAndFeel;
    Veltra::ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    testdoubles::RecordingUndoHistory undoHistory;
    std::unique_ptr<testdoubles::ScopedServices> services;
    std::unique_ptr<Veltra::ApplicationSettingsGraph> graph;
    ChooserDouble chooser;

private:
    class Backdrop : public juce::Component {
    public:
        void paint(juce::Graphics& g) override { g.fillAll(Veltra::getAppLookAndFeel().getDialogBackgroundColour()); }
    };
    std::unique_ptr<Backdrop> backdrop_;
    Veltra::Node* preferences_ = nullptr;
    Veltra::VeltraFileChooser* previousChooser_ = nullptr;
};

}  // namespace prefs_test
