// The search box in a window, driven by real key and mouse events: rows of distinct texts in byte order from
// several indexes, the selection of a single result and Return, the arrows, Escape, the focus moving into the
// list, a click on a row, a listener that deletes the box inside its callback, and a screenshot.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "guitestsupport/GuiTest.h"
#include "widgets/SearchBox.h"
#include "widgetstestsupport/AppLookAndFeelScope.h"

namespace {

using namespace Veltra;

// An entry whose shown text differs from its searched text: "glossy" is displayed as "glossy
// [node]". The tests compare searched texts, so the suffix never appears in their expectations. An
// activation is recorded in a list the entry does not own, which must exist for as long as entries
// are activated.
class SearchNamedEntry : public SearchIndexEntry {
public:
    SearchNamedEntry(std::string text, std::vector<std::string>& activated)
        : SearchIndexEntry(std::move(text)), activated_(activated) {}
    std::string displayText() const override { return searchText() + " [node]"; }
    void activate() override { activated_.push_back(searchText()); }

private:
    std::vector<std::string>& activated_;
};

// Records the callbacks; with deleteBox set it deletes the box inside them, as the main window does.
class SearchHeard : public SearchBoxListener {
public:
    // The entry comes as a counted reference, so it does not depend on the box. The box is reset
    // last, after the entry has been recorded and activated, because the call comes from inside
    // that box.
    void searchResultChosen(RefPtr<SearchIndexEntry> entry) override {
        chosen.push_back(entry->searchText());
        entry->activate();
        if (deleteBox) box.reset();
    }
    void searchCancelled() override {
        ++cancelled;
        if (deleteBox) box.reset();
    }

    std::vector<std::string> chosen;
    int cancelled = 0;
    bool deleteBox = false;
    std::unique_ptr<SearchBox> box;
};

// The window's content: the search box, which the listener may delete.
class SearchHost : public juce::Component {
public:
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::darkgrey); }
    // Gives the box the whole window, so the bounds the tests expect follow from the 300 x 200
    // window size.
    void resized() override {
        for (juce::Component* child : getChildren()) child->setBounds(getLocalBounds());
    }
};

class SearchBoxTest : public testsupport::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        // "Diffuse" is added twice as two separate entries, to see that equal texts share a row.
        // The UTF-8 literal is split in two because the "d" after \x84 would otherwise be read as
        // another hex digit.
        for (const char* text : {"Diffuse", "diffuse", "Diffuse", "\xC3\x84" "diffuse", "glossy"})
            first.add(makeRef<SearchNamedEntry>(text, activated));
        second.add(makeRef<SearchNamedEntry>("DIFFUSE map", activated));
    }
    void TearDown() override {
        GuiTest::TearDown();
        heard.box.reset();
        host.reset();
    }

    // The returned reference is valid only until a listener deletes the box, so a test that sets
    // deleteBox must go through heard.box instead.
    SearchBox& showBox() {
        heard.box = SearchBox::createWithIndexes({&first, &second});
        heard.box->setListener(&heard);
        host = std::make_unique<SearchHost>();
        host->addAndMakeVisible(*heard.box);
        show(*host, 300, 200);
        focusEditor();
        return *heard.box;
    }
    // The window manager activates the window a little later, which may take the focus back to the window:
    // the editor grabs it until it stays.
    void focusEditor() {
        runLoopUntil([this] { return peer() != nullptr && peer()->isFocused(); }, 2000);
        // Polls in steps of 40 ms for at most 2 s. Focus counts as settled only from the round at
        // 200 ms on, so a grab that succeeds at once is still watched for six rounds.
        for (int waited = 0; waited < 2000; waited += 40) {
            if (!heard.box->editor().hasKeyboardFocus(false)) heard.box->editor().grabKeyboardFocus();
            runLoopFor(40);
            if (heard.box->editor().hasKeyboardFocus(false) && waited >= 200) break;
        }
        // A failed assertion leaves only this helper; showBox() still returns its box and the test
        // runs on.
        ASSERT_TRUE(heard.box->editor().hasKeyboardFocus(false));
    }
    // A key for the editor. The window manager now and then takes the window's focus away for a moment, and
    // a key sent meanwhile would reach no component: the focus comes back first.
    void press(const juce::KeyPress& keyPress) {
        runLoopUntil([this] { return peer() != nullptr && peer()->isFocused(); }, 2000);
        // The box may be gone already, deleted by the listener on an earlier key; the key is then
        // sent without a focus grab.
        if (heard.box != nullptr && !heard.box->editor().hasKeyboardFocus(false)) heard.box->editor().grabKeyboardFocus();
        key(keyPress);
    }
    // Sends one key per byte, so it suits ASCII text only. JUCE text editors post their change
    // notice, so the message loop runs briefly before the caller looks at the rows.
    void type(const std::string& text) {
        for (char c : text) press(juce::KeyPress(static_cast<unsigned char>(c), 0, static_cast<unsigned char>(c)));
        runLoopFor(20);
    }
    std::vector<std::string> rows(SearchBox& box) {
        std::vector<std::string> texts;
        for (const auto& entry : box.model().rows()) texts.push_back(entry->searchText());
        return texts;
    }

    testsupport::AppLookAndFeelScope lookAndFeel;
    SearchIndex first, second;
    std::vector<std::string> activated;
    SearchHeard heard;
    std::unique_ptr<SearchHost> host;
};

