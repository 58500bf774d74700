// The three render job templates of the item menu: a render job graph running one of the built-in render
// job scripts of the resource data file (batch rendering, daylight animation, turntable animation).
#pragma once

#include <cstdint>

#include "foundation/VectorTypes.h"

namespace Veltra {

class NodeItem;
class NodeItemOwner;

// The resource records holding the built-in render job scripts.
inline constexpr uint32_t kBatchRenderJobScriptRecord = 159;
inline constexpr uint32_t kDaylightAnimRenderJobScriptRecord = 161;
inline constexpr uint32_t kTurntableAnimRenderJobScriptRecord = 169;

// Each makes a render job graph in place of the item (or, without one, in the owner with the name and
// position), records the script change for undo while recording, sets its script, evaluates it (which
// initialises the script) and notifies the update observers when asked. Null, with a logged error and no
// graph made, when the script's record is missing.
NodeItem* createBatchRenderJobGraph(NodeItem* itemToReplace, NodeItemOwner* owner, bool notify, const char* name,
                                    bool recordUndo, Vec2<float> position);
NodeItem* createDaylightAnimRenderJobGraph(NodeItem* itemToReplace, NodeItemOwner* owner, bool notify,
                                           const char* name, bool recordUndo, Vec2<float> position);
NodeItem* createTurntableAnimRenderJobGraph(NodeItem* itemToReplace, NodeItemOwner* owner, bool notify,
                                            const char* name, bool recordUndo, Vec2<float> position);

// Registers the three under "|Render job|..." in the item registry (icon 104).
void registerRenderJobTemplates();

}  // namespace Veltra
