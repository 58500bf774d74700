// Helpers of the binary container tests: a byte builder for hand-made streams, the tree holding every
// type code, and a plain listing of a tree that the independent Python reader prints the same way.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "binary/BinaryBlob.h"
#include "binary/BinaryGroup.h"
#include "binary/BinaryTable.h"
#include "foundation/RefString.h"

namespace binarytest {

using Veltra::Vec2;
using Veltra::Vec3;
using Veltra::Vec4;

// Little-endian stream bytes, built field by field.
struct Bytes {
    std::string data;

    template <typename T>
    Bytes& pod(T value) {
        data.append(reinterpret_cast<const char*>(&value), sizeof value);
        return *this;
    }
    Bytes& u8(uint8_t v) { return pod(v); }
    Bytes& u32(uint32_t v) { return pod(v); }
    Bytes& u64(uint64_t v) { return pod(v); }
    Bytes& i32(int32_t v) { return pod(v); }
    Bytes& raw(const std::string& bytes) {
        data += bytes;
        return *this;
    }
    Bytes& str(const std::string& text) { return u32(static_cast<uint32_t>(text.size())).raw(text); }
    // The stream header with the given magic string and content version.
    Bytes& header(const std::string& magic = "API_BINARY_FILE_MAGIC", uint32_t version = 3040000) {
        return u32(0x0C1AB10F).u32(1).str(magic).u32(version);
    }
    // An element's id and type code.
    Bytes& element(int32_t id, uint8_t type) { return i32(id).u8(type); }
};

// The golden tree: every type code once, with extreme and negative values, nested groups and tables,
// repeated group ids, an empty string and an empty blob.
inline RefPtr<BinaryTable> makeAllTypesTree() {
    static const char kBlobBytes[] = {'\x00', '\x01', '\x7f', '\x80', '\xff'};
    auto root = makeRef<BinaryTable>();
    root->setBlob(1, makeRef<CopyBinaryBlob>(kBlobBytes, sizeof kBlobBytes, 0));
    root->setBlob(-7, makeRef<CopyBinaryBlob>(nullptr, 0, 3));

    auto group = makeRef<BinaryGroup>();
    group->add(4, int32_t{-1});
    group->add(4, std::string("again"));
    group->add(-2, true);
    root->setGroup(2, group);

    auto nested = makeRef<BinaryTable>();
    nested->set(10, "inner");
    nested->set(-10, uint8_t{200});
    auto innerGroup = makeRef<BinaryGroup>();
    innerGroup->add(0, 0.5);
    nested->setGroup(11, innerGroup);
    root->setTable(3, nested);

    root->set(20, true);
    root->set(21, "hello, world");
    root->set(22, "");

    root->set(100, int8_t{-128});
    root->set(101, Vec2<int8_t>{-1, 127});
    root->set(102, Vec3<int8_t>{1, 2, 3});
    root->set(103, Vec4<int8_t>{-4, 5, -6, 7});
    root->set(110, uint8_t{255});
    root->set(111, Vec2<uint8_t>{0, 1});
    root->set(112, Vec3<uint8_t>{2, 3, 254});
    root->set(113, Vec4<uint8_t>{4, 5, 6, 7});
    root->set(120, int16_t{-32768});
    root->set(121, Vec2<int16_t>{32767, -2});
    root->set(122, Vec3<int16_t>{3, -4, 5});
    root->set(123, Vec4<int16_t>{-6, 7, -8, 9});
    root->set(130, uint16_t{65535});
    root->set(131, Vec2<uint16_t>{1, 2});
    root->set(132, Vec3<uint16_t>{3, 4, 5});
    root->set(133, Vec4<uint16_t>{6, 7, 8, 65534});
    root->set(140, int32_t{-2147483647 - 1});
    root->set(141, Vec2<int32_t>{2147483647, -1});
    root->set(142, Vec3<int32_t>{1, -2, 3});
    root->set(143, Vec4<int32_t>{-4, 5, -6, 7});
    root->set(150, uint32_t{4294967295u});
    root->set(151, Vec2<uint32_t>{1, 2});
    root->set(152, Vec3<uint32_t>{3, 4, 5});
    root->set(153, Vec4<uint32_t>{6, 7, 8, 9});
    root->set(160, int64_t{-9223372036854775807 - 1});
    root->set(161, Vec2<int64_t>{9223372036854775807, -1});
    root->set(162, Vec3<int64_t>{1, -2, 3});
    root->set(163, Vec4<int64_t>{-4, 5, -6, 7});
    root->set(170, uint64_t{18446744073709551615ull});
    root->set(171, Vec2<uint64_t>{9223372036854775808ull, 2});
    root->set(172, Vec3<uint64_t>{9223372036854775808ull, 4, 5});
    root->set(173, Vec4<uint64_t>{6, 7, 8, 9});
    root->set(180, 1.5f);
    root->set(181, Vec2<float>{-0.25f, 3.0f});
    root->set(182, Vec3<float>{1e-3f, 2.0f, -3.5f});
    root->set(183, Vec4<float>{0.1f, 0.2f, 0.3f, 0.4f});
    root->set(190, -2.5);
    root->set(191, Vec2<double>{1e100, -1e-100});
    root->set(192, Vec3<double>{0.1, 0.2, 0.3});
    root->set(193, Vec4<double>{4.0, 5.0, 6.0, 7.0});
    return root;
}

// A plain listing of a tree, one line per element: "<indent><id> <type> <values>". Numbers print as
// integers, floats with %.9g and doubles with %.17g; texts and blob bytes as lower-case hex. The Python
// reader kept beside the tests prints a file the same way.
class Listing {
public:
    static std::string of(const BinaryTable& table) {
        Listing listing;
        listing.table(table, 0);
        return listing.out_.str();
    }

private:
    static std::string hex(const void* bytes, uint64_t size) {
        std::string text;
        char digits[3];
        for (uint64_t i = 0; i < size; ++i) {
            std::snprintf(digits, sizeof digits, "%02x", static_cast<const unsigned char*>(bytes)[i]);
            text += digits;
        }
        return text;
    }

