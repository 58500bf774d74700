// The file dialog of scripts: the request its record makes of the application's chooser (a recording double)
// in each mode, the results it writes back and keeps on a cancel; and the toolkit's own chooser, with a name
// typed on the keyboard and Return pressed.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guitestsupport/GuiTest.h"
#include "lua/gui/LuaFileDialogProperties.h"
#include "testsupport/TempDir.h"
#include "widgets/ToolkitFileChooser.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

using namespace Veltra;

// Answers every request with its names (none: a cancel) and keeps the requests.
class RecordingChooser : public VeltraFileChooser {
public:
    // The double installs itself for as long as it lives and remembers the chooser it replaced.
    // Doubles that overlap must be destroyed in reverse order, or the wrong chooser is put back.
    explicit RecordingChooser(std::vector<FileName> answer) : answer_(std::move(answer)) {
        previous_ = setVeltraFileChooser(this);
    }
    ~RecordingChooser() override { setVeltraFileChooser(previous_); }

    // Each call adds one entry to both vectors, so requests[i] and listRequests[i] describe the
    // same call. With several names in the answer only the first is returned, and with none an
    // empty name stands for the cancel.
    FileName show(const VeltraFileChooserRequest& request) override {
        requests.push_back(request);
        listRequests.push_back(false);
        return answer_.empty() ? FileName() : answer_.front();
    }
    std::vector<FileName> showFiles(const VeltraFileChooserRequest& request) override {
        requests.push_back(request);
        listRequests.push_back(true);
        return answer_;
    }

    std::vector<VeltraFileChooserRequest> requests;
    std::vector<bool> listRequests;  // whether each request asked for a list

private:
    std::vector<FileName> answer_;
    VeltraFileChooser* previous_ = nullptr;
};

// The text is copied into a string, so the result does not depend on the record after the call.
std::string dialogString(const LuaProperties& record, const char* name) {
    return record.property(name).value().toString();
}

std::vector<std::string> dialogStrings(const LuaProperties& record, const char* name) {
    const LuaValueArray& values = record.property(name).arrayValue();
    std::vector<std::string> result;
    for (size_t i = 0; i < values.size(); ++i) result.emplace_back(values.at(i).toString());
    return result;
}

void setDialogValue(LuaProperties& record, const char* name, const LuaValue& value) {
    record.property(name).setValue(value);
}

// The folder is asked of the toolkit, so that the expected paths hold for whichever user runs the
// tests.
const std::string kHomeFolder =
    juce::File::getSpecialLocation(juce::File::userHomeDirectory).getFullPathName().toStdString();

TEST(FileDialogRecord, TheDefaultRecordSavesInTheHomeFolderWithTheOverwriteQuestion) {
    LuaFileDialogProperties record;
    EXPECT_EQ(dialogString(record, "path"), kHomeFolder);
    RecordingChooser chooser({FileName("/tmp/picked.vls")});
    // The call goes through the base class here, while the other tests call show on the file
    // dialog's record itself.
    LuaDialogProperties& dialog = record;
    dialog.show();
    ASSERT_EQ(chooser.requests.size(), 1u);
    const VeltraFileChooserRequest& asked = chooser.requests[0];
    EXPECT_EQ(asked.title, "Dialog Title");
    EXPECT_EQ(asked.mode, VeltraFileChooserRequest::SAVE);
    EXPECT_TRUE(asked.warnAboutOverwriting);
    EXPECT_EQ(asked.start, FileName(kHomeFolder));
    EXPECT_EQ(asked.wildcards, "*");
    EXPECT_EQ(dialogString(record, "result"), "/tmp/picked.vls");
}

