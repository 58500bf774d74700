// Every scriptable widget together in a script's window, laid out by a group: a picture of the whole set for
// a person to look at, with each widget made by the factory, updated from its record and showing.
#include <initializer_list>

#include "LuaWidgetFixture.h"
#include "lua/gui/LuaBitmap.h"
#include "lua/gui/LuaGroup.h"
#include "lua/gui/LuaWindow.h"

namespace Veltra::luaguitest {
namespace {

class LuaWidgetGalleryTest : public LuaWidgetTest {
protected:
    // Size first, then the caller's edit, so an edit can override the size. The widget is also
    // appended to "shown", whose order becomes the order of the group's children.
    LuaComponent* widget(LuaComponentType type, int width, int height,
                         const std::function<void(LuaProperties&)>& edit = {}) {
        LuaComponent* component = makeLuaComponent(&environment(), static_cast<int32_t>(type));
        EXPECT_NE(component, nullptr);
        EXPECT_TRUE(apply(*component, [&](LuaProperties& r) {
            set(r, "width", LuaValue(width));
            set(r, "height", LuaValue(height));
            // Calling an empty std::function throws, and several widgets are made without an edit.
            if (edit) edit(r);
        })) << componentTypeName(static_cast<int>(type));
        shown.push_back(component);
        return component;
    }
    static LuaValueArray listOf(std::initializer_list<LuaComponent*> components) {
        // The array gets its length and element type here; the loop then only fills existing slots
        // by index.
        LuaValueArray list(components.size(), LuaValue::COMPONENT);
        size_t i = 0;
        for (LuaComponent* component : components) list.set(i++, LuaValue(component));
        return list;
    }
    std::vector<LuaComponent*> shown;
};

TEST_F(LuaWidgetGalleryTest, AWindowHoldsEveryWidget) {
    using T = LuaComponentType;
    RefPtr<ImageBuffer> image = ImageBuffer::create({160, 40}, Veltra::LDR_RGBA, true);
    for (uint32_t y = 0; y < 40; ++y)
        for (uint32_t x = 0; x < 160; ++x) {
            // Four bytes per pixel and rows without padding: pixel (1, 1) starts at byte 4 * (1 *
            // 160 + 1) = 644.
            uint8_t* p = image->bytes() + 4 * (y * 160 + x);
            // Dividing by 159, the last column, makes the ramp run from 0 to exactly 255 without
            // overflowing the byte; 39 does the same for the rows.
            p[0] = static_cast<uint8_t>(x * 255 / 159);
            p[1] = static_cast<uint8_t>(y * 255 / 39);
            p[2] = 128;
            p[3] = 255;
        }
    widget(T::BITMAP, 160, 40, [&](LuaProperties& r) { set(r, "image", LuaValue(image)); });
    widget(T::BUTTON, 100, 22, [&](LuaProperties& r) { set(r, "text", LuaValue("Button")); });
    widget(T::CHECK_BOX, 160, 22, [&](LuaProperties& r) { set(r, "text", LuaValue("Check box")); });
    widget(T::COLOUR_SWATCH, 60, 20);
    widget(T::COMBO_BOX, 160, 22, [&](LuaProperties& r) { set(r, "selectedIx", LuaValue(2)); });
    widget(T::LABEL, 160, 20, [&](LuaProperties& r) { set(r, "text", LuaValue("A label")); });
    widget(T::NUMERIC_BOX, 120, 20, [&](LuaProperties& r) { set(r, "value", LuaValue(42.0f)); });
    widget(T::SLIDER, 200, 20);
    widget(T::PROGRESS_BAR, 200, 20, [&](LuaProperties& r) {
        set(r, "progress", LuaValue(0.6f));
        set(r, "text", LuaValue("60 %"));
    });
    widget(T::TEXT_EDITOR, 160, 20);
    widget(T::TITLE_COMPONENT, 200, 20, [&](LuaProperties& r) { set(r, "text", LuaValue("Title")); });
    // Five items do not fill two columns evenly: taken in pairs they are a/10, b/2 and a lone c.
    widget(T::TABLE, 120, 90, [&](LuaProperties& r) {
        set(r, "header", LuaValueArray(std::vector<std::string>{"name", "size"}));
        set(r, "items", LuaValueArray(std::vector<std::string>{"a", "10", "b", "2", "c"}));
        set(r, "selectedRow", LuaValue(2));
    });
    // Twelve widgets so far. The count is kept because widget() will also append the three labels
    // that follow, which belong inside the tabs and the panel stack.
    const size_t ownWidgets = shown.size();
    LuaComponent* pageOne = widget(T::LABEL, 120, 20, [&](LuaProperties& r) { set(r, "text", LuaValue("Page one")); });
    LuaComponent* pageTwo = widget(T::LABEL, 120, 20, [&](LuaProperties& r) { set(r, "text", LuaValue("Page two")); });
    LuaComponent* folded = widget(T::LABEL, 120, 20, [&](LuaProperties& r) { set(r, "text", LuaValue("In a panel")); });
    // Drops the three labels from the list, leaving the components themselves alone. Otherwise
    // they would be handed to the group as well as to their own containers.
    shown.resize(ownWidgets);
    widget(T::TABS, 0, 0, [&](LuaProperties& r) {
        set(r, "children", listOf({pageOne, pageTwo}));
        set(r, "header", LuaValueArray(std::vector<std::string>{"One", "Two"}));
    });
    widget(T::PANEL_STACK, 0, 60, [&](LuaProperties& r) {
        set(r, "children", listOf({folded}));
        set(r, "captions", LuaValueArray(std::vector<std::string>{"Panel"}));
        set(r, "open", LuaValueArray(size_t(1), LuaValue::BOOLEAN));
    });
    ASSERT_EQ(shown.size(), 14u) << "every widget type but the group and the window";

    auto* group = create<LuaGroup>(T::GROUP);
    ASSERT_NE(group, nullptr);
    // Filled by hand because listOf takes an initializer list, whose length is fixed in the
    // source.
    LuaValueArray children(shown.size(), LuaValue::COMPONENT);
    for (size_t i = 0; i < shown.size(); ++i) children.set(i, LuaValue(shown[i]));
    const int32_t padding[] = {4};
    // Seven rows of two columns are exactly the fourteen cells needed; adding a widget type means
    // changing the rows or columns along with the count asserted above.
    ASSERT_TRUE(apply(*group, [&](LuaProperties& r) {
        set(r, "children", children);
        set(r, "rows", LuaValue(7));
        set(r, "cols", LuaValue(2));
        set(r, "text", LuaValue("Every widget"));
        set(r, "padding", LuaValueArray(padding, 1));
    }));

    auto* window = create<LuaWindow>(T::WINDOW);
    ASSERT_NE(window, nullptr);
    // The group has been updated by now, so the size read from it here is the one that update
    // left.
    ASSERT_TRUE(apply(*window, [&](LuaProperties& r) {
        set(r, "children", listOf({group}));
        set(r, "width", LuaValue(group->width()));
        set(r, "height", LuaValue(group->height()));
        set(r, "text", LuaValue("Scriptable widgets"));
    }));
    juce::Component::SafePointer<LuaWindow> showing(window);
    std::vector<LuaComponent*> widgets = shown;
    bool allShowing = false;
    // Posted before runModal because that call blocks: the message is handled by the modal loop,
    // which makes the checks and then closes the window. The reference to allShowing holds, since
    // the test is still inside runModal at that point.
    juce::MessageManager::callAsync([this, showing, widgets, &allShowing] {
        // The safe pointer turns null if the window is deleted before the message arrives.
        if (showing == nullptr) return;
        // A nested run of the loop, so that layout and painting can happen before the widgets are
        // checked and the picture is taken.
        runLoopFor(200);
        allShowing = true;
        // isShowing() needs every parent to be visible too, so this covers the group and the
        // window as well as the widget.
        for (LuaComponent* component : widgets) allShowing = allShowing && component->asComponent()->isShowing();
        EXPECT_TRUE(screenshotOf(*showing).existsAsFile());
        showing->close(LuaWindow::kNoValues);
    });
    EXPECT_EQ(window->runModal(), LuaWindow::kNoValues);
    EXPECT_TRUE(allShowing);
}

}  // namespace
}  // namespace Veltra::luaguitest
