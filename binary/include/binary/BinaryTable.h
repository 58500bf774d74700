// A map from element id to typed element, ordered by id: the node type of binary container trees.
//
// Reads never fail the caller: a missing id or a type mismatch logs one error line and gives false with a
// zeroed value, an empty text or a null reference. set() keeps an element that is already there (erase
// first to replace it). Blobs, groups, tables and texts are shared, never copied deeply.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "binary/BinaryElement.h"
#include "foundation/RefCounter.h"

class BinaryInput;

class BinaryTable : public RefCounter {
public:
    BinaryTable() = default;
    // Reads a table body; throws std::runtime_error with the container's message (BinaryStream.h).
    explicit BinaryTable(BinaryInput& input);
    BinaryTable(const BinaryTable&) = delete;
    BinaryTable& operator=(const BinaryTable&) = delete;
    ~BinaryTable() override = default;

    bool isEmpty() const { return mElements.empty(); }
    uint64_t size() const { return mElements.size(); }
    bool has(int32_t id) const { return mElements.count(id) != 0; }
    void erase(int32_t id) { mElements.erase(id); }

    template <BinaryInlineValue T>
    bool get(int32_t id, T& value) const {
        const BinaryElement* element = find(id, BinaryValueTraits<T>::code);
        value = element ? element->valueAs<T>() : T{};
        return element != nullptr;
    }
    bool get(int32_t id, std::string& text) const;
    bool getBlob(int32_t id, RefPtr<BinaryBlob>& blob) const;
    bool getGroup(int32_t id, RefPtr<BinaryGroup>& group) const;
    bool getTable(int32_t id, RefPtr<BinaryTable>& table) const;

    template <BinaryInlineValue T>
    void set(int32_t id, const T& value) {
        insert(BinaryElement::withValue(id, value));
    }
    void set(int32_t id, std::string_view text);
    void set(int32_t id, const char* text) { set(id, std::string_view(text)); }
    void set(int32_t id, const std::string& text) { set(id, std::string_view(text)); }
    void setBlob(int32_t id, const RefPtr<BinaryBlob>& blob);
    void setGroup(int32_t id, const RefPtr<BinaryGroup>& group);
    void setTable(int32_t id, const RefPtr<BinaryTable>& table);

    // The elements in ascending id order (for the writer and the dump).
    const std::map<int32_t, BinaryElement>& elements() const { return mElements; }
    // Adds the element unless its id is taken; the element read or set first stays.
    void insert(BinaryElement&& element);

private:
    // The element of the id when it has the wanted type; otherwise logs why and gives null.
    const BinaryElement* find(int32_t id, BinaryElementType type) const;

    std::map<int32_t, BinaryElement> mElements;
};
