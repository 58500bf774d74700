// Static descriptions of input pins: NodePinInfo with its typed parts (bool, float, int, enum, texture,
// transform, string), their builders and combining constructors, and the colours of the pin types.
//
// The field order and widths of NodePinInfo and its typed parts are part of the exported interface.
// Texts marked "referenced" are not copied: whoever builds the description keeps them alive.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "nodes/ModelTypes.h"

namespace Veltra {

// The ARGB colour of a pin type (also the colour of a node type by its output type); alpha 0.7.
uint32_t pinTypeColour(NodePinType type);

struct BoolPinInfo {
    BoolPinInfo() = default;
    explicit BoolPinInfo(bool value) : defaultValue(value) {}

    bool defaultValue = false;
};

// Float flags: bit 0 allowLog, bit 1 defaultLog and bit 2 aspectLock (both only with bit 0),
// bit 3 percentDisplay.
enum FloatPinFlags : uint32_t {
    FLOAT_PIN_ALLOW_LOG = 1,
    FLOAT_PIN_DEFAULT_LOG = 2,
    FLOAT_PIN_ASPECT_LOCK = 4,
    FLOAT_PIN_PERCENT = 8,
};

struct FloatPinComponent {
    const char* label = nullptr;  // referenced
    float minValue = 0.0f;
    float maxValue = 0.0f;
    float sliderMinValue = 0.0f;
    float sliderMaxValue = 0.0f;
    float step = 0.001f;
};

struct FloatPinInfo {
    uint8_t dimCount = 0;
    FloatPinComponent components[3];
    float defaultValue[3] = {0.0f, 0.0f, 0.0f};
    bool hasSlider = false;
    bool allowLog = false;
    bool defaultLog = false;
    bool percentDisplay = false;
    bool aspectLock = false;
    bool isColor = false;

    // Builders. The slider bounds are clamped into the value bounds and hasSlider follows the clamped pair.
    static FloatPinInfo initFloat(uint32_t flags, float value, float minValue, float maxValue, float sliderMin,
                                  float sliderMax, float step);
    static FloatPinInfo initFloat2(uint32_t flags, float x, float y, float minValue, float maxValue,
                                   float sliderMin, float sliderMax);
    static FloatPinInfo initFloat3(uint32_t flags, float x, float y, float z, float minValue, float maxValue,
                                   float sliderMin, float sliderMax);
    static FloatPinInfo initRotation(float x, float y, float z);
    static FloatPinInfo initColour(float red, float green, float blue);

    // One description that fits every part of the list.
    static FloatPinInfo combine(const std::vector<const FloatPinInfo*>& parts);
};

// Int flags: bit 0 allowLog, bit 1 defaultLog (only with bit 0).
enum IntPinFlags : uint32_t {
    INT_PIN_ALLOW_LOG = 1,
    INT_PIN_DEFAULT_LOG = 2,
};

struct IntPinComponent {
    const char* label = nullptr;  // referenced
    int32_t minValue = 0;
    int32_t maxValue = 0;
    int32_t sliderMinValue = 0;
    int32_t sliderMaxValue = 0;
    int32_t step = 1;
};

struct IntPinInfo {
    uint8_t dimCount = 0;
    IntPinComponent components[3];
    int32_t defaultValue[3] = {0, 0, 0};
    bool hasSlider = false;
    bool allowLog = false;
    bool defaultLog = false;
    bool isColor = false;

    static IntPinInfo initInt(int32_t value, int32_t minValue, int32_t maxValue, uint32_t flags, int32_t sliderMin,
                              int32_t sliderMax);
    static IntPinInfo initInt2(int32_t x, int32_t y, int32_t minValue, int32_t maxValue, uint32_t flags,
                               int32_t sliderMin, int32_t sliderMax);
    static IntPinInfo initInt3(int32_t x, int32_t y, int32_t z, int32_t minValue, int32_t maxValue, uint32_t flags,
                               int32_t sliderMin, int32_t sliderMax);
    // Separate bounds per component; hasSlider follows the width.
    static IntPinInfo initResolution(int32_t width, int32_t height, int32_t minWidth, int32_t minHeight,
                                     int32_t maxWidth, int32_t maxHeight, uint32_t flags, int32_t sliderMinWidth,
                                     int32_t sliderMinHeight, int32_t sliderMaxWidth, int32_t sliderMaxHeight);
    static IntPinInfo initColour(int32_t red, int32_t green, int32_t blue);

