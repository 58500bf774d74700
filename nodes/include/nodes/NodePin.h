// NodePin: one input of a node. A pin owns one internal item (a node, or a graph whose output linker feeds
// it) or is connected to a source node owned elsewhere; the source keeps the pin among its destinations.
// DynamicNodePin is a pin added at run time with a name of its own.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/FileName.h"
#include "foundation/VectorTypes.h"
#include "nodes/NodeItem.h"
#include "nodes/NodePinInfo.h"

namespace juce {
class File;
class String;
}  // namespace juce

namespace Veltra {

class NodePin : public NodeItemOwner {
public:
    // Flag bits.
    static constexpr uint8_t kChanged = 1;
    static constexpr uint8_t kLogarithmic = 2;
    static constexpr uint8_t kPercentage = 4;
    static constexpr uint8_t kAspectLockSet = 8;
    static constexpr uint8_t kAspectLockOn = 16;

    // A static pin of node; createDefault makes its initial input.
    NodePin(const NodePinInfo& info, Node& node, bool createDefault);
    // A dynamic pin named nameText (which must outlive the construction).
    NodePin(const NodePinInfo& info, Node& node, const char* nameText, bool createDefault);
    // Takes over oldPin's node, input and flags, for a static pin array rebuilt for another version.
    NodePin(const NodePinInfo& info, NodePin& oldPin);
    // The fallback pin: its node is the NullNode.
    explicit NodePin(const NodePinInfo& info);

    Node* createNode(NodeType type, int level, const std::string& name, bool recordUndo, bool configurePins,
                     Vec2<float> position) override;
    NodeGraph* createGraph(NodeGraphType type, int level, const std::string& name, bool recordUndo,
                           Vec2<float> position) override;
    NodeItem* copyItem(NodeItem* item, int level, CopyMap* copyMap, bool keepIds) override;
    bool canOwn(const NodeItem* item) const override;
    void deleteItem(NodeItem* item, bool notifyUpdate) override;
    Node* replaceByNode(NodeItem* item, NodeType type, bool notify, bool recordUndo, bool configurePins) override;
    NodeGraph* replaceByGraph(NodeItem* item, NodeGraphType type, bool notify, bool recordUndo) override;
    virtual ~NodePin();

    const NodePinInfo& info() const { return *info_; }
    NodePinType type() const { return info_->type; }
    PinId id() const { return info_->id; }
    Node& node() const { return *node_; }
    NodeItem* ownedItem() const { return ownedItem_; }
    Node* source() const { return source_; }
    bool isDynamic() const { return isDynamic_; }
    const char* name() const { return name_; }
    const char* label() const;
    bool changed() const { return (flags_ & kChanged) != 0; }
    bool logarithmic() const { return (flags_ & kLogarithmic) != 0; }
    bool percentage() const { return (flags_ & kPercentage) != 0; }
    uint8_t flags() const { return flags_; }

    // The index in the node: static pins by id, dynamic pins after them by name; 0 when not found.
    uint32_t index() const;
    // The first non-linker node behind the pin, following linkers through their first pin.
    Node* inputNode() const;
    // Sets the changed flag when the node's type evaluates pins; true when the caller should evaluate.
    bool markChanged();
    void setLogarithmic(bool on);
    void setPercentage(bool on);
    // 2 when never set, else 1 locked or 0 unlocked.
    int aspectLockState() const;
    void setAspectLockState(int state);
    void useNodeNameAsLabel() { labelFollowsNode_ = true; }

    NodeItem* createDefaultInput(int level);
    void copyInputFrom(const NodePin* other, int level);
    // Forgets the source without touching its destinations (the source is being deleted).
    void clearSource(bool update);
    // Leaves the source without events or evaluation.
    void disconnectQuietly();

    bool canConnectTo(const NodeItem* item, bool checkCycles) const;
    bool wouldCreateCycle(const NodeItem* item) const;
    // Connects to item, or with null drops the input; level 3 evaluates the node, 4 also notifies.
    void connectTo(NodeItem* item, int level);

    // Typed values of the node behind the pin (linkers skipped): reads clamp to the pin's limits and give the
    // default when nothing feeds the pin; writes clamp, record the old value for undo when asked and evaluate
    // unless level is 0. The wrong pin type is logged.
    bool getBool() const;
    float getFloat() const;
    Vec2<float> getFloat2() const;
    Vec3<float> getFloat3() const;
    int32_t getInt() const;
    Vec2<int> getInt2() const;
    Vec3<int> getInt3() const;
    Matrix<float> getMatrix() const;
    // Valid while the attribute is unchanged.
    const char* getString() const;
    std::string getStdString() const;
    FileName getFileName() const;
    juce::String getJuceString() const;
    bool isDefaultValue() const;

    void setBool(bool value, int level, bool recordUndo);
    void setFloat(float value, int level, bool recordUndo);
    void setFloat2(Vec2<float> value, int level, bool recordUndo);
    void setFloat3(Vec3<float> value, int level, bool recordUndo);
    void setInt(int32_t value, int level, bool recordUndo);
    void setInt2(Vec2<int> value, int level, bool recordUndo);
    void setInt3(Vec3<int> value, int level, bool recordUndo);
    void setMatrix(const Matrix<float>& value, int level, bool recordUndo);
    void setString(const char* value, int level, bool recordUndo);
    void setStdString(const std::string& value, int level, bool recordUndo);
    void setFileName(const FileName& value, int level, bool recordUndo);
    void setJuceFile(const juce::File& value, int level, bool recordUndo);

    // Ordering key within the node: static pins by position, then dynamic pins by position.
    uint32_t orderPosition() const { return position_; }

protected:
    // Deletes the owned item (announced) or leaves the source; nothing is left to release afterwards.
    void releaseInput();
    void setNameText(const char* text) { name_ = label_ = text; }
    // Forgets the owned item and the source without deleting or detaching anything.
    void forgetInput() {
        ownedItem_ = nullptr;
        source_ = nullptr;
    }

private:
    friend class Node;

    void createInitialInput();
    // Sets the being-deleted flag, clears both fields, announces and deletes the owned item.
    void dropOwnedItem();
    void leaveSource();
    void joinSource(Node* source);
    void evaluateForLevel(int level);
    const NodeItemOwner* effectiveOwnerOfNode() const;

    const NodePinInfo* info_;
    Node* node_;
    NodeItem* ownedItem_ = nullptr;
    Node* source_ = nullptr;
    bool isDynamic_;
    bool labelFollowsNode_ = false;
    uint8_t flags_ = 0;
    uint32_t position_ = 0;
    const char* name_;
    const char* label_;
};

class DynamicNodePin : public NodePin {
public:
    DynamicNodePin(const NodePinInfo& info, const std::string& pinName, Node& node, bool createDefault);
    // Releases the input while the name is still there for the observers of the deletion.
    ~DynamicNodePin() override;

    const std::string& ownName() const { return ownName_; }
    // Renames the pin (the node keeps its name index).
    void rename(const std::string& name);

private:
    std::string ownName_;
};

}  // namespace Veltra
