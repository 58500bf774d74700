// The enumerations of the Lua API, registered by the catalogue in its order: each call adds its
// enumerations with their descriptions and values to the registry.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Veltra {

class LuaApiRegistry;

// Module "veltra": attributeId, attributeType, graphType, nodeType, pinId and pinType, then their values,
// taken from the node model's own name tables.
void addMirroredEnumerations(LuaApiRegistry& registry);
// Module "veltra": the other enumerations, animationType to eventType, each followed by its values.
void addVeltraEnumerations(LuaApiRegistry& registry);
// Module "gui": componentType and eventType.
void addGuiComponentEnumerations(LuaApiRegistry& registry);
// Module "gui": dialogType and dialogIcon.
void addGuiDialogEnumerations(LuaApiRegistry& registry);
// Module "veltra": channels, registered with the image module.
void addImageEnumerations(LuaApiRegistry& registry);
// Module "matrix": rotationOrder.
void addMatrixEnumerations(LuaApiRegistry& registry);

}  // namespace Veltra
