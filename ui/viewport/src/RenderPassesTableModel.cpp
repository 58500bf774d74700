// The render-pass export table: columns, painting, the export flags and the statistics it follows.
#include "viewport/RenderPassesTableModel.h"

#include <algorithm>
#include <cstdio>

#include "app/VeltraApp.h"
#include "foundation/Log.h"
#include "render/passes/RenderPassTable.h"
#include "render/target/RenderTarget.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

RenderPassesTableModel::RenderPassesTableModel(juce::TableListBox& table, RenderTarget* target)
    : table_(table), target_(target != nullptr ? target : veltraApp.renderTarget) {
    // The statistics are emptied first because onNewStatistics leaves them as they are when there
    // is no target; the table then has no rows.
    statistics_.clear();
    juce::TableHeaderComponent& header = table_.getHeader();
    header.removeAllColumns();
    // Each column at least as wide as its name.
    const auto width = [this](const juce::String& name, int atLeast) {
        return std::max(atLeast, AppLookAndFeel::tableHeaderColumnWidth(name, table_.getHeaderHeight()));
    };
    // The last two numbers are the narrowest width and the widest, where -1 means no limit.
    header.addColumn("Render pass name", COLUMN_NAME, width("Render pass name", 200), 30, -1);
    header.addColumn("Samples/px", COLUMN_SAMPLES, width("Samples/px", 100), 30, -1);
    header.addColumn("Export", COLUMN_EXPORT, width("Export", 50), 30, -1);
    onNewStatistics();
    if (target_ != nullptr) target_->addRenderConsumer(this);
}

RenderPassesTableModel::~RenderPassesTableModel() {
    if (target_ != nullptr) target_->removeRenderConsumer(this);
}

// Turns a table row into a pass id, or -1 for a row outside the current list. Painting and
// clicking both go through it, since the table can ask for rows beyond the last pass.
int RenderPassesTableModel::passOfRow(int row) const {
    if (row < 0 || row >= static_cast<int>(statistics_.renderPassCount)) return -1;
    return statistics_.renderPasses[row];
}

bool RenderPassesTableModel::isFlagged(RenderPassId id) const {
    // A lookup with find keeps this const and adds no entry; a pass without one counts as not
    // flagged.
    const auto found = exportFlags_.find(id);
    return found != exportFlags_.end() && found->second;
}

void RenderPassesTableModel::getSelectedRenderPasses(RenderPassIdSet& passes) const {
    // Only passes the current render still renders: a flag of a pass that left the list has no image.
    for (const auto& [id, flagged] : exportFlags_) {
        if (!flagged) continue;
        for (RenderPassId rendered : statistics_.renderPassList())
            if (rendered == id) {
                passes.add(id);
                break;
            }
    }
}

// Changes just the passes that already have an entry. A pass that starts later gets its entry in
// onNewStatistics, set to true, even after unselectAll.
void RenderPassesTableModel::selectAll() {
    for (auto& entry : exportFlags_) entry.second = true;
    refresh();
}

void RenderPassesTableModel::unselectAll() {
    for (auto& entry : exportFlags_) entry.second = false;
    refresh();
}

void RenderPassesTableModel::refresh() {
    // The repaint covers changed cells; updateContent makes the table ask for the number of rows
    // again.
    table_.repaint();
    table_.updateContent();
}

int RenderPassesTableModel::getNumRows() { return static_cast<int>(statistics_.renderPassCount); }

void RenderPassesTableModel::paintRowBackground(juce::Graphics& g, int, int width, int height, bool selected) {
    if (selected) getAppLookAndFeel().drawListRowBackground(g, width, height, true, nullptr);
}

void RenderPassesTableModel::paintCell(juce::Graphics& g, int row, int column, int width, int height, bool) {
    const int id = passOfRow(row);
    if (id < 0) return;
    const RenderPassId pass = static_cast<RenderPassId>(id);
    AppLookAndFeel& lf = getAppLookAndFeel();
    g.setFont(juce::Font(13.0f));
    g.setColour(lf.getTextColour());
    juce::String text;
    switch (column) {
        case COLUMN_NAME: text = juce::String::fromUTF8(getRenderPassName(pass)); break;
        case COLUMN_SAMPLES: {
            char buffer[64];
            std::snprintf(buffer, sizeof(buffer), "%u/%u", statistics_.samplesPerPixel(pass),
                          statistics_.maxSamplesPerPixel(pass));
            text = buffer;
            // Finished is tested before started, so a pass that meets both shows lime. Orange is a
            // pass under way, red one that has not started.
            g.setColour(statistics_.finished(pass)  ? juce::Colours::lime
                        : statistics_.started(pass) ? juce::Colours::orange
                                                    : juce::Colours::red);
            break;
        }
        case COLUMN_EXPORT: {
            // The tick box appears once the pass has started; cellClicked uses the same test, so a
            // click on the blank cell does nothing.
            if (!statistics_.started(pass)) return;
            // emplace leaves an existing flag alone and adds false where there is none, so
            // painting does not change a choice already made.
            const bool flagged = exportFlags_.emplace(pass, false).first->second;
            // The box is 16 high and centred in the row: a row of 22 puts it at y 3.
            table_.getLookAndFeel().drawTickBox(g, table_, 3.0f, static_cast<float>((height - 16) / 2), 16.0f, 16.0f,
                                                 flagged, true, false, false);
            return;
        }
        default: logError("invalid columnId %d", column); return;
    }
    lf.drawCellText(g, text, {5, 0, width - 5, height}, juce::Justification::centredLeft);
}

void RenderPassesTableModel::cellClicked(int row, int column, const juce::MouseEvent&) {
    const int id = passOfRow(row);
    if (column != COLUMN_EXPORT || id < 0 || !statistics_.started(static_cast<RenderPassId>(id))) return;
    // A pass without an entry is created as false here and the next line turns it to true, so the
    // first click ticks it.
    bool& flag = exportFlags_[static_cast<RenderPassId>(id)];
    flag = !flag;
    table_.repaintRow(row);
}

// Copies the target's statistics and gives each started pass that is new to the map a true flag.
// Existing flags are kept: a pass the user unticked stays unticked through later statistics, and a
// pass that leaves the list and returns has its old flag.
void RenderPassesTableModel::onNewStatistics() {
    if (target_ != nullptr) statistics_ = target_->getRenderResultStatistics();
    for (RenderPassId id : statistics_.renderPassList())
        if (exportFlags_.find(id) == exportFlags_.end() && statistics_.started(id)) exportFlags_[id] = true;
    refresh();
}

}  // namespace Veltra
