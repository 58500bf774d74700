// The application's file chooser window with the toolkit's own dialog, driven through it: one file to open,
// several files in the chooser's order, a save that asks before replacing a file only when the request says
// so, a folder, and a cancel.
#include <functional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "guitestsupport/GuiTest.h"
#include "testsupport/TempDir.h"
#include "widgets/ToolkitFileChooser.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

using namespace Veltra;

template <typename Kind>
Kind* findChild(juce::Component& parent, const std::function<bool(Kind&)>& wanted = {}) {
    for (juce::Component* child : parent.getChildren()) {
        if (auto* found = dynamic_cast<Kind*>(child); found != nullptr && (!wanted || wanted(*found))) return found;
        if (Kind* deeper = findChild<Kind>(*child, wanted)) return deeper;
    }
    return nullptr;
}

juce::TextButton* buttonNamed(juce::Component& parent, const juce::String& text) {
    return findChild<juce::TextButton>(parent, [&](juce::TextButton& b) { return b.getButtonText() == text; });
}

class ToolkitChooser : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        for (const char* name : {"a.vls", "b.vls", "c.txt"})
            juce::File(folder.path().string()).getChildFile(name).replaceWithText("x");
    }

    // Runs the chooser; the steps act on the modal component of the moment, each once it returns true.
    std::vector<FileName> choose(const VeltraFileChooserRequest& request,
                                 std::vector<std::function<bool(juce::Component&)>> steps) {
        struct Driver : juce::Timer {
            std::vector<std::function<bool(juce::Component&)>> steps;
            size_t next = 0;
            int ticks = 0;
            // The modal component whose step runs: a click runs the message loop, where the toolkit may call
            // the timer again; that call acts only in a modal component the step opened.
            juce::Component* acting = nullptr;
            void timerCallback() override {
                juce::Component* modal = juce::Component::getCurrentlyModalComponent();
                if (++ticks > 200 && modal != nullptr) modal->exitModalState(0);
                if (next == steps.size() || modal == nullptr || !modal->isShowing() || modal == acting) return;
                // A step that opens a modal component of its own (the replace question) runs the next step from
                // within: that one has advanced already.
                const size_t step = next;
                juce::Component* const outer = std::exchange(acting, modal);
                if (steps[step](*modal) && next == step) ++next;
                acting = outer;
            }
        } driver;
        driver.steps = std::move(steps);
        driver.startTimer(60);
        std::vector<FileName> chosen = ToolkitFileChooser().showFiles(request);
        EXPECT_EQ(driver.next, driver.steps.size()) << "the dialog did not take every step";
        return chosen;
    }
    VeltraFileChooserRequest request(VeltraFileChooserRequest::Mode mode) const {
        VeltraFileChooserRequest r;
        r.title = "Choose";
        r.start = FileName(folder.path().string() + "/");
        r.wildcards = "*.vls";
        r.mode = mode;
        return r;
    }
    FileName in(const char* name) const { return FileName(folder.path().string() + "/" + name); }

    // A step that types a name into the dialog's file box.
    static std::function<bool(juce::Component&)> typeName(const char* name) {
        return [name](juce::Component& dialog) {
            auto* browser = findChild<juce::FileBrowserComponent>(dialog);
            if (browser == nullptr) return false;
            browser->setFileName(name);
            return true;
        };
    }
    std::function<bool(juce::Component&)> press(const char* text) {
        return [this, text](juce::Component& dialog) {
            juce::TextButton* button = buttonNamed(dialog, text);
            if (button == nullptr || !button->isEnabled()) return false;
            click(*button, 10, 5);
            return true;
        };
    }

    testsupport::AppLookAndFeelScope lookAndFeel;
    testsupport::TempDir folder;
};

TEST_F(ToolkitChooser, WithoutThePreferenceTheDialogIsTheToolkitsOwn) {
    EXPECT_FALSE(ToolkitFileChooser::usesNativeDialog());
    const std::vector<FileName> chosen = choose(request(VeltraFileChooserRequest::OPEN), {typeName("a.vls"), press("Open")});
    EXPECT_EQ(chosen, (std::vector<FileName>{in("a.vls")}));
}

TEST_F(ToolkitChooser, SeveralFilesComeInTheChoosersOrder) {
    VeltraFileChooserRequest several = request(VeltraFileChooserRequest::OPEN);
    several.multiple = true;
    auto selectBoth = [](juce::Component& dialog) {
        auto* list = findChild<juce::FileListComponent>(dialog);
        if (list == nullptr || list->getModel()->getNumRows() < 2) return false;
        list->selectRangeOfRows(0, 1);
        return true;
    };
    EXPECT_EQ(choose(several, {selectBoth, press("Open")}), (std::vector<FileName>{in("a.vls"), in("b.vls")}));
}

TEST_F(ToolkitChooser, SavingAsksBeforeReplacingOnlyWhenWarned) {
    VeltraFileChooserRequest save = request(VeltraFileChooserRequest::SAVE);
    EXPECT_EQ(choose(save, {typeName("a.vls"), press("Save")}), (std::vector<FileName>{in("a.vls")}))
        << "no question without the flag";
    save.warnAboutOverwriting = true;
    bool asked = false;
    auto overwrite = [&](juce::Component& modal) {
        auto* alert = dynamic_cast<juce::AlertWindow*>(&modal);
        if (alert == nullptr) return false;
        asked = true;
        screenshotOf(*alert, "question");
        return press("Overwrite")(*alert);
    };
    EXPECT_EQ(choose(save, {typeName("a.vls"), press("Save"), overwrite}), (std::vector<FileName>{in("a.vls")}));
    EXPECT_TRUE(asked);
    // A new name is not asked about.
    EXPECT_EQ(choose(save, {typeName("new.vls"), press("Save")}), (std::vector<FileName>{in("new.vls")}));
}

TEST_F(ToolkitChooser, FoldersAndCancel) {
    juce::File(folder.path().string()).getChildFile("sub").createDirectory();
    VeltraFileChooserRequest directory = request(VeltraFileChooserRequest::DIRECTORY);
    directory.start = in("sub");
    auto shot = [this](juce::Component& dialog) {
        screenshotOf(dialog);
        return true;
    };
    EXPECT_EQ(choose(directory, {shot, press("Open")}).size(), 1u);
    EXPECT_TRUE(choose(request(VeltraFileChooserRequest::OPEN), {press("Cancel")}).empty());
}

}  // namespace