    static IntPinInfo combine(const std::vector<const IntPinInfo*>& parts);
};

struct EnumPinValue {
    int32_t value;
    const char* label;  // referenced; "Category|Sub-category|Name"
};

// A menu of enum entries, independent of the toolkit: sub-menus sorted by name, then the items in entry
// order. An item's id is its value plus 1 for values of 0 and more, the value itself when negative.
struct EnumMenu {
    struct Item {
        int32_t itemId;
        std::string text;
        bool operator==(const Item&) const = default;
    };
    struct SubMenu;

    std::vector<SubMenu> subMenus;
    std::vector<Item> items;
};

struct EnumMenu::SubMenu {
    std::string name;
    EnumMenu menu;
};

class EnumPinInfo {
public:
    EnumPinInfo() = default;
    // Logs "Duplicate enum %d" (the first position stays) and "Invalid default enum %d" (the first
    // entry's value becomes the default).
    EnumPinInfo(const EnumPinValue* values, uint32_t count, int32_t defaultValue);
    EnumPinInfo(const EnumPinInfo& other);
    EnumPinInfo& operator=(const EnumPinInfo& other);

    // The label's last part; an unknown value logs and gives the empty text.
    std::string_view valueLabel(int32_t value) const;
    // The position of a value, or -1.
    int32_t indexOf(int32_t value) const;
    EnumMenu createMenu() const;

    // The entries of the first part that every other part has with the same value and label.
    static EnumPinInfo combine(const std::vector<const EnumPinInfo*>& parts);

    const EnumPinValue* values = nullptr;
    uint32_t count = 0;
    int32_t defaultValue = 0;

private:
    void buildIndex(bool report);

    std::map<int32_t, uint32_t> index_;
    std::vector<EnumPinValue> ownValues_;  // only for combined infos; values then points here
};

struct TexturePinInfo {
    TexturePinInfo() = default;
    // A colour.
    TexturePinInfo(float red, float green, float blue);
    // A grey value as a colour.
    explicit TexturePinInfo(float grey);
    // A grey value, limited to 1 when bounded.
    TexturePinInfo(bool bounded, float grey);
    TexturePinInfo(const float (&colour)[3], bool isColour, bool bounded);

    float minValue = 0.0f;
    float maxValue = 0.0f;
    float sliderMinValue = 0.0f;
    float sliderMaxValue = 0.0f;
    float defaultValue[3] = {0.0f, 0.0f, 0.0f};
    bool isColor = false;
    bool isBounded = false;
};

struct TransformPinRange {
    double defaultValue;
    double minValue;
    double maxValue;
};

struct TransformPinInfo {
    explicit TransformPinInfo(uint8_t dims = 3) : dimCount(dims) {}

    static TransformPinInfo combine(const std::vector<const TransformPinInfo*>& parts);

    uint8_t dimCount;
    TransformPinRange scale{1.0, 0.001, 1000.0};
    TransformPinRange rotation{0.0, -360.0, 360.0};
    TransformPinRange translation{0.0, -1000.0, 1000.0};
};

// String flags: bit 1 file name, bit 2 new file (with bit 1, or with a file pattern).
enum StringPinFlags : uint32_t {
    STRING_PIN_FILE = 2,
    STRING_PIN_NEW_FILE = 4,
};

struct StringPinInfo {
    StringPinInfo() = default;
    StringPinInfo(const char* value, uint32_t flags);
    // A file name with a pattern ("*" when null).
    StringPinInfo(const char* value, uint32_t flags, const char* pattern);

    static StringPinInfo combine(const std::vector<const StringPinInfo*>& parts);