TEST(FileDialogRecord, TheModesTakePrecedenceInTheirOrder) {
    struct Case {
        const char* name;
        bool browseDirectory, save, multiFile;
        VeltraFileChooserRequest::Mode mode;
        bool multiple;
    };
    const Case cases[] = {
        {"a folder before a save", true, true, false, VeltraFileChooserRequest::DIRECTORY, false},
        {"a folder before several files", true, false, true, VeltraFileChooserRequest::DIRECTORY, false},
        {"a save before several files", false, true, true, VeltraFileChooserRequest::SAVE, false},
        {"several files to open", false, false, true, VeltraFileChooserRequest::OPEN, true},
        {"one file to open", false, false, false, VeltraFileChooserRequest::OPEN, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LuaFileDialogProperties record;
        // All three switches are set in each case because "save" is on by default. If it were left
        // alone, the last two cases would ask for a save and not for an open.
        setDialogValue(record, "browseDirectory", LuaValue(c.browseDirectory));
        setDialogValue(record, "save", LuaValue(c.save));
        setDialogValue(record, "multiFile", LuaValue(c.multiFile));
        // The request is only built, not shown, so no chooser has to be installed.
        const VeltraFileChooserRequest asked = record.request();
        EXPECT_EQ(asked.mode, c.mode);
        // "multiFile" counts only when nothing before it applies. In the second case it is true,
        // yet the folder wins and the request is for a single choice.
        EXPECT_EQ(asked.multiple, c.multiple);
        EXPECT_EQ(asked.warnAboutOverwriting, c.mode == VeltraFileChooserRequest::SAVE);
    }
}

TEST(FileDialogRecord, SeveralFilesFillTheListOnlyWhenOpening) {
    // The names are deliberately not in alphabetical order, so the list check below also shows
    // that the chooser's order is kept.
    const std::vector<FileName> answer{FileName("/data/b.vls"), FileName("/data/a.vls")};
    {
        // "save" left at its default: a save, which fills "result".
        LuaFileDialogProperties record;
        setDialogValue(record, "multiFile", LuaValue(true));
        RecordingChooser chooser(answer);
        record.show();
        // One false entry means that show was called and not showFiles. It returns the first name
        // of the answer, hence "/data/b.vls" in "result" and an empty list. The block ends this
        // double's life before the next one is installed.
        EXPECT_EQ(chooser.listRequests, (std::vector<bool>{false}));
        EXPECT_EQ(chooser.requests.at(0).mode, VeltraFileChooserRequest::SAVE);
        EXPECT_EQ(dialogString(record, "result"), "/data/b.vls");
        EXPECT_TRUE(dialogStrings(record, "multiResult").empty());
    }
    LuaFileDialogProperties record;
    setDialogValue(record, "multiFile", LuaValue(true));
    setDialogValue(record, "save", LuaValue(false));
    RecordingChooser chooser(answer);
    record.show();
    EXPECT_EQ(chooser.listRequests, (std::vector<bool>{true}));
    EXPECT_EQ(dialogStrings(record, "multiResult"), (std::vector<std::string>{"/data/b.vls", "/data/a.vls"}));
    EXPECT_EQ(dialogString(record, "result"), "");
}

TEST(FileDialogRecord, ACancelKeepsTheResultsTheScriptGave) {
    // The two rounds take the two ways to cancel: an empty name from show, and an empty list from
    // showFiles.
    for (bool multiFile : {false, true}) {
        SCOPED_TRACE(multiFile);
        LuaFileDialogProperties record;
        setDialogValue(record, "save", LuaValue(false));
        setDialogValue(record, "multiFile", LuaValue(multiFile));
        setDialogValue(record, "result", LuaValue("/kept/one"));
        record.property("multiResult").setArrayValue(LuaValueArray(std::vector<std::string>{"/kept/two"}));
        RecordingChooser chooser({});
        record.show();
        // The request count proves that the chooser was really asked. Otherwise a show that did
        // nothing would pass the checks below as well.
        EXPECT_EQ(chooser.requests.size(), 1u);
        EXPECT_EQ(dialogString(record, "result"), "/kept/one");
        EXPECT_EQ(dialogStrings(record, "multiResult"), (std::vector<std::string>{"/kept/two"}));
    }
}

TEST(FileDialogRecord, PathAndWildcardsAreReadAsTheUserMeantThem) {
    const struct {
        const char* path;
        const char* wildcards;
        FileName start;
        const char* patterns;
    } cases[] = {
        {"/srv/scenes", "*.lua; *.cpp", FileName("/srv/scenes"), "*.lua;*.cpp"},
        {"scenes/relative", " *.vls ;; ", FileName(kHomeFolder), "*.vls"},
        {"", "", FileName(kHomeFolder), "*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        LuaFileDialogProperties record;
        setDialogValue(record, "path", LuaValue(c.path));
        setDialogValue(record, "wildcards", LuaValue(c.wildcards));
        const VeltraFileChooserRequest asked = record.request();
        // Only the absolute path is used as the start. The relative one is not resolved against
        // the working folder: like the empty one, it gives way to the home folder.
        EXPECT_EQ(asked.start, c.start);
        // The patterns are split at the semicolons, trimmed, and joined again without the empty
        // ones: " *.vls ;; " leaves "*.vls". When nothing is left, "*" stands for all files.
        EXPECT_EQ(asked.wildcards, c.patterns);
    }
}

// The toolkit's own (non-native) chooser window: a name typed into its file box and Return.
class FileDialogWindowTest : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // The chooser is swapped after the base has set up and put back before the base tears
        // down, so it is installed only while the GUI environment stands.
        previous = setVeltraFileChooser(&chooser);
    }
    void TearDown() override {
        setVeltraFileChooser(previous);
        GuiTest::TearDown();
    }

    // The members outlive TearDown, so the chooser still exists whenever it is installed. The look
    // and feel is declared before the chooser and so is destroyed after it.
    testsupport::AppLookAndFeelScope lookAndFeel;
    ToolkitFileChooser chooser;
    VeltraFileChooser* previous = nullptr;
    testsupport::TempDir folder;
};

