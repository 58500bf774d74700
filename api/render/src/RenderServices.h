// How the render engine facade reaches what it drives: the application object's render target, device manager
// and material preview manager, the current project's settings node and the local preferences; and the
// attribute reads and writes of the settings it keeps in those nodes.
#pragma once

#include <cstdint>

#include "nodes/Attribute.h"
#include "nodes/ModelTypes.h"

// A trace line of the render engine facade, formatted only while the apiRender flag is on (ApiLogFlags.h and
// foundation/Log.h declare what it uses).
#define VELTRA_RENDER_TRACE(...)                                        \
    do {                                                                \
        if (apiRender != 0) logPrefixFmt("apiRender", __VA_ARGS__);     \
    } while (false)

namespace Veltra {

class CudaRenderDeviceManager;
class MaterialPreviewManager;
class Node;
class RenderDeviceManager;
class RenderTarget;

namespace renderservices {

// Null while the application has none.
RenderTarget* renderTarget();
// The application's device manager, and the same as the CUDA device manager that the device operations use.
RenderDeviceManager* renderDevices();
CudaRenderDeviceManager* deviceManager();
MaterialPreviewManager* previewManager();

// The current project's settings node and the local preferences node; the logged null node when missing.
Node& projectSettings();
Node& localPreferences();

// The node's attribute of the id, or null after the model's report of an invalid id.
Attribute* findAttribute(Node& node, AttributeId id);

// A typed write: nothing but the report when the node lacks the attribute; the node is marked dirty when the
// value changed. The caller evaluates the node.
void writeInt(Node& node, AttributeId id, int32_t value);
void writeFloat(Node& node, AttributeId id, float value);
void writeBool(Node& node, AttributeId id, bool value);
// A typed read: the null attribute's value (after the report) when the node lacks the attribute.
int32_t readInt(Node& node, AttributeId id);
float readFloat(Node& node, AttributeId id);
bool readBool(Node& node, AttributeId id);

// Evaluates the node after a write.
void evaluate(Node& node);

}  // namespace renderservices

}  // namespace Veltra
