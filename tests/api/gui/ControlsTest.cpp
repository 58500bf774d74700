// The value controls: their sizes from the look-and-feel's metrics, which widget event reaches the plug-in and
// when (inside the call or from the message queue), the two text readings and the colour swatch's channels.
#include <limits>
#include <vector>

#include "ApiGuiFixture.h"
#include "testsupport/LogCapture.h"
#include "veltra/ApiControls.h"
#include "widgets/ColorSwatch.h"
#include "widgets/NumericBox.h"

namespace Veltra::apiguitest {
namespace {

class Controls : public ApiGuiTest {};

const char kAcuteE[] = "\xC3\xA9";

TEST_F(Controls, SizesFollowTheMainFont) {
    const ApiComboBoxItem items[] = {{1, "Short"}, {2, "A longer entry"}};
    ApiCheckBox* check = ApiCheckBox::create("Check me", nullptr, nullptr);
    ApiTextButton* button = ApiTextButton::create("Go", nullptr, nullptr);
    ApiNumericBox* numeric = ApiNumericBox::create(0, nullptr, nullptr);
    ApiComboBox* combo = ApiComboBox::create(items, 2, nullptr, nullptr);
    ApiComboBox* emptyCombo = ApiComboBox::create(nullptr, 5, nullptr, nullptr);
    ApiTextEditor* oneLine = ApiTextEditor::create(1, nullptr, nullptr);
    ApiTextEditor* threeLines = ApiTextEditor::create(3, nullptr, nullptr);
    ApiTextEditor* noLines = ApiTextEditor::create(0, nullptr, nullptr);
    ApiProgressBar* bar = ApiProgressBar::create();
    ApiLabel* label = ApiLabel::create("A label");
    ApiColorSwatch* swatch = ApiColorSwatch::create(true, nullptr, nullptr);
    struct Case {
        const char* what;
        ApiGuiComponent* control;
        int width, height;
    };
    for (const Case& c : {Case{"check box", check, textWidth("Check me") + 23, 18}, Case{"text button", button, 80, 20},
                          Case{"numeric box", numeric, 108, 18},
                          Case{"combo box", combo, textWidth("A longer entry") + 36, 18},
                          Case{"combo box without items", emptyCombo, 144, 18},
                          Case{"one-line editor", oneLine, 78, 18}, Case{"three-line editor", threeLines, 78, 44},
                          Case{"zero-line editor", noLines, 78, 5}, Case{"progress bar", bar, 240, 19},
                          Case{"label", label, textWidth("A label"), 18}, Case{"colour swatch", swatch, 0, 0}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.control->width(), c.width);
        EXPECT_EQ(c.control->height(), c.height);
        EXPECT_FALSE(componentOf(c.control).isVisible()) << "hidden until added to a parent";
    }
    EXPECT_TRUE(dynamic_cast<juce::TextEditor&>(componentOf(threeLines)).isMultiLine());
    EXPECT_FALSE(dynamic_cast<juce::TextEditor&>(componentOf(oneLine)).isMultiLine());
    check->destroy();
    button->destroy();
    numeric->destroy();
    combo->destroy();
    emptyCombo->destroy();
    oneLine->destroy();
    threeLines->destroy();
    noLines->destroy();
    bar->destroy();
    label->destroy();
    swatch->destroy();
}

TEST_F(Controls, DestroyOnNullHandlesDoesNothingAndOnALiveOneDeletesIt) {
    // A live control of each kind in a parent: a null handle's destroy leaves them and reports nothing.
    ApiCheckBox* check = ApiCheckBox::create("Check", nullptr, nullptr);
    ApiTextButton* button = ApiTextButton::create("Go", nullptr, nullptr);
    ApiColorSwatch* swatch = ApiColorSwatch::create(true, nullptr, nullptr);
    ApiComboBox* combo = ApiComboBox::create(nullptr, 0, nullptr, nullptr);
    ApiNumericBox* numeric = ApiNumericBox::create(0, nullptr, nullptr);
    ApiTextEditor* editor = ApiTextEditor::create(1, nullptr, nullptr);
    ApiLabel* label = ApiLabel::create("Label");
    ApiProgressBar* bar = ApiProgressBar::create();
    ApiGuiComponent* const controls[] = {check, button, swatch, combo, numeric, editor, label, bar};
    juce::Component parent;
    std::vector<juce::Component::SafePointer<juce::Component>> alive;
    for (ApiGuiComponent* control : controls) {
        parent.addChildComponent(componentOf(control));
        alive.emplace_back(&componentOf(control));
    }
    testsupport::LogCapture log;
    nullHandle<ApiCheckBox>()->destroy();
    nullHandle<ApiTextButton>()->destroy();
    nullHandle<ApiColorSwatch>()->destroy();
    nullHandle<ApiComboBox>()->destroy();
    nullHandle<ApiNumericBox>()->destroy();
    nullHandle<ApiTextEditor>()->destroy();
    nullHandle<ApiLabel>()->destroy();
    nullHandle<ApiProgressBar>()->destroy();
    EXPECT_TRUE(log.lines().empty());
    ASSERT_EQ(parent.getNumChildComponents(), int(std::size(controls)));
    for (size_t i = 0; i < alive.size(); ++i) EXPECT_NE(alive[i].getComponent(), nullptr) << "control " << i;

    // A live handle's destroy deletes its component, which leaves the parent.
    check->destroy();
    button->destroy();
    swatch->destroy();
    combo->destroy();
    numeric->destroy();
    editor->destroy();
    label->destroy();
    bar->destroy();
    for (size_t i = 0; i < alive.size(); ++i) EXPECT_EQ(alive[i].getComponent(), nullptr) << "control " << i;
    EXPECT_EQ(parent.getNumChildComponents(), 0);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(Controls, ComboBoxKeepsOnlyUsableEntries) {
    const ApiComboBoxItem items[] = {{1, "A"}, {0, "B"}, {2, ""}, {3, nullptr}, {2, "C"}};
    ApiComboBox* combo = ApiComboBox::create(items, 5, nullptr, nullptr);
    auto& box = dynamic_cast<juce::ComboBox&>(componentOf(combo));
    ASSERT_EQ(box.getNumItems(), 2);
    EXPECT_EQ(box.getItemText(0), "A");
    EXPECT_EQ(box.getItemId(0), 1);
    EXPECT_EQ(box.getItemText(1), "C");
    EXPECT_EQ(box.getItemId(1), 2);
    EXPECT_EQ(combo->selectedId(), 0);
    EXPECT_STREQ(combo->text(), "");
    combo->destroy();
}

TEST_F(Controls, CheckBoxReportsClicksAndChangesAtOnce) {
    struct Seen {
        int calls = 0;
        bool stateAtCall = false;
    } seen;
    ApiCheckBox* check = ApiCheckBox::create("Toggle", [](ApiCheckBox& box, void* data) {
        auto* s = static_cast<Seen*>(data);
        ++s->calls;
        s->stateAtCall = box.isChecked();
    }, &seen);
    show(componentOf(check), check->width(), check->height());
    click(componentOf(check), 8, 9);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_TRUE(seen.stateAtCall) << "the state has flipped before the callback";

    check->setChecked(true, true);
    EXPECT_EQ(seen.calls, 1) << "no change, no call";
    check->setChecked(false, true);
    EXPECT_EQ(seen.calls, 2) << "inside the call";
    EXPECT_FALSE(seen.stateAtCall);
    check->setChecked(true, false);
    EXPECT_TRUE(check->isChecked());
    runLoopFor(20);
    EXPECT_EQ(seen.calls, 2);
    screenshot();
    check->destroy();
}

TEST_F(Controls, ComboBoxChangesArriveFromTheQueue) {
    const ApiComboBoxItem items[] = {{1, "One"}, {2, "Two"}};
    CallCounter counter;
    ApiComboBox* combo = ApiComboBox::create(items, 2, CallCounter::count<ApiComboBox>, &counter);
    combo->setSelectedId(1, false);
    runLoopFor(20);
    combo->setSelectedId(2, true);
    EXPECT_EQ(counter.calls, 0) << "not inside the call";
    EXPECT_EQ(combo->selectedId(), 2);
    EXPECT_STREQ(combo->text(), "Two");
    EXPECT_TRUE(runLoopUntil([&] { return counter.calls == 1; })) << "from the queue";
    combo->setSelectedId(2, true);
    runLoopFor(50);
    EXPECT_EQ(counter.calls, 1) << "the shown item again";
    combo->setSelectedId(9, false);
    EXPECT_EQ(combo->selectedId(), 0);
    EXPECT_STREQ(combo->text(), "");
    combo->destroy();
}

TEST_F(Controls, NumericBoxReportsEverySetValueWithEvent) {
    CallCounter counter;
    ApiNumericBox* numeric = ApiNumericBox::create(0.5, CallCounter::count<ApiNumericBox>, &counter);
    EXPECT_DOUBLE_EQ(dynamic_cast<NumericBox&>(componentOf(numeric)).getStep(), 0.5);
    numeric->setValue(5, true);
    numeric->setValue(5, true);
    EXPECT_EQ(counter.calls, 2);
    numeric->setValue(6, false);
    EXPECT_EQ(counter.calls, 2);
    EXPECT_DOUBLE_EQ(numeric->value(), 6);
    {
        testsupport::LogCapture log;
        numeric->setLimits(3, 1, 0, 0);
        EXPECT_TRUE(log.contains("min(3.000000) >= max(1.000000)"));
    }
    numeric->destroy();
    for (double step : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        ApiNumericBox* box = ApiNumericBox::create(step, nullptr, nullptr);
        EXPECT_DOUBLE_EQ(dynamic_cast<NumericBox&>(componentOf(box)).getStep(), 0.001) << step;
        box->destroy();
    }
}

TEST_F(Controls, TextEditorQueuesOneCallbackPerEdit) {
    CallCounter counter;
    ApiTextEditor* editor = ApiTextEditor::create(1, CallCounter::count<ApiTextEditor>, &counter);
    show(componentOf(editor), 200, 18);
    // A click gives the editor the focus once the window system has focused the window, which the test's window
    // manager may take away again between keys.
    juce::Component& field = componentOf(editor);
    const auto focus = [&] {
        return runLoopUntil([&] {
            if (!field.hasKeyboardFocus(false)) click(field, 20, 9);
            return field.hasKeyboardFocus(false);
        });
    };
    ASSERT_TRUE(focus());
    runLoopFor(50);
    counter.calls = 0;
    key(juce::KeyPress('a', 0, 'a'));
    ASSERT_TRUE(focus());
    key(juce::KeyPress('b', 0, 'b'));
    EXPECT_STREQ(editor->text(), "ab");
    EXPECT_TRUE(runLoopUntil([&] { return counter.calls >= 2; }));
    runLoopFor(50);
    EXPECT_EQ(counter.calls, 2);

    const char* copy = editor->text();
    ASSERT_TRUE(focus());
    key(juce::KeyPress('c', 0, 'c'));
    EXPECT_STREQ(copy, "ab") << "the text handed out is a copy";
    ASSERT_TRUE(runLoopUntil([&] { return counter.calls == 3; })) << counter.calls << " calls, text " << editor->text();
    counter.calls = 0;

    editor->setText("abc", true);
    runLoopFor(50);
    EXPECT_EQ(counter.calls, 0) << "the same text";
    editor->setText("xyz", true);
    EXPECT_EQ(counter.calls, 0) << "queued";
    EXPECT_TRUE(runLoopUntil([&] { return counter.calls == 1; }));
    editor->clear();
    runLoopFor(50);
    EXPECT_EQ(counter.calls, 1) << "clear reports nothing";
    EXPECT_TRUE(editor->isEmpty());
    editor->setReadOnly(true);
    EXPECT_TRUE(editor->isReadOnly());
    editor->setText("still", false);
    EXPECT_STREQ(editor->text(), "still");
    screenshot();
    editor->destroy();
}

TEST_F(Controls, EightBitTextsAndUtf8Texts) {
    ApiLabel* label = ApiLabel::create(kAcuteE);
    ApiTextButton* button = ApiTextButton::create(kAcuteE, nullptr, nullptr);
    ApiTextEditor* editor = ApiTextEditor::create(1, nullptr, nullptr);
    editor->setText(kAcuteE, false);
    EXPECT_EQ(dynamic_cast<juce::Label&>(componentOf(label)).getText().length(), 2);
    EXPECT_STREQ(label->text(), "\xC3\x83\xC2\xA9") << "each byte its own character, read back as UTF-8";
    EXPECT_STREQ(button->text(), "\xC3\x83\xC2\xA9");
    EXPECT_EQ(dynamic_cast<juce::TextEditor&>(componentOf(editor)).getText().length(), 1);
    EXPECT_STREQ(editor->text(), kAcuteE);
    label->setText(nullptr, false);
    EXPECT_STREQ(label->text(), "");
    button->setText("Other");
    EXPECT_STREQ(button->text(), "Other");
    EXPECT_EQ(button->width(), 80) << "the size stays";
    label->destroy();
    button->destroy();
    editor->destroy();
}

TEST_F(Controls, ColorSwatchKeepsTheChannelOrder) {
    CallCounter counter;
    ApiColorSwatch* swatch = ApiColorSwatch::create(true, CallCounter::count<ApiColorSwatch>, &counter);
    const ApiColor<float> grey = swatch->color();
    EXPECT_FLOAT_EQ(grey.r, 0.5f);
    EXPECT_FLOAT_EQ(grey.a, 1.0f);
    swatch->setColor(ApiColor<float>{0.1f, 0.2f, 0.3f, 0.4f});
    const ApiColor<float> back = swatch->color();
    EXPECT_FLOAT_EQ(back.b, 0.1f);
    EXPECT_FLOAT_EQ(back.g, 0.2f);
    EXPECT_FLOAT_EQ(back.r, 0.3f);
    EXPECT_FLOAT_EQ(back.a, 0.4f);
    const ColorF& stored = dynamic_cast<ColorSwatch&>(componentOf(swatch)).color();
    EXPECT_FLOAT_EQ(stored.r, 0.3f);
    EXPECT_FLOAT_EQ(stored.g, 0.2f);
    EXPECT_FLOAT_EQ(stored.b, 0.1f);
    EXPECT_EQ(counter.calls, 0);
    swatch->destroy();
}

TEST_F(Controls, ProgressBarShowsItsValueAndText) {
    ApiProgressBar* bar = ApiProgressBar::create();
    EXPECT_DOUBLE_EQ(bar->progress(), 0.0);
    bar->setProgress(0.5);
    EXPECT_DOUBLE_EQ(bar->progress(), 0.5);
    bar->setText(kAcuteE);
    show(componentOf(bar), bar->width(), bar->height());
    runLoopFor(200);
    screenshot();
    bar->destroy();
}

}  // namespace
}  // namespace Veltra::apiguitest
