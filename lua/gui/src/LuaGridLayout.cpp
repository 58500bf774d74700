// The scriptable grid layout component.
#include "lua/gui/LuaGridLayout.h"

namespace Veltra {

LuaGridLayout::LuaGridLayout() : gridLayout_(std::make_unique<GridLayout>(*this)) {}

LuaGridLayout::~LuaGridLayout() = default;

void LuaGridLayout::resized() { gridLayout_->update(); }

}  // namespace Veltra
