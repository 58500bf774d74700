// The combo box facade: a toolkit combo box of the plug-in's usable items, sized to the widest text, whose
// changes reach the plug-in from the toolkit's queued update.
#include <algorithm>

#include "api/ApiPluginCalls.h"

#include "veltra/ApiControls.h"

#include "GuiFacade.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

// Builds a toolkit combo box from an item array and reports selection changes to the plug-in's
// callback. The constructor filters the items, copies their texts and fixes the size, so the array
// is not needed afterwards. The box is its own listener, and the facade calls reach it through
// comboOf.
class ApiComboBoxInternal : public juce::ComboBox, public juce::ComboBox::Listener {
public:
    ApiComboBoxInternal(const ApiComboBoxItem* items, uint64_t count, ApiComboBox::Callback callback, void* userData)
        : juce::ComboBox(juce::String()), callback_(callback), userData_(userData) {
        addListener(this);
        AppLookAndFeel& lookAndFeel = getAppLookAndFeel();
        const juce::Font font = lookAndFeel.getFont();
        int widest = 0;
        // The null test sits in the loop condition, so a null array gives an empty box whatever
        // the count says.
        for (uint64_t i = 0; items != nullptr && i < count; ++i) {
            const ApiComboBoxItem& item = items[i];
            // The toolkit uses id 0 for "nothing selected", so an item with that id could not be
            // told apart from no selection. Items without text are skipped too.
            if (item.id == 0 || item.text == nullptr || *item.text == '\0') continue;
            const juce::String text = juce::String::fromUTF8(item.text);
            addItem(text, item.id);
            widest = std::max(widest, font.getStringWidth(text));
        }
        const int rowHeight = lookAndFeel.getRowHeight();
        // With a row height of 24, a widest text of 100 gives a width of 148, and a box without
        // items gets 192.
        setSize(widest >= 1 ? widest + 2 * rowHeight : 8 * rowHeight, rowHeight);
    }
    ~ApiComboBoxInternal() override { removeListener(this); }

    void comboBoxChanged(juce::ComboBox*) override {
        callPluginCode(callback_, [&] { callback_(*apigui::facadeOf<ApiComboBox>(this), userData_); });
    }

private:
    ApiComboBox::Callback callback_;
    void* userData_;
};

namespace {

ApiComboBoxInternal& comboOf(const ApiComboBox* facade) { return *apigui::implOf<ApiComboBoxInternal>(facade); }

}  // namespace

ApiComboBox::ApiComboBox() = default;

ApiComboBox* ApiComboBox::create(const ApiComboBoxItem* items, uint64_t count, Callback callback, void* userData) {
    return apigui::facadeOf<ApiComboBox>(new ApiComboBoxInternal(items, count, callback, userData));
}

void ApiComboBox::destroy() {
    ApiComboBox* self = this;
    if (self == nullptr) return;
    delete &comboOf(self);
}

void ApiComboBox::setSelectedId(int32_t id, bool sendEvent) {
    // The event is queued, so the callback runs later from the message loop, not inside this call,
    // and several quick changes may arrive as one.
    comboOf(this).setSelectedId(id, sendEvent ? juce::sendNotificationAsync : juce::dontSendNotification);
}

// Gives 0 when nothing is selected, which includes selecting an id whose item was skipped in the
// constructor.
int32_t ApiComboBox::selectedId() const { return comboOf(this).getSelectedId(); }

const char* ApiComboBox::text() const { return comboOf(this).getText().toRawUTF8(); }

}  // namespace Veltra
