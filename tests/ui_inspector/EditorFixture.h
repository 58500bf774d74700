// What the editor tests add to the inspector fixture: a fake clock on the undo history, a counting update
// observer standing in for the render target, and typing into a numeric box as a person does.
#pragma once

#include "InspectorFixture.h"
#include "widgets/NumericBox.h"

namespace inspectortest {

class CountingUpdates : public UpdateObserver {
public:
    void update() override { ++count; }
    int count = 0;
};

class EditorTest : public InspectorTest {
protected:
    void SetUp() override {
        InspectorTest::SetUp();
        history.setClock([this] { return clockMs; });
        changes.addUpdateObserver(&updates);
    }
    void TearDown() override {
        changes.removeUpdateObserver(&updates);
        InspectorTest::TearDown();
    }

    // Clicks the box's middle (which opens its text field), types the text and presses Return.
    void typeInto(NumericBox& box, const juce::String& text) {
        click(box, static_cast<float>(box.getWidth()) / 2.0f, 8.0f);
        for (juce::juce_wchar c : text) key(juce::KeyPress(static_cast<int>(c), juce::ModifierKeys(), c));
        key(juce::KeyPress(juce::KeyPress::returnKey));
    }
    static float value(const NodeItem& node, int i = 0) {
        const Vec3<float> v = node.attributes().attribute(A_VALUE).getFloat3();
        return i == 0 ? v.x : i == 1 ? v.y : v.z;
    }

    uint64_t clockMs = 1'000'000;
    CountingUpdates updates;
};

}  // namespace inspectortest
