// The table of the render-pass export dialog: one row per pass the render target renders, with its name, its
// samples per pixel coloured by progress and an export check box for a started pass. It follows the render as a
// render consumer; a pass first seen started is flagged for export, and the user's choices are never undone.
#pragma once

#include <map>

#include <juce_gui_basics/juce_gui_basics.h>

#include "render/RenderTypes.h"
#include "render/events/RenderConsumer.h"
#include "render/settings/RenderPassIdSet.h"

namespace Veltra {

class RenderTarget;

class RenderPassesTableModel : public juce::TableListBoxModel, public RenderConsumer {
public:
    enum Column { COLUMN_NAME = 1, COLUMN_SAMPLES = 2, COLUMN_EXPORT = 3 };

    RenderPassesTableModel(juce::TableListBox& table, RenderTarget* target);
    ~RenderPassesTableModel();

    // Appends the flagged passes that the current render still renders, in ascending id order.
    void getSelectedRenderPasses(RenderPassIdSet& passes) const;
    void selectAll();
    void unselectAll();
    void refresh();

    // The pass of a row, or -1 outside the list.
    int passOfRow(int row) const;
    bool isFlagged(RenderPassId id) const;

    int getNumRows() override;
    void paintRowBackground(juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell(juce::Graphics& g, int row, int column, int width, int height, bool selected) override;
    void cellClicked(int row, int column, const juce::MouseEvent&) override;
    void onRenderStart() override {}
    void onRenderStop() override {}
    void onNewStatistics() override;

private:
    juce::TableListBox& table_;
    RenderTarget* target_;
    RenderResultStatistics statistics_;
    std::map<RenderPassId, bool> exportFlags_;
};

}  // namespace Veltra
