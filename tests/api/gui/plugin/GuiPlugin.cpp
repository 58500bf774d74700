// The GUI test plug-in: a window with a grid of a label, a button, a numeric box and a table, built through the
// exported GUI classes only; the button's callback writes into the label.
#include "GuiCalls.h"
#include "PluginChecks.h"
#include "veltra/ApiTable.h"

using namespace Veltra;

namespace {

// Keeps the handles of one window and its controls in the file-wide ui, which the button's
// callback and the accessors share. The host gets at the functions through a table of pointers
// returned by the exported function. buildWindow has to run before labelText and destroyWindow,
// since both follow the stored pointers.
struct PluginWindow {
    ApiWindow* window = nullptr;
    ApiGridLayout* grid = nullptr;
    ApiLabel* label = nullptr;
    ApiTextButton* button = nullptr;
    ApiNumericBox* numeric = nullptr;
    ApiTable* table = nullptr;
    int clicks = 0;
} ui;

const char* const kColumns[] = {"Name", "Value"};

void buttonClicked(ApiTextButton&, void* userData) {
    auto* state = static_cast<PluginWindow*>(userData);
    ++state->clicks;
    // The first press writes "clicked once", later ones "clicked again", until destroyWindow
    // resets the count.
    state->label->setText(state->clicks == 1 ? "clicked once" : "clicked again", false);
}

int32_t rowCount(void*) { return 3; }

const char* cellText(int32_t row, int32_t column, void*) {
    static const char* const cells[3][2] = {{"alpha", "1"}, {"beta", "2"}, {"gamma", "3"}};
    // Row 1, column 0 gives "beta"; a cell outside the 3 x 2 table gives null instead of reading
    // past the array.
    return row >= 0 && row < 3 && column >= 0 && column < 2 ? cells[row][column] : nullptr;
}

ApiWindow* buildWindow() {
    ui.window = ApiWindow::create("Plug-in window", nullptr, nullptr);
    ui.grid = ApiGridLayout::create();
    ui.label = ApiLabel::create("not clicked yet");
    // ui has static storage, so the callback's pointer stays valid as long as the button exists.
    ui.button = ApiTextButton::create("Press", buttonClicked, &ui);
    ui.numeric = ApiNumericBox::create(0.5, nullptr, nullptr);
    ui.table = ApiTable::create(kColumns, 2, true, rowCount, cellText, nullptr, nullptr);
    ui.table->setSize(200, 120);
    ui.grid->startSetup(-1, -1, -1, -1);
    ui.grid->add(*ui.label, 0, 0);
    ui.grid->add(*ui.button, 1, 0);
    ui.grid->add(*ui.numeric, 0, 1);
    ui.grid->addSpan(*ui.table, 0, 2, 1, 2);
    ui.grid->endSetup();
    ui.window->addContentComponent(*ui.grid);
    ui.window->show();
    return ui.window;
}

ApiTextButton* button() { return ui.button; }

ApiGridLayout* grid() { return ui.grid; }

const char* labelText() { return ui.label->text(); }

void destroyWindow() {
    // The window goes before its content, and the grid after the controls it holds.
    ui.window->destroy();
    ui.table->destroy();
    ui.numeric->destroy();
    ui.button->destroy();
    ui.label->destroy();
    ui.grid->destroy();
    ui = PluginWindow{};
}

const GuiCalls guiCalls{buildWindow, button, grid, labelText, destroyWindow};

}  // namespace

VELTRA_PLUGIN_EXPORT const GuiCalls* veltraTestGuiCalls() { return &guiCalls; }
