// The record a script reads from a grid layout: its size and the column and row counts of its top-level grid,
// all read-only, made afresh from the grid layout at every read (0 without one: the documented prototype).
#pragma once

#include "lua/host/LuaProperties.h"

namespace Veltra {

class LuaGridLayout;

class LuaGridLayoutProperties : public LuaProperties {
public:
    explicit LuaGridLayoutProperties(const LuaGridLayout* layout);
};

}  // namespace Veltra