// The file box of the chooser's browser.
juce::TextEditor* fileBoxOf(juce::Component& parent) {
    // The search goes depth first. An editor counts only as a direct child of a file browser, so
    // text boxes elsewhere in the dialog are passed over. Null means that no such box exists.
    for (juce::Component* child : parent.getChildren()) {
        if (auto* browser = dynamic_cast<juce::FileBrowserComponent*>(child)) {
            for (juce::Component* part : browser->getChildren())
                if (auto* editor = dynamic_cast<juce::TextEditor*>(part)) return editor;
        }
        if (juce::TextEditor* deeper = fileBoxOf(*child)) return deeper;
    }
    return nullptr;
}

TEST_F(FileDialogWindowTest, ATypedNameAndReturnGiveItsAbsolutePath) {
    // A native dialog would not be a toolkit component, and the driver below could neither find it
    // nor type into it.
    ASSERT_FALSE(ToolkitFileChooser::usesNativeDialog());
    LuaFileDialogProperties record;
    setDialogValue(record, "path", LuaValue(folder.path().string()));
    setDialogValue(record, "title", LuaValue("Save the scene"));
    // show returns only when the dialog has closed, so the test cannot act on it from the next
    // line. The timer runs inside the dialog's own event loop and does the work from there.
    struct Driver : juce::Timer {
        std::function<bool(juce::Component&)> step;
        bool stepped = false, busy = false;
        // Ticks are counted only while a modal component is showing. At 60 ms each, the limit of
        // 150 is passed after about 9 seconds. The limit is tested before the early return for
        // "stepped" and "busy", so it still ends a dialog that stays open after the step.
        int ticks = 0;
        void timerCallback() override {
            juce::Component* modal = juce::Component::getCurrentlyModalComponent();
            if (modal == nullptr || !modal->isShowing()) return;
            // A dialog the step cannot drive, or that stays open after it, ends as a cancel.
            if (++ticks > 150) modal->exitModalState(0);
            // The step's own events run the loop, and this timer within it: it must not start again.
            if (stepped || busy) return;
            busy = true;
            // A step that returns false is tried again at the next tick; one that returns true is
            // not run again.
            stepped = step(*modal);
            busy = false;
        }
    } driver;
    driver.step = [this](juce::Component& dialog) {
        juce::TextEditor* box = fileBoxOf(dialog);
        if (box == nullptr || !box->isShowing()) return false;
        // The keys go to the window the window system focuses: click into the box until it has the focus.
        if (!box->hasKeyboardFocus(false) || box->getPeer() == nullptr || !box->getPeer()->isFocused()) {
            // Focus is granted by the window system some time after the click. The step therefore
            // gives up here and looks again at the next tick, without waiting.
            systemClick(*box, 10, box->getHeight() / 2.0f);
            return false;
        }
        // Selecting everything makes the first key replace what is in the box, such as part of the
        // name from an earlier attempt.
        box->selectAll();
        for (char c : std::string("scene.vls")) typeSystemKey(juce::KeyPress(c));
        if (box->getText() != "scene.vls") return false;  // typed before the window took the keys: again
        // The picture has to be taken before Return, which closes the dialog.
        screenshotOf(dialog);
        typeSystemKey(juce::KeyPress(juce::KeyPress::returnKey));
        return true;
    };
    // The timer must be running before show, which blocks until the dialog is gone.
    driver.startTimer(60);
    record.show();
    // This tells an accepted name from a dialog closed by the tick limit, which would leave
    // "stepped" false.
    EXPECT_TRUE(driver.stepped);
    // Only "scene.vls" was typed. The folder in front of it comes from the "path" given to the
    // record.
    EXPECT_EQ(dialogString(record, "result"), folder.path().string() + "/scene.vls");
}

}  // namespace
