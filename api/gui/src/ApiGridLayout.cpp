// The grid layout facade: a component that owns the application's nested grid engine, makes the placed
// components its visible children and lays them out again whenever it is resized. A call naming a cell beyond
// the grid's bound is refused with an error line before anything changes.
#include <initializer_list>

#include "GuiFacade.h"
#include "foundation/Log.h"
#include "widgets/GridLayout.h"

namespace Veltra {

class ApiGridLayoutInternal : public juce::Component {
public:
    ApiGridLayoutInternal() : layout_(*this) {}

    GridLayout& layout() { return layout_; }
    void resized() override { layout_.update(); }

private:
    GridLayout layout_;
};

namespace {

ApiGridLayoutInternal& gridOf(const ApiGridLayout* facade) { return *apigui::implOf<ApiGridLayoutInternal>(facade); }
GridLayout& layoutOf(const ApiGridLayout* facade) { return gridOf(facade).layout(); }

// Whether every index names a cell the grid may have; logs the refusal otherwise.
bool admitCells(std::initializer_list<uint32_t> indices) {
    for (uint32_t index : indices) {
        if (GridLayout::isCellIndex(index)) continue;
        logError("invalid grid cell index %u: cells run from 0 to %u", index, GridLayout::kMaxLines - 1);
        return false;
    }
    return true;
}

}  // namespace

ApiGridLayout::ApiGridLayout() = default;

ApiGridLayout* ApiGridLayout::create() { return apigui::facadeOf<ApiGridLayout>(new ApiGridLayoutInternal()); }

void ApiGridLayout::destroy() {
    ApiGridLayout* self = this;
    if (self == nullptr) return;
    delete &gridOf(self);
}

void ApiGridLayout::startSetup(int borderX, int borderY, int paddingX, int paddingY) {
    layoutOf(this).startSetup(borderX, borderY, paddingX, paddingY);
}

void ApiGridLayout::add(ApiGuiComponent& component, uint32_t cellX, uint32_t cellY) {
    if (!admitCells({cellX, cellY})) return;
    juce::Component* child = apigui::componentOf(&component);
    gridOf(this).addAndMakeVisible(child);
    layoutOf(this).add(*child, cellX, cellY);
}

void ApiGridLayout::addSpan(ApiGuiComponent& component, uint32_t minCellX, uint32_t minCellY, uint32_t maxCellX,
                            uint32_t maxCellY) {
    if (!admitCells({minCellX, minCellY, maxCellX, maxCellY})) return;
    juce::Component* child = apigui::componentOf(&component);
    gridOf(this).addAndMakeVisible(child);
    layoutOf(this).addSpan(*child, minCellX, minCellY, maxCellX, maxCellY);
}

void ApiGridLayout::addEmpty(uint32_t cellX, uint32_t cellY) {
    if (admitCells({cellX, cellY})) layoutOf(this).addEmpty(cellX, cellY);
}

void ApiGridLayout::setStartSize(uint32_t cellX, uint32_t cellY, int width, int height) {
    if (admitCells({cellX, cellY})) layoutOf(this).setStartSize(cellX, cellY, width, height);
}

void ApiGridLayout::setRowElasticity(uint32_t rowIx, float elasticity) {
    if (admitCells({rowIx})) layoutOf(this).setRowElasticity(rowIx, elasticity);
}

void ApiGridLayout::setColElasticity(uint32_t colIx, float elasticity) {
    if (admitCells({colIx})) layoutOf(this).setColElasticity(colIx, elasticity);
}

void ApiGridLayout::setElasticityForAllRows(float elasticity) { layoutOf(this).setElasticityForAllRows(elasticity); }

void ApiGridLayout::setElasticityForAllCols(float elasticity) { layoutOf(this).setElasticityForAllCols(elasticity); }

void ApiGridLayout::startNestedGrid(uint32_t minCellX, uint32_t minCellY, uint32_t maxCellX, uint32_t maxCellY,
                                    int borderX, int borderY, int paddingX, int paddingY) {
    if (!admitCells({minCellX, minCellY, maxCellX, maxCellY})) return;
    layoutOf(this).startNestedGrid(minCellX, minCellY, maxCellX, maxCellY, borderX, borderY, paddingX, paddingY);
}

void ApiGridLayout::endNestedGrid() { layoutOf(this).endNestedGrid(); }

void ApiGridLayout::endSetup() {
    GridLayout& layout = layoutOf(this);
    layout.endSetup();
    // Also after a refused end: the totals of the last layout.
    gridOf(this).setSize(layout.width(), layout.height());
}

int ApiGridLayout::width() const { return layoutOf(this).width(); }

int ApiGridLayout::height() const { return layoutOf(this).height(); }

}  // namespace Veltra