TEST_F(SearchBoxTest, ListsOneRowPerTextInByteOrderFromEveryIndex) {
    SearchBox& box = showBox();
    EXPECT_FALSE(box.resultList().isVisible());
    type("fus");
    // The match ignores ASCII case and may start inside a word. Bytes compare as signed values:
    // 0xC3 counts as -61 and sorts before "D" (68), and "DI" sorts before "Di".
    EXPECT_EQ(rows(box), (std::vector<std::string>{"\xC3\x84" "diffuse", "DIFFUSE map", "Diffuse", "diffuse"}));
    EXPECT_TRUE(box.resultList().isVisible());
    // A margin of 10 on a 300 x 200 box: the list is 300 - 20 = 280 wide, starts 10 below the
    // editor's bottom at 34, and is 200 - 44 - 10 = 146 high.
    EXPECT_EQ(box.resultList().getBounds(), juce::Rectangle<int>(10, 44, 280, 146));
    EXPECT_EQ(box.editor().getBounds(), juce::Rectangle<int>(34, 10, 256, 24));
    EXPECT_EQ(box.resultList().getSelectedRow(), 0) << "the list appearing selects its first row";

    type("x");
    EXPECT_TRUE(rows(box).empty());
    EXPECT_FALSE(box.resultList().isVisible()) << "nothing found hides the list";
    EXPECT_EQ(heard.cancelled, 0);
    // Removing the "x" makes the text "fus" again, which brings the four rows back.
    press(juce::KeyPress(juce::KeyPress::backspaceKey));
    runLoopFor(20);
    press(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(rows(box).size(), 4u);
    EXPECT_TRUE(screenshot("results").existsAsFile());
}

TEST_F(SearchBoxTest, ASingleResultIsSelectedAndReturnChoosesIt) {
    SearchBox& box = showBox();
    type("glos");
    ASSERT_EQ(rows(box), std::vector<std::string>{"glossy"});
    type("s");
    EXPECT_EQ(box.resultList().getSelectedRow(), 0);
    press(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(heard.chosen, std::vector<std::string>{"glossy"});
    // The listener activates the entry once; an activation by the box as well would show here as a
    // second item.
    EXPECT_EQ(activated, std::vector<std::string>{"glossy"});
    EXPECT_EQ(heard.cancelled, 0);
}

TEST_F(SearchBoxTest, ArrowsMoveTheSelectionAndReturnWithoutOneCancels) {
    SearchBox& box = showBox();
    type("fus");
    press(juce::KeyPress(juce::KeyPress::downKey));
    press(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(box.resultList().getSelectedRow(), 2);
    press(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_EQ(box.resultList().getSelectedRow(), 1);
    // From row 1 five steps would lead to row 6, but the selection stops at row 3, which holds
    // "diffuse".
    for (int i = 0; i < 5; ++i) press(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(box.resultList().getSelectedRow(), 3) << "nothing past the last row";
    press(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(heard.chosen, std::vector<std::string>{"diffuse"});

    // The box outlives the choice because deleteBox is false, so the same box can show what Return
    // does without a selection.
    box.resultList().deselectAllRows();
    press(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(heard.cancelled, 1);
    EXPECT_TRUE(box.editor().isEmpty());
    EXPECT_FALSE(box.resultList().isVisible());
}

TEST_F(SearchBoxTest, EscapeAndFocusInTheListCancel) {
    SearchBox& box = showBox();
    type("fus");
    press(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(heard.cancelled, 1);
    EXPECT_TRUE(box.editor().isEmpty());
    EXPECT_FALSE(box.resultList().isVisible());

    type("fus");
    // The focus is moved directly and no press() follows, since press() would hand it back to the
    // editor.
    box.resultList().grabKeyboardFocus();
    runLoopFor(30);
    EXPECT_EQ(heard.cancelled, 2) << "the focus moving into the list leaves the search";
}

TEST_F(SearchBoxTest, AClickOnARowChoosesItAtOnce) {
    SearchBox& box = showBox();
    type("fus");
    juce::ListBox& list = box.resultList();
    const int rowHeight = list.getRowHeight();
    // The middle of the third row: with rows 20 high, y is 50. Row 2 holds "Diffuse" in the order
    // checked above.
    click(list, 40, static_cast<float>(rowHeight * 2 + rowHeight / 2));
    runLoopFor(30);
    EXPECT_EQ(heard.chosen, std::vector<std::string>{"Diffuse"});
    EXPECT_EQ(heard.cancelled, 0) << "a click on a row is no leaving";
    EXPECT_TRUE(box.editor().hasKeyboardFocus(true)) << "typing goes on in the editor";
}

TEST_F(SearchBoxTest, AListenerMayDeleteTheBoxInsideItsCallbacks) {
    heard.deleteBox = true;
    showBox();
    type("glossy");
    press(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(heard.box, nullptr);
    EXPECT_EQ(heard.chosen, std::vector<std::string>{"glossy"});

    // The host is still shown, so a second box can take the place of the deleted one. Adding a
    // child does not resize its parent, hence the explicit resized() call that gives the box its
    // bounds.
    heard.box = SearchBox::create(&first);
    heard.box->setListener(&heard);
    host->addAndMakeVisible(*heard.box);
    host->resized();
    focusEditor();
    type("fus");
    // Three rows instead of four, because "DIFFUSE map" is only in the second index.
    EXPECT_EQ(heard.box->model().rows().size(), 3u);
    press(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(heard.box, nullptr);
    EXPECT_EQ(heard.cancelled, 1);
    // Runs the loop once more after the deletion, so that messages still pending are delivered
    // within the test.
    runLoopFor(30);
}

}  // namespace
