// The scriptable window: update, layout, the modal run and the close.
#include "lua/gui/LuaWindow.h"

#include <algorithm>

#include "lua/gui/LuaGridLayout.h"
#include "lua/host/LuaComponentTypes.h"
#include "lua/host/LuaEnvironment.h"
#include "widgets/AppLookAndFeel.h"

namespace Veltra {

namespace {

// A script's size: negative counts as 0, then between the minimum and the largest client size.
int clientSize(int32_t requested, int minimum) {
    return std::clamp(std::max(0, static_cast<int>(requested)), minimum, LuaWindow::kMaxClientSize);
}

}  // namespace

LuaWindow::LuaWindow(LuaEnvironment* environment)
    : LuaComponentContainer(environment, new LuaWindowProperties()),
      juce::DialogWindow("", getAppLookAndFeel().getDialogBackgroundColour(), false, true),
      ownedContent_(std::make_unique<juce::Component>()),
      content_(ownedContent_.get()) {}

LuaWindow::~LuaWindow() {
    // The children's widgets and the grid layout belong to the script: they are only taken out of the content,
    // which goes with the dialog (or with this window before the first update).
    content_->removeAllChildren();
}

bool LuaWindow::update() {
    if (!LuaComponentContainer::update()) return false;
    setName(juce::String::fromUTF8(properties().property("text").value().toString()));
    const int minimum = getAppLookAndFeel().getMinWindowSize();
    centreAroundComponent(nullptr, clientSize(width(), minimum), clientSize(height(), minimum));
    if (ownedContent_ != nullptr) {
        setContentOwned(ownedContent_.release(), false);
    } else {
        setContentOwned(content_, false);
    }
    AppLookAndFeel::prepareWindow(*this, properties().property("resizable").value().toBool());
    layout();
    return true;
}

void LuaWindow::layout() {
    LuaGridLayout* grid = properties().property("gridLayout").value().toGridLayout();
    // Only a grid layout of the script is shown.
    gridLayout_ = grid != nullptr && environment() != nullptr && environment()->hasGridLayout(grid) ? grid : nullptr;
    if (gridLayout_ != nullptr) {
        content_->addAndMakeVisible(*gridLayout_);
        gridLayout_->setBounds(0, 0, getWidth(), getHeight());
    }
    for (LuaComponent* child : children()) {
        juce::Component* widget = child->asComponent();
        if (widget == nullptr) continue;
        content_->addAndMakeVisible(widget);
        widget->setBounds(child->x(), child->y(), std::max(0, static_cast<int>(child->width())),
                          std::max(0, static_cast<int>(child->height())));
    }
}

int32_t LuaWindow::runModal() {
    if (isVisible()) return 0;
    layout();
    // A loop the toolkit ends returns no values, never the reference of an earlier close.
    result_ = kNoValues;
    enterModalState(true, nullptr, false);
    if (environment() != nullptr) environment()->enterModalWindow([this] { close(kNoValues); });
    fireEvent(LuaEventType::WINDOW_SHOW);
    if (isCurrentlyModal(false)) runModalLoop();
    if (environment() != nullptr) environment()->leaveModalWindow();
    // Ended from outside: the window does not stay up once the script goes on.
    if (isVisible()) {
        setVisible(false);
        fireEvent(LuaEventType::WINDOW_CLOSE);
    }
    return result_;
}

void LuaWindow::close(int32_t result) {
    if (!isVisible()) return;
    exitModalState(result);
    result_ = result;
    setVisible(false);
    fireEvent(LuaEventType::WINDOW_CLOSE);
}

void LuaWindow::closeButtonPressed() { close(kNoValues); }

void LuaWindow::resized() {
    if (content_ == nullptr) return;
    content_->setBounds(0, 0, getWidth(), getHeight());
    if (gridLayout_ != nullptr) gridLayout_->setBounds(0, 0, getWidth(), getHeight());
}

}  // namespace Veltra
