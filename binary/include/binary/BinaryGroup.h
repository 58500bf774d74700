// A list of typed elements consumed from the front: ids may repeat, and popped elements stay in the list
// (with their objects released) until the group goes away. Index 0 is the first remaining element.
//
// Reads never fail the caller: a missing index or a type mismatch logs one error line and gives false with
// a zeroed value, an empty text or a null reference.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "binary/BinaryElement.h"
#include "foundation/RefCounter.h"

class BinaryInput;

class BinaryGroup : public RefCounter {
public:
    BinaryGroup() = default;
    // Reads a group body; throws std::runtime_error with the container's message (BinaryStream.h).
    explicit BinaryGroup(BinaryInput& input);
    BinaryGroup(const BinaryGroup&) = delete;
    BinaryGroup& operator=(const BinaryGroup&) = delete;
    ~BinaryGroup() override = default;

    bool isEmpty() const { return size() == 0; }
    // Number of remaining elements.
    uint64_t size() const { return mElements.size() - mPopped; }
    void popFront();
    void popBack();
    int32_t getId(uint64_t index) const;

    template <BinaryInlineValue T>
    bool get(uint64_t index, T& value) const {
        const BinaryElement* element = find(index, BinaryValueTraits<T>::code);
        value = element ? element->valueAs<T>() : T{};
        return element != nullptr;
    }
    bool get(uint64_t index, std::string& text) const;
    bool getBlob(uint64_t index, RefPtr<BinaryBlob>& blob) const;
    bool getGroup(uint64_t index, RefPtr<BinaryGroup>& group) const;
    bool getTable(uint64_t index, RefPtr<BinaryTable>& table) const;

    template <BinaryInlineValue T>
    void add(int32_t id, const T& value) {
        mElements.push_back(BinaryElement::withValue(id, value));
    }
    void add(int32_t id, std::string_view text);
    void add(int32_t id, const char* text) { add(id, std::string_view(text)); }
    void add(int32_t id, const std::string& text) { add(id, std::string_view(text)); }
    void addBlob(int32_t id, const RefPtr<BinaryBlob>& blob);
    void addGroup(int32_t id, const RefPtr<BinaryGroup>& group);
    void addTable(int32_t id, const RefPtr<BinaryTable>& table);

    // Number of elements consumed from the front so far.
    uint64_t popped() const { return mPopped; }
    // The whole list, popped elements included; the remaining ones start at popped().
    const std::vector<BinaryElement>& elements() const { return mElements; }
    void append(BinaryElement&& element) { mElements.push_back(std::move(element)); }

private:
    // The remaining element at the index when it has the wanted type; otherwise logs why and gives null.
    const BinaryElement* find(uint64_t index, BinaryElementType type) const;

    std::vector<BinaryElement> mElements;
    uint64_t mPopped = 0;
};
