// Static descriptions of attributes: AttributeInfo with its table of value operations, the per-type
// AttributeInfoTable and the per-version AttributeInfoSet with its id and name indexes.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "foundation/VectorTypes.h"
#include "nodes/ModelTypes.h"
#include "nodes/TypeRegistry.h"

namespace Veltra {

// The scene version of this build. A description is valid in version v when minVersion <= v < endVersion.
inline constexpr uint32_t kCurrentSceneVersion = 3040000;
inline constexpr uint32_t kEndVersionNever = 0xFFFFFFFF;

class Attribute;

// The one empty text of the process: every text read of an attribute that holds no text gives it.
extern const char kEmptyAttributeText[1];

// The value operations of one attribute kind. Each takes the attribute whose info it belongs to first.
struct AttributeOps {
    void (*resetToDefault)(Attribute& self);
    void (*copyFrom)(Attribute& self, const Attribute& source);
    bool (*equals)(const Attribute& self, const Attribute& other);
    void (*print)(const Attribute& self, std::ostream& out);
    void (*getBool)(const Attribute& self, bool& out);
    void (*getInt)(const Attribute& self, int32_t& out);
    void (*getInt2)(const Attribute& self, Vec2<int>& out);
    void (*getInt3)(const Attribute& self, Vec3<int>& out);
    void (*getInt4)(const Attribute& self, Vec4<int>& out);
    void (*getFloat)(const Attribute& self, float& out);
    void (*getFloat2)(const Attribute& self, Vec2<float>& out);
    void (*getFloat3)(const Attribute& self, Vec3<float>& out);
    void (*getFloat4)(const Attribute& self, Vec4<float>& out);
    void (*getMatrix)(const Attribute& self, Matrix<float>& out);
    // The text and its length without the terminating zero.
    void (*getString)(const Attribute& self, const char*& text, uint64_t& length);
    void (*getByte)(const Attribute& self, unsigned char& out);
    void (*setBool)(Attribute& self, bool value);
    void (*setInt)(Attribute& self, int32_t value);
    void (*setInt2)(Attribute& self, Vec2<int> value);
    void (*setInt3)(Attribute& self, Vec3<int> value);
    void (*setInt4)(Attribute& self, Vec4<int> value);
    void (*setFloat)(Attribute& self, float value);
    void (*setFloat2)(Attribute& self, Vec2<float> value);
    void (*setFloat3)(Attribute& self, Vec3<float> value);
    void (*setFloat4)(Attribute& self, Vec4<float> value);
    void (*setMatrix)(Attribute& self, const Matrix<float>& value);
    // size counts the terminating zero; 0 for a null text.
    void (*setString)(Attribute& self, const char* text, uint64_t size);
    void (*setByte)(Attribute& self, unsigned char value);
    // The element block of an array value and its size in bytes; null and 0 when there is none.
    void (*arrayData)(const Attribute& self, const void*& data, uint64_t& bytes);
};

struct AttributeInfo {
    // General form: any type, zero defaults.
    AttributeInfo(AttributeId id, AttributeType type, bool isArray, const char* description, uint32_t minVersion,
                  uint32_t endVersion);
    AttributeInfo(AttributeId id, const char* description, bool value, uint32_t minVersion, uint32_t endVersion);
    AttributeInfo(AttributeId id, const char* description, int value, uint32_t minVersion, uint32_t endVersion);
    AttributeInfo(AttributeId id, const char* description, Vec2<int> value, uint32_t minVersion,
                  uint32_t endVersion);
    AttributeInfo(AttributeId id, const char* description, Vec3<int> value, uint32_t minVersion,
                  uint32_t endVersion);
    AttributeInfo(AttributeId id, const char* description, Vec4<int> value, uint32_t minVersion,
                  uint32_t endVersion);
    AttributeInfo(AttributeId id, const char* description, float value, uint32_t minVersion, uint32_t endVersion);
    AttributeInfo(AttributeId id, const char* description, Vec2<float> value, uint32_t minVersion,
                  uint32_t endVersion);
    AttributeInfo(AttributeId id, const char* description, Vec3<float> value, uint32_t minVersion,
                  uint32_t endVersion);
    AttributeInfo(AttributeId id, const char* description, Vec4<float> value, uint32_t minVersion,
                  uint32_t endVersion);
    // AT_STRING with a default text (referenced, not copied).
    AttributeInfo(AttributeId id, const char* description, const char* value, uint32_t minVersion,
                  uint32_t endVersion);
    // AT_FILENAME, optionally an array, whose file may lie in the package held by packageAttributeId.
    AttributeInfo(AttributeId id, const char* description, uint32_t packageAttributeId, uint32_t minVersion,
                  uint32_t endVersion, bool isArray);

