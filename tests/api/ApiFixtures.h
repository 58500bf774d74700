// What the API tests share: the plug-in's table of ApiItem calls, the conversion of the host's items into
// handles, and a scene of the node model's fixture types with a node type of plain float and int values.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ApiHandles.h"
#include "ApiLogFlags.h"
#include "ItemCalls.h"
#include "NodeFixtures.h"
#include "PluginLibrary.h"

namespace Veltra::apitest {

// The calls of the test plug-in; the test fails when the plug-in cannot be opened.
inline const ItemCalls& plugin() {
    static const ItemCalls* calls = [] {
        const testsupport::PluginLibrary& library = testsupport::testPlugin();
        EXPECT_TRUE(library.isOpen()) << library.error();
        auto* table = library.function<const ItemCalls*()>("veltraTestItemCalls");
        return table != nullptr ? table() : nullptr;
    }();
    if (calls == nullptr) {
        ADD_FAILURE() << "the test plug-in gives no ItemCalls table";
        std::abort();
    }
    return *calls;
}

inline ApiItem* handle(NodeItem* item) { return apiHandle(item); }

// Switches apiNodeSystem for one scope.
class ScopedApiNodeSystem {
public:
    explicit ScopedApiNodeSystem(bool on) : saved_(apiNodeSystem) { apiNodeSystem = on ? 1 : 0; }
    ~ScopedApiNodeSystem() { apiNodeSystem = saved_; }
    ScopedApiNodeSystem(const ScopedApiNodeSystem&) = delete;
    ScopedApiNodeSystem& operator=(const ScopedApiNodeSystem&) = delete;

private:
    int saved_;
};

// A node of a float and an int value.
inline const AttributeInfo kNumberAttributes[] = {
    {A_SCALE, "A float value", 1.0f, 0, kEndVersionNever},
    {A_PIN_COUNT, "An int value", 3, 0, kEndVersionNever},
};
inline const NodeInfo kNumbersInfo(NT_TEX_FLOAT, PT_FLOAT, "|Fixtures|Numbers", "Numbers", 1, 0,
                                   fixtures::make<fixtures::ValueNode>, nullptr, 0, kNumberAttributes, 2);

class ApiSceneTest : public fixtures::SceneTest {
protected:
    const ItemCalls& api = plugin();

    Node* node(NodeType type, const std::string& name, NodeGraph* graph = nullptr, float x = 0,
               bool configurePins = false) {
        return add(type, name, configurePins, graph, x);
    }
    NodeGraph* graph(const std::string& name, NodeGraph* owner = nullptr) {
        return (owner != nullptr ? owner : &root)->createGraph(GT_STANDARD, 0, name, false, {0, 0});
    }
    static void connect(Node* node, PinId pin, NodeItem* source) { node->pin(pin)->connectTo(source, 0); }

    // The items in ascending id, as the API orders sets.
    static std::vector<ApiItem*> inIdOrder(std::vector<NodeItem*> items) {
        std::sort(items.begin(), items.end(), [](NodeItem* a, NodeItem* b) { return a->id() < b->id(); });
        std::vector<ApiItem*> handles;
        for (NodeItem* item : items) handles.push_back(handle(item));
        return handles;
    }
};

}  // namespace Veltra::apitest