    const char* defaultValue = "";  // referenced
    const char* filePattern = "*";  // referenced
    uint8_t reserved = 0;           // holds its place in the exported layout
    bool isFile = false;
    bool newFile = false;
};

// The public fields of NodePinInfo, a standard-layout record of their own, so that code outside the model
// (the exported API) can see a description through its leading fields, which keep their order and types.
struct NodePinInfoFields {
    PinId id;
    NodePinType type;
    const char* name;         // own copy of the plain pin name
    const char* label;        // own copy
    const char* description;  // referenced
    const char* groupName;    // referenced; "" when none
    uint32_t colour;
    NodeType defaultNodeType;
    uint32_t minVersion;
    uint32_t endVersion;
    const BoolPinInfo* boolInfo = nullptr;
    const FloatPinInfo* floatInfo = nullptr;
    const IntPinInfo* intInfo = nullptr;
    const EnumPinInfo* enumInfo = nullptr;
    const TexturePinInfo* textureInfo = nullptr;
    const TransformPinInfo* transformInfo = nullptr;
    const StringPinInfo* stringInfo = nullptr;
};

class NodePinInfo : public NodePinInfoFields {
public:
    static constexpr uint32_t kNeverDropped = 0xFFFFFFFF;

    // General form: every typed part at its default; the reference is set for the value pin types.
    NodePinInfo(PinId id, NodePinType type, const char* label, const char* description, const char* groupName,
                NodeType defaultNodeType, uint32_t minVersion = 0, uint32_t endVersion = kNeverDropped);
    NodePinInfo(PinId id, const char* label, const char* description, const char* groupName,
                const BoolPinInfo& part, NodeType defaultNodeType, uint32_t minVersion = 0,
                uint32_t endVersion = kNeverDropped);
    NodePinInfo(PinId id, const char* label, const char* description, const char* groupName,
                const FloatPinInfo& part, NodeType defaultNodeType, uint32_t minVersion = 0,
                uint32_t endVersion = kNeverDropped);
    NodePinInfo(PinId id, const char* label, const char* description, const char* groupName,
                const IntPinInfo& part, NodeType defaultNodeType, uint32_t minVersion = 0,
                uint32_t endVersion = kNeverDropped);
    NodePinInfo(PinId id, const char* label, const char* description, const char* groupName,
                const EnumPinInfo& part, NodeType defaultNodeType, uint32_t minVersion = 0,
                uint32_t endVersion = kNeverDropped);
    NodePinInfo(PinId id, const char* label, const char* description, const char* groupName,
                const StringPinInfo& part, NodeType defaultNodeType, uint32_t minVersion = 0,
                uint32_t endVersion = kNeverDropped);
    // With createDefaultNode the default node type is NT_TEX_RGB for a colour, NT_TEX_FLOAT otherwise.
    NodePinInfo(PinId id, const char* label, const char* description, const char* groupName,
                const TexturePinInfo& part, bool createDefaultNode, uint32_t minVersion = 0,
                uint32_t endVersion = kNeverDropped);
    NodePinInfo(PinId id, const char* label, const char* description, const char* groupName,
                const TransformPinInfo& part, NodeType defaultNodeType, uint32_t minVersion = 0,
                uint32_t endVersion = kNeverDropped);

    NodePinInfo(const NodePinInfo& other);
    NodePinInfo& operator=(const NodePinInfo& other);
    ~NodePinInfo() = default;

    // minVersion <= version < endVersion.
    bool isValidIn(uint32_t version) const { return minVersion <= version && version < endVersion; }

private:
    friend struct PinInfoFallback;  // builds the fallback description, whose name is empty

    NodePinInfo(PinId id, NodePinType type, const char* label, const char* description, const char* groupName,
                NodeType defaultNodeType, uint32_t minVersion, uint32_t endVersion, int);
    void pointAtOwnData();

    BoolPinInfo boolPart_;
    FloatPinInfo floatPart_;
    IntPinInfo intPart_;
    EnumPinInfo enumPart_;
    TexturePinInfo texturePart_;
    TransformPinInfo transformPart_;
    StringPinInfo stringPart_;
    std::string nameText_;
    std::string labelText_;
};

}  // namespace Veltra