    template <typename T>
    void components(const BinaryElement& e, int count) {
        for (int i = 0; i < count; ++i) {
            T v;
            std::memcpy(&v, e.value + i * sizeof(T), sizeof(T));
            char text[40];
            if constexpr (std::is_same_v<T, float>) {
                std::snprintf(text, sizeof text, " %.9g", static_cast<double>(v));
            } else if constexpr (std::is_same_v<T, double>) {
                std::snprintf(text, sizeof text, " %.17g", v);
            } else if constexpr (std::is_signed_v<T>) {
                std::snprintf(text, sizeof text, " %lld", static_cast<long long>(v));
            } else {
                std::snprintf(text, sizeof text, " %llu", static_cast<unsigned long long>(v));
            }
            out_ << text;
        }
    }

    void element(const BinaryElement& e, int indent) {
        out_ << std::string(indent, ' ') << e.id << ' ' << binaryElementTypeName(e.type);
        const int count = numericComponentCount(e.type);
        switch (e.type / 10) {
            case 10: components<int8_t>(e, count); break;
            case 11: components<uint8_t>(e, count); break;
            case 12: components<int16_t>(e, count); break;
            case 13: components<uint16_t>(e, count); break;
            case 14: components<int32_t>(e, count); break;
            case 15: components<uint32_t>(e, count); break;
            case 16: components<int64_t>(e, count); break;
            case 17: components<uint64_t>(e, count); break;
            case 18: components<float>(e, count); break;
            case 19: components<double>(e, count); break;
            default: break;
        }
        if (e.type == 20) out_ << ' ' << (e.value[0] != 0 ? 1 : 0);
        if (auto* text = dynamic_cast<const RefString*>(e.object.get())) out_ << " '" << hex(text->data(), text->size()) << "'";
        if (auto* blob = dynamic_cast<const BinaryBlob*>(e.object.get()))
            out_ << ' ' << blob->compressType() << ' ' << blob->size() << " '"
                 << (blob->data() || blob->size() == 0 ? hex(blob->data(), blob->size()) : "unloadable") << "'";
        out_ << '\n';
        if (auto* g = dynamic_cast<const BinaryGroup*>(e.object.get()))
            for (uint64_t i = g->popped(); i < g->elements().size(); ++i) element(g->elements()[i], indent + 2);
        if (auto* t = dynamic_cast<const BinaryTable*>(e.object.get())) table(*t, indent + 2);
    }

    void table(const BinaryTable& t, int indent) {
        for (const auto& [id, e] : t.elements()) element(e, indent);
    }

    std::ostringstream out_;
};

}  // namespace binarytest
