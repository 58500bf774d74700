/*
 * Builds the descriptions of pins: value ranges, sliders, defaults, labels and menus, one info
 * type for each kind of value. The init functions cut slider ranges to the value range and decide
 * whether a slider makes sense. The combine functions merge several infos of one kind into one
 * that suits them all, giving up what the parts disagree on. NodePinInfo holds a copy of one such
 * part together with pointers into itself, so construction, copying and assignment all have to end
 * in pointAtOwnData().
 */
#include "nodes/NodePinInfo.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "foundation/Color.h"
#include "foundation/Log.h"
#include "nodes/TypeRegistry.h"

namespace Veltra {

namespace {

// The extreme values stand for an open end: valid as limits, but no slider can span them.
constexpr float kFloatMax = std::numeric_limits<float>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

// Receives the channels of ColorF::toJuceColour without needing the toolkit's graphics module.
struct Argb {
    // The arguments come as red, green, blue, alpha, but alpha goes into the top byte: 255, 128,
    // 0, 255 gives 0xFFFF8000. The casts come before the shifts because a plain uint8_t is
    // promoted to a signed int, which cannot hold 255 shifted by 24.
    Argb(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
        : value((uint32_t(a) << 24) | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b)) {}
    uint32_t value;
};

// Null and empty text count as equal, and strcmp is never given a null pointer.
bool sameText(const char* a, const char* b) {
    return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

// A slider needs two real ends in rising order: 0 to 1 qualifies, while 0 to kFloatMax or 1 to 1
// does not.
bool floatSliderUsable(float lo, float hi) { return lo < hi && lo > -kFloatMax && hi < kFloatMax; }
bool intSliderUsable(int32_t lo, int32_t hi) { return lo != kIntMin && lo < hi && hi != kIntMax; }

// Also the neutral labels that a merge falls back on when its parts disagree.
const char* const kXyz[3] = {"X", "Y", "Z"};
const char* const kRgb[3] = {"R", "G", "B"};

template <typename Component, typename T>
void setComponent(Component& c, const char* label, T minValue, T maxValue, T sliderMin, T sliderMax, T step) {
    c.label = label;
    c.minValue = minValue;
    c.maxValue = maxValue;
    // The slider never reaches beyond the value range: limits 0 to 10 with a slider of -5 to 100
    // give 0 to 10. A slider that lies wholly outside, such as 20 to 30, ends up reversed as 20 to
    // 10, which the usable checks then reject.
    c.sliderMinValue = std::max(sliderMin, minValue);
    c.sliderMaxValue = std::min(sliderMax, maxValue);
    c.step = step;
}

void applyFloatFlags(FloatPinInfo& info, uint32_t flags) {
    info.allowLog = (flags & FLOAT_PIN_ALLOW_LOG) != 0;
    // The default counts only where a logarithmic display is allowed, matching what
    // NodePin::setLogarithmic() accepts later.
    info.defaultLog = info.allowLog && (flags & FLOAT_PIN_DEFAULT_LOG) != 0;
    info.aspectLock = info.allowLog && (flags & FLOAT_PIN_ASPECT_LOCK) != 0;
    info.percentDisplay = (flags & FLOAT_PIN_PERCENT) != 0;
}

void applyIntFlags(IntPinInfo& info, uint32_t flags) {
    info.allowLog = (flags & INT_PIN_ALLOW_LOG) != 0;
    info.defaultLog = info.allowLog && (flags & INT_PIN_DEFAULT_LOG) != 0;
}

// dims is the number of entries in values and at most 3, the number of labels there are.
FloatPinInfo floatVector(uint32_t flags, uint8_t dims, const float* values, float minValue, float maxValue,
                         float sliderMin, float sliderMax) {
    FloatPinInfo info;
    info.dimCount = dims;
    for (uint8_t i = 0; i < dims; ++i) {
        setComponent(info.components[i], kXyz[i], minValue, maxValue, sliderMin, sliderMax, 0.001f);
        info.defaultValue[i] = values[i];
    }
    // All components were given the same limits, so the first one speaks for the rest.
    info.hasSlider = floatSliderUsable(info.components[0].sliderMinValue, info.components[0].sliderMaxValue);
    applyFloatFlags(info, flags);
    return info;
}

IntPinInfo intVector(uint32_t flags, uint8_t dims, const int32_t* values, int32_t minValue, int32_t maxValue,
                     int32_t sliderMin, int32_t sliderMax) {
    IntPinInfo info;
    info.dimCount = dims;
    for (uint8_t i = 0; i < dims; ++i) {
        // A single value needs no axis letter; two or three are told apart by X, Y and Z.
        setComponent(info.components[i], dims == 1 ? "" : kXyz[i], minValue, maxValue, sliderMin, sliderMax, 1);
        info.defaultValue[i] = values[i];
    }
    info.hasSlider = intSliderUsable(info.components[0].sliderMinValue, info.components[0].sliderMaxValue);
    applyIntFlags(info, flags);
    return info;
}

// Steps 1 and 4 of the merge, shared by floats and ints; the flags are merged by the callers.
template <typename Info, typename T>
bool combineComponents(Info& result, const std::vector<const Info*>& parts, T lowest, T highest, T clearStep,
                       bool (*usable)(T, T)) {
    // The callers pass result with three fully open components, so the first part narrows them to
    // its own limits. Their starting count of 3 is dropped here, or it would always win the
    // maximum.
    result.dimCount = 0;
    bool labelSeen[3] = {false, false, false};
    // One flag serves all components: a single mismatch relabels the whole vector, which avoids
    // mixtures such as "Width" beside "Y".
    bool labelsDiffer = false;
    for (const Info* part : parts) {
        result.dimCount = std::max(result.dimCount, part->dimCount);
        for (uint8_t c = 0; c < std::min<uint8_t>(part->dimCount, 3); ++c) {
            auto& r = result.components[c];
            const auto& p = part->components[c];
            // Ranges are intersected, so a merged value suits each part: 0 to 10 and 5 to 20 give
            // 5 to 10.
            r.minValue = std::max(r.minValue, p.minValue);
            r.maxValue = std::min(r.maxValue, p.maxValue);
            r.sliderMinValue = std::max(r.sliderMinValue, p.sliderMinValue);
            r.sliderMaxValue = std::min(r.sliderMaxValue, p.sliderMaxValue);
            // Steps are not compared; the last part that has this component decides.
            r.step = p.step;
            if (!labelSeen[c]) {
                r.label = p.label;
                labelSeen[c] = true;
            } else if (!sameText(r.label, p.label)) {
                labelsDiffer = true;
            }
        }
    }
    result.dimCount = std::min<uint8_t>(result.dimCount, 3);
    bool sliderKept = true;
    // Without any dimension there is nothing to tidy, and the components stay as the caller set
    // them.
    if (result.dimCount == 0) return sliderKept;
    for (uint8_t c = 0; c < 3; ++c) {
        auto& r = result.components[c];
        // Components past the merged size still hold the caller's open range and are reset. With
        // two dimensions that is the third one.
        if (c >= result.dimCount) {
            r = {};
            r.step = clearStep;
            continue;
        }
        // The parts have no common range: 0 to 1 and 2 to 3 give 2 to 1. Ranges that only touch,
        // such as 0 to 1 and 1 to 2, count as empty too. The limits open up fully and the slider
        // is given up.
        if (r.minValue >= r.maxValue) {
            r.minValue = lowest;
            r.maxValue = highest;
            sliderKept = false;
        }
        // One unusable component costs the whole vector its slider, as hasSlider covers all of
        // them.
        if (!usable(r.sliderMinValue, r.sliderMaxValue)) sliderKept = false;
        if (labelsDiffer) r.label = kXyz[c];
    }
    return sliderKept;
}

}  // namespace

uint32_t pinTypeColour(NodePinType type) {
    // Types without a case of their own stay white; the alpha of 0.7 is the same for all.
    float r = 1.0f, g = 1.0f, b = 1.0f;
    switch (type) {
        case PT_BOOL: r = 0.87f, g = 0.662f, b = 0.831f; break;
        case PT_FLOAT: r = 0.5f, g = 0.7f, b = 0.9f; break;
        case PT_INT: r = 1.0f, g = 0.835f, b = 0.168f; break;
        case PT_TRANSFORM: r = 0.75f, g = 0.87f, b = 1.0f; break;
        case PT_TEXTURE: r = 0.75f, g = 1.0f, b = 0.87f; break;
        case PT_MATERIAL: r = 1.0f, g = 0.95f, b = 0.74f; break;
        case PT_CAMERA: r = 0.5f, g = 1.0f, b = 1.0f; break;
        case PT_ENVIRONMENT: r = 0.5f, g = 0.5f, b = 1.0f; break;
        case PT_IMAGER: r = 0.5f, g = 1.0f, b = 0.5f; break;
        case PT_KERNEL: r = 1.0f, g = 0.8f, b = 0.5f; break;
        case PT_GEOMETRY: r = 1.0f, g = 0.74f, b = 0.95f; break;
        case PT_POSTPROCESSING: r = 1.0f, g = 0.3f, b = 1.0f; break;
        case PT_RENDERTARGET: r = 0.9f, g = 0.9f, b = 0.9f; break;
        case PT_RENDER_LAYER: r = 0.9f, g = 0.5f, b = 0.0f; break;
        default: break;
    }
    return ColorF{r, g, b, 0.7f}.toJuceColour<Argb>().value;
}

// ---- FloatPinInfo

FloatPinInfo FloatPinInfo::initFloat(uint32_t flags, float value, float minValue, float maxValue, float sliderMin,
                                     float sliderMax, float step) {
    FloatPinInfo info;
    info.dimCount = 1;
    // The only float variant whose step the caller chooses.
    setComponent(info.components[0], "", minValue, maxValue, sliderMin, sliderMax, step);
    info.defaultValue[0] = value;
    info.hasSlider = floatSliderUsable(info.components[0].sliderMinValue, info.components[0].sliderMaxValue);
    applyFloatFlags(info, flags);
    return info;
}

FloatPinInfo FloatPinInfo::initFloat2(uint32_t flags, float x, float y, float minValue, float maxValue,
                                      float sliderMin, float sliderMax) {
    const float values[2] = {x, y};
    return floatVector(flags, 2, values, minValue, maxValue, sliderMin, sliderMax);
}

FloatPinInfo FloatPinInfo::initFloat3(uint32_t flags, float x, float y, float z, float minValue, float maxValue,
                                      float sliderMin, float sliderMax) {
    const float values[3] = {x, y, z};
    return floatVector(flags, 3, values, minValue, maxValue, sliderMin, sliderMax);
}

// Limits and step are fixed, one full turn either way in steps of 0.1. The range is known to be
// bounded, so hasSlider is set without the usual check.
FloatPinInfo FloatPinInfo::initRotation(float x, float y, float z) {
    FloatPinInfo info;
    info.dimCount = 3;
    const float values[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        setComponent(info.components[i], kXyz[i], -360.0f, 360.0f, -360.0f, 360.0f, 0.1f);
        info.defaultValue[i] = values[i];
    }
    info.hasSlider = true;
    return info;
}

FloatPinInfo FloatPinInfo::initColour(float red, float green, float blue) {
    FloatPinInfo info;
    info.dimCount = 3;
    const float values[3] = {red, green, blue};
    for (int i = 0; i < 3; ++i) {
        // Float colours run from 0 to 1, unlike the 0 to 255 of IntPinInfo::initColour().
        setComponent(info.components[i], kRgb[i], 0.0f, 1.0f, 0.0f, 1.0f, 0.001f);
        info.defaultValue[i] = values[i];
    }
    info.hasSlider = true;
    info.isColor = true;
    return info;
}

// The result carries merged limits and flags only; defaultValue keeps what a new FloatPinInfo
// holds, whatever defaults the parts have.
FloatPinInfo FloatPinInfo::combine(const std::vector<const FloatPinInfo*>& parts) {
    FloatPinInfo result;
    result.dimCount = 3;
    // Starting from the widest range makes each intersection take over the part's own limits. With
    // no parts, this open three-component info is the answer.
    for (int c = 0; c < 3; ++c)
        setComponent(result.components[c], kXyz[c], -kFloatMax, kFloatMax, -kFloatMax, kFloatMax, 0.001f);
    if (parts.empty()) return result;

    // Display modes need the consent of all parts, so those flags start true and are and-ed.
    // Slider, aspect lock and colour are kept if a single part has them, so those start false.
    bool anySlider = false, allLog = true, allDefaultLog = true, allPercent = true;
    bool anyAspect = false, anyColour = false;
    for (const FloatPinInfo* p : parts) {
        anySlider |= p->hasSlider;
        allLog &= p->allowLog;
        allDefaultLog &= p->defaultLog;
        allPercent &= p->percentDisplay;
        anyAspect |= p->aspectLock;
        anyColour |= p->isColor;
    }
    const bool sliderKept = combineComponents<FloatPinInfo, float>(result, parts, -kFloatMax, kFloatMax, 0.001f,
                                                                   floatSliderUsable);
    result.hasSlider = anySlider;
    result.allowLog = allLog;
    result.defaultLog = allDefaultLog;
    result.percentDisplay = allPercent;
    result.aspectLock = anyAspect;
    result.isColor = anyColour;
    // Parts without dimensions leave no range to judge, so the merged flags are returned as they
    // are.
    if (result.dimCount == 0) return result;

    result.hasSlider = anySlider && sliderKept;
    // Logarithmic and percentage display are dropped with the slider; the aspect lock and colour
    // flags stay.
    if (!result.hasSlider) result.allowLog = result.defaultLog = result.percentDisplay = false;
    return result;
}

// ---- IntPinInfo

IntPinInfo IntPinInfo::initInt(int32_t value, int32_t minValue, int32_t maxValue, uint32_t flags, int32_t sliderMin,
                               int32_t sliderMax) {
    // The address of the single value serves as an array of one entry.
    return intVector(flags, 1, &value, minValue, maxValue, sliderMin, sliderMax);
}

IntPinInfo IntPinInfo::initInt2(int32_t x, int32_t y, int32_t minValue, int32_t maxValue, uint32_t flags,
                                int32_t sliderMin, int32_t sliderMax) {
    const int32_t values[2] = {x, y};
    return intVector(flags, 2, values, minValue, maxValue, sliderMin, sliderMax);
}

IntPinInfo IntPinInfo::initInt3(int32_t x, int32_t y, int32_t z, int32_t minValue, int32_t maxValue, uint32_t flags,
                                int32_t sliderMin, int32_t sliderMax) {
    const int32_t values[3] = {x, y, z};
    return intVector(flags, 3, values, minValue, maxValue, sliderMin, sliderMax);
}

// Unlike intVector(), width and height each have their own limits and label. Both minimums come
// before both maximums, and as all are plain integers, a mixed-up order would still compile.
IntPinInfo IntPinInfo::initResolution(int32_t width, int32_t height, int32_t minWidth, int32_t minHeight,
                                      int32_t maxWidth, int32_t maxHeight, uint32_t flags, int32_t sliderMinWidth,
                                      int32_t sliderMinHeight, int32_t sliderMaxWidth, int32_t sliderMaxHeight) {
    IntPinInfo info;
    info.dimCount = 2;
    setComponent(info.components[0], "Width", minWidth, maxWidth, sliderMinWidth, sliderMaxWidth, 1);
    setComponent(info.components[1], "Height", minHeight, maxHeight, sliderMinHeight, sliderMaxHeight, 1);
    info.defaultValue[0] = width;
    info.defaultValue[1] = height;
    info.hasSlider = intSliderUsable(info.components[0].sliderMinValue, info.components[0].sliderMaxValue);
    applyIntFlags(info, flags);
    return info;
}

IntPinInfo IntPinInfo::initColour(int32_t red, int32_t green, int32_t blue) {
    IntPinInfo info;
    info.dimCount = 3;
    const int32_t values[3] = {red, green, blue};
    for (int i = 0; i < 3; ++i) {
        // Channels are whole numbers from 0 to 255.
        setComponent(info.components[i], kRgb[i], 0, 255, 0, 255, 1);
        info.defaultValue[i] = values[i];
    }
    info.hasSlider = true;
    info.isColor = true;
    return info;
}

// Works like FloatPinInfo::combine(), but with no percentage or aspect lock to merge.
IntPinInfo IntPinInfo::combine(const std::vector<const IntPinInfo*>& parts) {
    IntPinInfo result;
    result.dimCount = 3;
    for (int c = 0; c < 3; ++c) setComponent(result.components[c], kXyz[c], kIntMin, kIntMax, kIntMin, kIntMax, 1);
    if (parts.empty()) return result;

    bool anySlider = false, allLog = true, allDefaultLog = true, anyColour = false;
    for (const IntPinInfo* p : parts) {
        anySlider |= p->hasSlider;
        allLog &= p->allowLog;
        allDefaultLog &= p->defaultLog;
        anyColour |= p->isColor;
    }
    const bool sliderKept =
        combineComponents<IntPinInfo, int32_t>(result, parts, kIntMin, kIntMax, 1, intSliderUsable);
    result.hasSlider = anySlider;
    result.allowLog = allLog;
    result.defaultLog = allDefaultLog;
    result.isColor = anyColour;
    if (result.dimCount == 0) return result;

    result.hasSlider = anySlider && sliderKept;
    // The logarithmic modes go when the slider does.
    if (!result.hasSlider) result.allowLog = result.defaultLog = false;
    return result;
}

// ---- EnumPinInfo

EnumPinInfo::EnumPinInfo(const EnumPinValue* entries, uint32_t entryCount, int32_t defaultEnum)
    : defaultValue(defaultEnum) {
    // Without entries the index stays empty and the default is kept unchecked.
    if (entries == nullptr || entryCount == 0) return;
    // The table is not copied, so it has to outlive this info and its copies.
    values = entries;
    count = entryCount;
    buildIndex(true);
    if (index_.find(defaultValue) == index_.end()) {
        logError("Invalid default enum %d", defaultValue);
        // A default that is not in the table falls back to the first entry, so a filled enum
        // always has a default that can be looked up.
        defaultValue = values[0].value;
    }
}

EnumPinInfo::EnumPinInfo(const EnumPinInfo& other)
    : values(other.values),
      count(other.count),
      defaultValue(other.defaultValue),
      index_(other.index_),
      ownValues_(other.ownValues_) {
    // A list of its own was copied to a new address, so values has to follow it; the pointer taken
    // from other would dangle once other is gone. An outside table is simply shared.
    if (!ownValues_.empty()) values = ownValues_.data();
}

EnumPinInfo& EnumPinInfo::operator=(const EnumPinInfo& other) {
    if (this != &other) {
        count = other.count;
        defaultValue = other.defaultValue;
        index_ = other.index_;
        ownValues_ = other.ownValues_;
        // The same choice as in the copy constructor, made after ownValues_ has its new contents.
        values = ownValues_.empty() ? other.values : ownValues_.data();
    }
    return *this;
}

void EnumPinInfo::buildIndex(bool report) {
    index_.clear();
    for (uint32_t i = 0; i < count; ++i) {
        // emplace() keeps the existing entry, so a value that occurs twice leads to its first
        // position. Merged lists pass false, which leaves duplicates unreported.
        if (!index_.emplace(values[i].value, i).second && report) logError("Duplicate enum %d", values[i].value);
    }
}

// Returns the position in values, not the enum value, and -1 for an unknown one.
int32_t EnumPinInfo::indexOf(int32_t value) const {
    const auto it = index_.find(value);
    return it == index_.end() ? -1 : static_cast<int32_t>(it->second);
}

// Gives the last part of a menu path: "Noise|Perlin" becomes "Perlin", and a label without a bar
// is returned whole. The view refers to the table's text, so it is valid only as long as that is.
// An unknown value is logged and gives an empty view.
std::string_view EnumPinInfo::valueLabel(int32_t value) const {
    const auto it = index_.find(value);
    if (it == index_.end()) {
        logError("Invalid index specified for enum pin.");
        return {};
    }
    const std::string_view label = values[it->second].label != nullptr ? values[it->second].label : "";
    const size_t bar = label.rfind('|');
    return bar == std::string_view::npos ? label : label.substr(bar + 1);
}

EnumMenu EnumPinInfo::createMenu() const {
    // Built as a tree of ordered maps, then flattened into the menu records.
    struct Level {
        // The map sorts submenus by name and joins entries that share a path, while items keep the
        // order of the table.
        std::map<std::string, Level> subMenus;
        std::vector<EnumMenu::Item> items;
        EnumMenu toMenu() const {
            EnumMenu menu;
            for (const auto& [name, level] : subMenus) menu.subMenus.push_back({name, level.toMenu()});
            menu.items = items;
            return menu;
        }
    };
    Level root;
    for (uint32_t i = 0; i < count; ++i) {
        const std::string_view label = values[i].label != nullptr ? values[i].label : "";
        // Entries without a label stay valid values but get no place in the menu.
        if (label.empty()) continue;
        Level* level = &root;
        size_t start = 0;
        // Each bar opens one level deeper. For "A|B|C" the loop enters A with start at 2, then B
        // with start at 4, and the rest, "C", becomes the item.
        for (size_t bar = label.find('|'); bar != std::string_view::npos; bar = label.find('|', start)) {
            level = &level->subMenus[std::string(label.substr(start, bar - start))];
            start = bar + 1;
        }
        const int32_t value = values[i].value;
        // No item gets the id 0: values from 0 up are shifted by one, negative ones stay. So 0
        // becomes 1, 3 becomes 4 and -1 stays -1, and whoever reads the menu's result has to undo
        // the shift for positive ids.
        level->items.push_back({value >= 0 ? value + 1 : value, std::string(label.substr(start))});
    }
    return root.toMenu();
}

// Keeps the entries of the first part that all others have with the same value and the same label,
// in the first part's order. A single part keeps all its entries.
EnumPinInfo EnumPinInfo::combine(const std::vector<const EnumPinInfo*>& parts) {
    EnumPinInfo result;
    if (parts.empty()) return result;
    const EnumPinInfo& first = *parts.front();
    for (uint32_t i = 0; i < first.count; ++i) {
        const EnumPinValue& entry = first.values[i];
        const bool everywhere = std::all_of(parts.begin() + 1, parts.end(), [&](const EnumPinInfo* p) {
            const int32_t at = p->indexOf(entry.value);
            return at >= 0 && sameText(p->values[at].label, entry.label);
        });
        if (everywhere) result.ownValues_.push_back(entry);
    }
    // With nothing in common the result stays an empty enum.
    if (result.ownValues_.empty()) return result;
    // The pointer is taken only after the last push_back(), since a growing vector moves its
    // entries.
    result.values = result.ownValues_.data();
    result.count = static_cast<uint32_t>(result.ownValues_.size());
    // The parts' own defaults are not consulted; the first common entry becomes the default.
    result.defaultValue = result.values[0].value;
    result.buildIndex(false);
    return result;
}

// ---- TexturePinInfo

TexturePinInfo::TexturePinInfo(float red, float green, float blue)
    : maxValue(1.0f), sliderMaxValue(1.0f), defaultValue{red, green, blue}, isColor(true) {}

// A single grey level fills all three channels, and the pin still counts as a colour pin.
TexturePinInfo::TexturePinInfo(float grey)
    : maxValue(1.0f), sliderMaxValue(1.0f), defaultValue{grey, grey, grey}, isColor(true) {}

// An unbounded value may go up to kFloatMax, yet the slider still ends at 1. isColor keeps its
// default here.
TexturePinInfo::TexturePinInfo(bool bounded, float grey)
    : maxValue(bounded ? 1.0f : kFloatMax),
      sliderMaxValue(1.0f),
      defaultValue{grey, grey, grey},
      isBounded(bounded) {}

// A colour is limited to 1 even when bounded is false. The array reference lets the compiler
// insist on exactly three channels.
TexturePinInfo::TexturePinInfo(const float (&colour)[3], bool isColour, bool bounded)
    : maxValue(isColour || bounded ? 1.0f : kFloatMax),
      sliderMaxValue(1.0f),
      defaultValue{colour[0], colour[1], colour[2]},
      isColor(isColour),
      isBounded(bounded) {}

// ---- TransformPinInfo

TransformPinInfo TransformPinInfo::combine(const std::vector<const TransformPinInfo*>& parts) {
    // No parts give three dimensions; otherwise the largest count wins, so 2 and 3 give 3.
    if (parts.empty()) return TransformPinInfo(3);
    uint8_t dims = 0;
    for (const TransformPinInfo* p : parts) dims = std::max(dims, p->dimCount);
    return TransformPinInfo(dims);
}

// ---- StringPinInfo

StringPinInfo::StringPinInfo(const char* value, uint32_t flags)
    : defaultValue(value != nullptr ? value : ""),
      isFile((flags & STRING_PIN_FILE) != 0),
      newFile((flags & (STRING_PIN_FILE | STRING_PIN_NEW_FILE)) == (STRING_PIN_FILE | STRING_PIN_NEW_FILE)) {}

// Passing a pattern makes this a file pin whatever the flags say, and a null pattern accepts all
// files. The constructor without a pattern needs STRING_PIN_FILE, for newFile as well. Neither
// copies the texts, which have to outlive the info.
StringPinInfo::StringPinInfo(const char* value, uint32_t flags, const char* pattern)
    : defaultValue(value != nullptr ? value : ""),
      filePattern(pattern != nullptr ? pattern : "*"),
      isFile(true),
      newFile((flags & STRING_PIN_NEW_FILE) != 0) {}

StringPinInfo StringPinInfo::combine(const std::vector<const StringPinInfo*>& parts) {
    StringPinInfo result;
    const char* commonDefault = nullptr;
    const char* commonPattern = nullptr;
    bool defaultsDiffer = false, patternsDiffer = false;
    for (const StringPinInfo* p : parts) {
        // One file part is enough to make the merged pin a file pin.
        result.isFile |= p->isFile;
        // Empty defaults have no vote: "", "a" and "a" give "a", while "a" and "b" give an empty
        // default.
        if (p->defaultValue != nullptr && *p->defaultValue != '\0') {
            if (commonDefault == nullptr) commonDefault = p->defaultValue;
            else if (std::strcmp(commonDefault, p->defaultValue) != 0) defaultsDiffer = true;
        }
        if (p->filePattern != nullptr && *p->filePattern != '\0') {
            if (commonPattern == nullptr) commonPattern = p->filePattern;
            else if (std::strcmp(commonPattern, p->filePattern) != 0) patternsDiffer = true;
        }
    }
    result.defaultValue = commonDefault != nullptr && !defaultsDiffer ? commonDefault : "";
    // Patterns are compared as plain text, so any two different ones widen to "*", even if one
    // covers the other.
    result.filePattern = commonPattern != nullptr && !patternsDiffer ? commonPattern : "*";
    return result;
}

// ---- NodePinInfo

NodePinInfo::NodePinInfo(PinId pinId, NodePinType pinType, const char* pinLabel, const char* pinDescription,
                         const char* pinGroup, NodeType nodeType, uint32_t firstVersion, uint32_t lastVersion, int)
    : NodePinInfoFields{pinId,
                        pinType,
                        nullptr,
                        nullptr,
                        pinDescription != nullptr ? pinDescription : "",
                        pinGroup != nullptr ? pinGroup : "",
                        pinTypeColour(pinType),
                        nodeType,
                        firstVersion,
                        lastVersion},
      nameText_(TypeRegistry::instance().pinName(pinId)),
      labelText_(pinLabel != nullptr ? pinLabel : "") {}

// The trailing 0 selects the shared constructor, which leaves name and label null; each public
// constructor has to finish with pointAtOwnData(). Given a type that has a part, this one points
// at a default-constructed part.
NodePinInfo::NodePinInfo(PinId pinId, NodePinType pinType, const char* pinLabel, const char* pinDescription,
                         const char* pinGroup, NodeType nodeType, uint32_t firstVersion, uint32_t lastVersion)
    : NodePinInfo(pinId, pinType, pinLabel, pinDescription, pinGroup, nodeType, firstVersion, lastVersion, 0) {
    pointAtOwnData();
}

NodePinInfo::NodePinInfo(PinId pinId, const char* pinLabel, const char* pinDescription, const char* pinGroup,
                         const BoolPinInfo& part, NodeType nodeType, uint32_t firstVersion, uint32_t lastVersion)
    : NodePinInfo(pinId, PT_BOOL, pinLabel, pinDescription, pinGroup, nodeType, firstVersion, lastVersion, 0) {
    // The part is copied, so the caller may pass a temporary.
    boolPart_ = part;
    pointAtOwnData();
}

NodePinInfo::NodePinInfo(PinId pinId, const char* pinLabel, const char* pinDescription, const char* pinGroup,
                         const FloatPinInfo& part, NodeType nodeType, uint32_t firstVersion, uint32_t lastVersion)
    : NodePinInfo(pinId, PT_FLOAT, pinLabel, pinDescription, pinGroup, nodeType, firstVersion, lastVersion, 0) {
    floatPart_ = part;
    pointAtOwnData();
}

NodePinInfo::NodePinInfo(PinId pinId, const char* pinLabel, const char* pinDescription, const char* pinGroup,
                         const IntPinInfo& part, NodeType nodeType, uint32_t firstVersion, uint32_t lastVersion)
    : NodePinInfo(pinId, PT_INT, pinLabel, pinDescription, pinGroup, nodeType, firstVersion, lastVersion, 0) {
    intPart_ = part;
    pointAtOwnData();
}

NodePinInfo::NodePinInfo(PinId pinId, const char* pinLabel, const char* pinDescription, const char* pinGroup,
                         const EnumPinInfo& part, NodeType nodeType, uint32_t firstVersion, uint32_t lastVersion)
    : NodePinInfo(pinId, PT_ENUM, pinLabel, pinDescription, pinGroup, nodeType, firstVersion, lastVersion, 0) {
    // The assignment redirects the entry pointer if the part has a list of its own; an outside
    // table stays shared and has to outlive this info.
    enumPart_ = part;
    pointAtOwnData();
}

NodePinInfo::NodePinInfo(PinId pinId, const char* pinLabel, const char* pinDescription, const char* pinGroup,
                         const StringPinInfo& part, NodeType nodeType, uint32_t firstVersion, uint32_t lastVersion)
    : NodePinInfo(pinId, PT_STRING, pinLabel, pinDescription, pinGroup, nodeType, firstVersion, lastVersion, 0) {
    // Only the pointers to the default text and the pattern are copied, not the characters.
    stringPart_ = part;
    pointAtOwnData();
}

// The default node follows the part: NT_TEX_RGB for a colour, NT_TEX_FLOAT otherwise. Without
// createDefaultNode the type is NT_UNKNOWN, which makes NodePin start with no input.
NodePinInfo::NodePinInfo(PinId pinId, const char* pinLabel, const char* pinDescription, const char* pinGroup,
                         const TexturePinInfo& part, bool createDefaultNode, uint32_t firstVersion,
                         uint32_t lastVersion)
    : NodePinInfo(pinId, PT_TEXTURE, pinLabel, pinDescription, pinGroup,
                  createDefaultNode ? (part.isColor ? NT_TEX_RGB : NT_TEX_FLOAT) : NT_UNKNOWN, firstVersion,
                  lastVersion, 0) {
    texturePart_ = part;
    pointAtOwnData();
}

NodePinInfo::NodePinInfo(PinId pinId, const char* pinLabel, const char* pinDescription, const char* pinGroup,
                         const TransformPinInfo& part, NodeType nodeType, uint32_t firstVersion,
                         uint32_t lastVersion)
    : NodePinInfo(pinId, PT_TRANSFORM, pinLabel, pinDescription, pinGroup, nodeType, firstVersion, lastVersion,
                  0) {
    transformPart_ = part;
    pointAtOwnData();
}

NodePinInfo::NodePinInfo(const NodePinInfo& other)
    : NodePinInfoFields(other),  // the own-data pointers are set again below
      boolPart_(other.boolPart_),
      floatPart_(other.floatPart_),
      intPart_(other.intPart_),
      enumPart_(other.enumPart_),
      texturePart_(other.texturePart_),
      transformPart_(other.transformPart_),
      stringPart_(other.stringPart_),
      nameText_(other.nameText_),
      labelText_(other.labelText_) {
    // Without this, the copied pointers would still lead into other and dangle once it is
    // destroyed.
    pointAtOwnData();
}

NodePinInfo& NodePinInfo::operator=(const NodePinInfo& other) {
    if (this != &other) {
        NodePinInfoFields::operator=(other);  // the own-data pointers are set again below
        boolPart_ = other.boolPart_;
        floatPart_ = other.floatPart_;
        intPart_ = other.intPart_;
        enumPart_ = other.enumPart_;
        texturePart_ = other.texturePart_;
        transformPart_ = other.transformPart_;
        stringPart_ = other.stringPart_;
        nameText_ = other.nameText_;
        labelText_ = other.labelText_;
        // Has to come after the strings are assigned, as that may move their text.
        pointAtOwnData();
    }
    return *this;
}

// Only the pointer that fits type is set, so a non-null part pointer always belongs to the pin's
// type. The addresses hold for this object alone, since the parts are members and short strings
// may be stored inside it too. A change of type, nameText_ or labelText_ calls for another run.
void NodePinInfo::pointAtOwnData() {
    name = nameText_.c_str();
    label = labelText_.c_str();
    boolInfo = type == PT_BOOL ? &boolPart_ : nullptr;
    floatInfo = type == PT_FLOAT ? &floatPart_ : nullptr;
    intInfo = type == PT_INT ? &intPart_ : nullptr;
    enumInfo = type == PT_ENUM ? &enumPart_ : nullptr;
    textureInfo = type == PT_TEXTURE ? &texturePart_ : nullptr;
    transformInfo = type == PT_TRANSFORM ? &transformPart_ : nullptr;
    stringInfo = type == PT_STRING ? &stringPart_ : nullptr;
}

}  // namespace Veltra
