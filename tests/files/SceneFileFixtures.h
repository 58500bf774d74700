// Fixture item types for the scene document tests (registered for the whole test program) and a scene with
// the node model's services, plus helpers to write and read documents.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "ServiceDoubles.h"
#include "files/VlsReader.h"
#include "files/VlsWriter.h"
#include "nodes/ChangeManager.h"
#include "nodes/NodeGraph.h"
#include "nodes/NodePin.h"

namespace Veltra::scenefixtures {

// A float value, the default input of float pins.
inline const AttributeInfo kValueAttributes[] = {
    {A_VALUE, "The value", 0.0f, 0, kEndVersionNever},
};

// A holder of a float pin with a value node by default, a second float pin, a float3 array, a name text, a
// file with its package, and dynamic float pins made while loading.
inline const NodePinInfo kHolderPins[] = {
    {P_AMOUNT, "Amount", "", "", FloatPinInfo::initFloat(0, 0.5f, 0, 1, 0, 1, 0.01f), NT_FLOAT},
    {P_DIFFUSE, "Diffuse", "", "", FloatPinInfo::initFloat(0, 0, 0, 1, 0, 1, 0.01f), NT_UNKNOWN},
};
inline const AttributeInfo kHolderAttributes[] = {
    {A_POSITIONS, AT_FLOAT3, true, "Points", 0, kEndVersionNever},
    {A_SCALE, "Scale", 1.0f, 0, kEndVersionNever},
    {A_FILENAME, "File", static_cast<uint32_t>(A_PACKAGE), 0, kEndVersionNever, false},
    {A_PACKAGE, "Package", 0u, 0, kEndVersionNever, false},
};

class HolderNode : public Node {
public:
    using Node::Node;
    NodePin* addDynamicPinForLoading(NodePinType type, const std::string& name) override {
        if (type != PT_FLOAT) return nullptr;
        return addDynamicPin(kHolderPins[1], name, false, false);
    }
};

template <typename T>
NodeItem* make(const NodeInfo& info, NodeItemOwner* owner, const char* name, bool, bool configurePins,
               Vec2<float> position) {
    return new T(info, owner, name != nullptr ? name : "", configurePins, position);
}

inline const NodePinInfo kLinkerPins[] = {
    {P_INPUT, PT_FLOAT, "Input", "The linked value", "", NT_UNKNOWN},
};

inline const NodeInfo kFloatInfo(NT_FLOAT, PT_FLOAT, "|Fixtures|Float", "Float", 1, 0, make<Node>, nullptr, 0,
                                 kValueAttributes, 1);
inline const NodeInfo kHolderInfo(NT_MAT_MIX, PT_FLOAT, "|Fixtures|Holder", "Holder", 1, 0, make<HolderNode>,
                                  kHolderPins, 2, kHolderAttributes, 4);
inline const NodeInfo kOutFloatInfo(NT_OUT_FLOAT, PT_FLOAT, "|Fixtures|Float output", "Float output", 1,
                                    NODE_OUTPUT_LINKER, make<LinkerNode>, kLinkerPins, 1, nullptr, 0);

class SceneFileTest : public ::testing::Test {
protected:
    ChangeManager changes;
    testdoubles::RecordingProjectManager projects;
    testdoubles::RecordingUndoHistory undoHistory;
    testdoubles::ScopedServices services{&changes, &projects, nullptr, &undoHistory};
    RootNodeGraph root{standardGraphInfo(), "Scene", kCurrentSceneVersion};

    Node* add(NodeType type, const std::string& name = "", bool configurePins = false, NodeGraph* graph = nullptr,
              Vec2<float> position = {0, 0}) {
        return (graph != nullptr ? graph : &root)->createNode(type, 0, name, false, configurePins, position);
    }

    static std::string write(RootNodeGraph& graph, const FileName& folder = FileName(), bool relative = false,
                             const RefPtr<Package>& package = nullptr, RenameRecord* record = nullptr) {
        std::ostringstream out;
        VlsWriter writer(graph, out, folder, relative, package, record);
        return out.str();
    }

    struct ReadResult {
        int32_t status;
        std::string error;
        uint32_t version;
    };
    static ReadResult read(const std::string& text, RootNodeGraph& graph, const FileName& basePath = FileName(),
                           AssetResolveCallback callback = nullptr, void* userData = nullptr,
                           const RefPtr<Package>& package = nullptr) {
        uint32_t version = 0;
        VlsReader reader(text.data(), text.size(), basePath, graph, version, package, callback, userData);
        return {reader.status(), reader.errorText(), version};
    }
};

// The document frame around the content of one root graph element of id 1.
inline std::string document(const std::string& graphContent, const char* graphAttributes = "") {
    return std::string("<?xml version='1.0' encoding='utf-8'?>\n<VLS2 version='3040000'>\n <graph id='1' type='1'") +
           graphAttributes + ">\n" + graphContent + " </graph>\n</VLS2>\n";
}

}  // namespace Veltra::scenefixtures
