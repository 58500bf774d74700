// The test plug-in's checks of ApiBase64 and of the item and node arrays.
#include <cstring>
#include <string>

#include "PluginChecks.h"
#include "veltra/ApiArrays.h"
#include "veltra/ApiBase64.h"

using namespace Veltra;

namespace {

// The length comes from the array and not from a terminating zero, so decoded bytes are compared
// in full.
std::string textOf(const ApiArray<char>& result) { return std::string(result.data, result.size); }

}  // namespace

VELTRA_PLUGIN_CHECKS(veltraTestBase64Encoding) {
    struct Case {
        std::string bytes;
        const char* standard;
        const char* urlSafe;
    };
    // RFC 4648 section 10, the two bytes whose text differs between the alphabets, and the empty input.
    const Case cases[] = {
        {"", "", ""},
        {"f", "Zg==", "Zg"},
        {"fo", "Zm8=", "Zm8"},
        {"foo", "Zm9v", "Zm9v"},
        {"foob", "Zm9vYg==", "Zm9vYg"},
        {"fooba", "Zm9vYmE=", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
        {"abc", "YWJj", "YWJj"},
        {"ab", "YWI=", "YWI"},
        {"a", "YQ==", "YQ"},
        {"\xFB\xFF", "+/8=", "-_8"},
    };
    // Each case runs once per alphabet and in both directions. The last one shows the difference:
    // the bits of FB FF split into 62, 63 and 60, which the standard alphabet writes as +/8 and
    // the URL-safe one as -_8, the latter without padding.
    for (const Case& c : cases) {
        for (bool urlSafe : {false, true}) {
            const std::string expected = urlSafe ? c.urlSafe : c.standard;
            ApiArray<char> text;
            const bool done = ApiBase64::encode(c.bytes.data(), c.bytes.size(), text, urlSafe);
            // The block must exist even for the empty input, where the size is 0.
            PLUGIN_EXPECT(checks, done && text.data != nullptr && textOf(text) == expected,
                          "encode '" + c.bytes + "' gives '" + textOf(text) + "', not '" + expected + "'");
            ApiArray<char> bytes;
            // Decoding starts from the expected text and not from the encoder's output, so a wrong
            // encoder cannot hide or cause an error here.
            const bool decoded = ApiBase64::decode(expected.data(), expected.size(), bytes, urlSafe);
            PLUGIN_EXPECT(checks, decoded && bytes.data != nullptr && textOf(bytes) == c.bytes,
                          "decode '" + expected + "' gives '" + textOf(bytes) + "'");
            // Both results hold blocks of their own, so each needs its cleanup before the next
            // pass begins with new arrays.
            ApiBase64::cleanupResult(text);
            ApiBase64::cleanupResult(bytes);
        }
    }
}

VELTRA_PLUGIN_CHECKS(veltraTestBase64Decoding) {
    struct Case {
        const char* text;
        bool urlSafe;
        std::string bytes;
    };
    // Padding may be left out: YWJjZA gives four bytes and YWJjZGU five. A lone Y carries only 6
    // bits, less than one byte, so nothing comes of it. A foreign character in first place ends
    // the text at once and gives an empty result.
    const Case cases[] = {
        {"YQ==", false, "a"},
        {" Y Q\n= =", false, "a"},  // blanks and a line break between the characters
        {"YWJj!YWJj", false, "abc"},  // stops at the first character outside the alphabet
        {"YWJj!YWJj", true, "abc"},
        {"-_8", false, ""},           // the URL-safe characters are foreign to the standard alphabet
        {"+/8", true, ""},
        {"-_8", true, "\xFB\xFF"},
        {"Y", false, ""},             // a single last character gives nothing
        {"YWJjZA", true, "abcd"},
        {"YWJjZGU", true, "abcde"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        ApiArray<char> bytes;
        const bool done = ApiBase64::decode(c.text, std::strlen(c.text), bytes, c.urlSafe);
        // Decoding reports success for all these texts, including those cut short by a foreign
        // character. A caller learns of the cut only from the number of bytes, and gets a block
        // even when that number is 0.
        PLUGIN_EXPECT(checks, done, std::string("decode '") + c.text + "' fails");
        PLUGIN_EXPECT(checks, bytes.data != nullptr, std::string("decode '") + c.text + "' gives no block");
        PLUGIN_EXPECT(checks, textOf(bytes) == c.bytes,
                      std::string("decode '") + c.text + "' gives '" + textOf(bytes) + "'");
        ApiBase64::cleanupResult(bytes);
    }
}

VELTRA_PLUGIN_CHECKS(veltraTestBase64Cleanup) {
    ApiArray<char> result;
    ApiBase64::cleanupResult(result);  // a default result holds nothing to free
    // The array is used again after its cleanup, this time with a real block to free.
    PLUGIN_EXPECT(checks, ApiBase64::encode("abc", 3, result, false), "encode fails");
    ApiBase64::cleanupResult(result);
    // Cleanup sets both the pointer and the size back, which is what lets the next call find
    // nothing to free.
    PLUGIN_EXPECT(checks, result.data == nullptr && result.size == 0, "cleanup leaves the result set");
    ApiBase64::cleanupResult(result);  // twice is harmless
    PLUGIN_EXPECT(checks, result.data == nullptr && result.size == 0, "a second cleanup changes the result");
}

VELTRA_PLUGIN_CHECKS(veltraTestItemArrays) {
    ApiItemArray items;
    PLUGIN_EXPECT(checks, items.size() == 0 && items.items() == nullptr && items.get(0) == nullptr,
                  "a new item array is not empty");
    // Any addresses do: the container never touches its elements.
    ApiItem* const first = reinterpret_cast<ApiItem*>(&checks);
    ApiItem* const second = reinterpret_cast<ApiItem*>(&items);
    // The array owns the block that init returns, and the caller fills it through the pointer.
    ApiItem** block = items.init(2);
    block[0] = first;
    block[1] = second;
    PLUGIN_EXPECT(checks, items.size() == 2 && items.items() == block, "init(2) does not hold the block");
    // Index 2 is one past the end of two elements, and get answers null there instead of reading
    // on.
    PLUGIN_EXPECT(checks, items.get(0) == first && items.get(1) == second && items.get(2) == nullptr,
                  "get does not give the elements, and null beyond them");
    // The first block is freed by the second init (the leak checker watches), and only the second is kept.
    block = items.init(1);
    block[0] = second;
    PLUGIN_EXPECT(checks, items.size() == 1 && items.items() == block && items.get(0) == second,
                  "a second init does not replace the first block");
    // The init call comes first in the condition, so size and get already see the new state. An
    // array after init(0) has a block, unlike a new one, whose items() is null.
    PLUGIN_EXPECT(checks, items.init(0) != nullptr && items.size() == 0 && items.get(0) == nullptr,
                  "init(0) does not give an empty array with a zero-length block");

    ApiNodeArray nodes;
    PLUGIN_EXPECT(checks, nodes.size() == 0 && nodes.items() == nullptr && nodes.get(0) == nullptr,
                  "a new node array is not empty");
    ApiNode** nodeBlock = nodes.init(3);
    // Each element gets the address of its own slot, which makes the three distinct and not null
    // before the next init drops them.
    for (size_t k = 0; k < 3; ++k) nodeBlock[k] = reinterpret_cast<ApiNode*>(nodeBlock + k);
    nodeBlock = nodes.init(2);
    nodeBlock[0] = nodeBlock[1] = nullptr;
    // The null at index 1 is a stored element, while the null at index 2 means out of range. Only
    // the size tells them apart.
    PLUGIN_EXPECT(checks, nodes.size() == 2 && nodes.items() == nodeBlock && nodes.get(1) == nullptr &&
                              nodes.get(2) == nullptr,
                  "the node array does not keep only its second block");
}