    bool isValidIn(uint32_t version) const { return minVersion <= version && version < endVersion; }
    // Fills ops for the type and array flag.
    void installOperations();

    uint32_t id;
    uint32_t type;
    bool isArray;
    uint32_t fileNameAttributeId = 0;
    uint32_t packageAttributeId = 0;
    const char* description;
    Vec4<int> defaultInts{0, 0, 0, 0};
    Vec4<float> defaultFloats{0, 0, 0, 0};
    const char* defaultString = "";
    uint32_t minVersion;
    uint32_t endVersion;
    AttributeOps ops{};
};

// The fallback description: A_UNKNOWN, AT_UNKNOWN, every operation inert.
extern const AttributeInfo nullAttributeInfo;

void reportInvalidAttributeInfoIndex(uint32_t index);

// Open hash from a 32-bit id to a 32-bit index.
class IdIndex {
public:
    static constexpr uint32_t kEmpty = 0xFFFFFFFF;
    static constexpr uint32_t kChainEnd = 0xFFFFFFFE;

    struct Entry {
        uint32_t id;
        uint32_t index;
        uint32_t next;
    };

    IdIndex() { build({}); }
    // Replaces the content; an id given twice keeps its first index.
    void build(const std::vector<std::pair<uint32_t, uint32_t>>& pairs);
    std::optional<uint32_t> find(uint32_t id) const;

    uint32_t mask() const { return mask_; }
    const std::vector<Entry>& primary() const { return primary_; }
    const std::vector<Entry>& overflow() const { return overflow_; }

private:
    uint32_t mask_ = 0;
    std::vector<Entry> primary_;
    std::vector<Entry> overflow_;
};

class AttributeInfoTable;

// The infos of one table valid in one scene version, in table order.
class AttributeInfoSet {
public:
    AttributeInfoSet(const AttributeInfoTable& table, std::vector<const AttributeInfo*> infos,
                     bool differsFromCurrent);
    AttributeInfoSet(const AttributeInfoSet&) = delete;
    AttributeInfoSet& operator=(const AttributeInfoSet&) = delete;

    uint32_t count() const { return static_cast<uint32_t>(infos_.size()); }
    const AttributeInfo& info(uint32_t position) const { return *infos_[position]; }
    std::optional<uint32_t> positionOf(AttributeId id) const { return idIndex_.find(id); }
    std::optional<uint32_t> positionOf(std::string_view name) const;
    const AttributeInfoTable& table() const { return *table_; }
    bool differsFromCurrent() const { return differsFromCurrent_; }
    const IdIndex& idIndex() const { return idIndex_; }

private:
    const AttributeInfoTable* table_;
    std::vector<const AttributeInfo*> infos_;
    bool differsFromCurrent_;
    IdIndex idIndex_;
    std::unordered_map<std::string_view, uint32_t, RegistryNameHash> nameIndex_;
};

// All attribute descriptions of a node or graph type, with one cached info set per scene version.
class AttributeInfoTable {
public:
    AttributeInfoTable(const AttributeInfo* infos, uint32_t count);
    AttributeInfoTable(const AttributeInfo* first, uint32_t firstCount, const AttributeInfo* second,
                       uint32_t secondCount);
    AttributeInfoTable(const AttributeInfoTable& other);
    AttributeInfoTable& operator=(const AttributeInfoTable&) = delete;
    ~AttributeInfoTable();

    static AttributeInfoTable merged(const AttributeInfoTable& a, const AttributeInfoTable& b);

    uint32_t count() const { return static_cast<uint32_t>(infos_.size()); }
    // The info at a position; beyond the end reports and gives nullAttributeInfo.
    const AttributeInfo& operator[](uint32_t position) const;
    // The first info with the id and its position; null and count() when there is none.
    std::pair<const AttributeInfo*, uint32_t> find(AttributeId id) const;
    // Built on the first request and kept; safe to call from several threads.
    const AttributeInfoSet& infoSetForVersion(uint32_t version) const;

private:
    void linkPackageAttributes();

    std::vector<AttributeInfo> infos_;
    mutable std::mutex cacheMutex_;
    mutable std::unordered_map<uint32_t, std::unique_ptr<AttributeInfoSet>> cache_;
};

}  // namespace Veltra
