// The installed modules list model: the plug-in rows read from the registry, their painting and the
// forwarding of the selection to the details.
#include "preferences/ModuleListModel.h"

#include "app/Module.h"
#include "app/ModuleRegistry.h"
#include "preferences/ModuleInfoComponent.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

// Holds an id and a name for each plug-in module, copied from the registry at construction and not
// refreshed afterwards. The list box works in row numbers; selectedRowsChanged translates them to
// module ids for the details component.
ModuleListModel::ModuleListModel() {
    const ModuleRegistry& registry = ModuleRegistry::instance();
    std::vector<int> ids;
    registry.moduleIds(ids);
    for (int id : ids) {
        const VeltraModuleInfo* info = registry.findModuleInfo(id);
        // Built-in modules carry no library path.
        if (info != nullptr && !info->libraryFile.isEmpty()) rows_.emplace_back(id, info->name);
    }
}

void ModuleListModel::paintListBoxItem(int row, juce::Graphics& g, int width, int height, bool selected) {
    // JUCE also asks for rows past the last one to fill the visible area of the list, and those
    // stay blank.
    if (row < 0 || row >= getNumRows()) return;
    const AppLookAndFeel& lf = getAppLookAndFeel();
    const juce::Colour highlight = lf.getHighlightColour();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    if (selected) {
        g.setColour(highlight);
        g.fillRect(1.0f, 1.0f, w - 2.0f, h - 2.0f);
        // The lighter gradient covers the upper half of the row, and a thin bright line follows on
        // its top edge. At height 22 the base is 20 pixels tall and the gradient 10.
        g.setGradientFill(juce::ColourGradient(highlight.brighter(0.321f), 0.0f, 0.5f, highlight.brighter(0.086f),
                                               0.0f, 15.5f, false));
        g.fillRect(1.0f, 1.0f, w - 2.0f, (h - 2.0f) / 2.0f);
        g.setColour(highlight.brighter(0.6f));
        g.fillRect(1.0f, 1.0f, w - 2.0f, 1.0f);
    }
    g.setFont(lf.getFont());
    g.setColour(lf.getTextColour());
    g.drawText(juce::String::fromUTF8(rows_[static_cast<size_t>(row)].second.c_str()), 5, 0, width - 5, height,
               juce::Justification::centredLeft, true);
}

void ModuleListModel::selectedRowsChanged(int lastRowSelected) {
    // JUCE passes -1 when nothing is selected; the details then keep the last module shown.
    if (info_ != nullptr && lastRowSelected >= 0 && lastRowSelected < getNumRows())
        info_->showModule(moduleIdAt(lastRowSelected));
}

// A row out of range gives 0 instead of reading past rows_.
int32_t ModuleListModel::moduleIdAt(int row) const {
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<size_t>(row)].first : 0;
}

}  // namespace Veltra
