// The Ogawa container assembled in memory: data and groups are appended as they are made and referred to by
// their child entries; the header is written last. The archive core reads the finished bytes as it reads a
// file, with every check it makes there.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace Veltra::abc::detail {

class ContainerImage {
public:
    static constexpr uint64_t kDataEntry = uint64_t(1) << 63;

    ContainerImage() : mBytes(16, 0) {}

    // The child entry of new data made of the parts given; no bytes give the empty data.
    uint64_t data(const void* bytes, size_t size) { return data2(bytes, size, nullptr, 0); }
    uint64_t data(std::string_view text) { return data(text.data(), text.size()); }
    // Data of head followed by tail (a digest and its values) without joining them first.
    uint64_t data2(const void* head, size_t headSize, const void* tail, size_t tailSize) {
        const size_t size = headSize + tailSize;
        if (size == 0) return kDataEntry;
        const uint64_t position = mBytes.size();
        put(uint64_t(size));
        append(head, headSize);
        append(tail, tailSize);
        return kDataEntry | position;
    }
    // The child entry of a new group of children; no children give the empty group.
    uint64_t group(const std::vector<uint64_t>& children) {
        if (children.empty()) return 0;
        const uint64_t position = mBytes.size();
        put(uint64_t(children.size()));
        append(children.data(), children.size() * 8);
        return position;
    }
    size_t size() const { return mBytes.size(); }
    // The finished container with rootGroup as its root.
    std::vector<uint8_t> finish(uint64_t rootGroup) {
        std::memcpy(mBytes.data(), "Ogawa\xff\x00\x01", 8);
        std::memcpy(mBytes.data() + 8, &rootGroup, 8);
        return std::move(mBytes);
    }

private:
    template <typename T>
    void put(T value) {
        append(&value, sizeof value);
    }
    void append(const void* bytes, size_t size) {
        if (size == 0) return;
        const auto* begin = static_cast<const uint8_t*>(bytes);
        mBytes.insert(mBytes.end(), begin, begin + size);
    }

    std::vector<uint8_t> mBytes;
};

}  // namespace Veltra::abc::detail
