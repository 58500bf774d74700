// ApiBase64: the node model's base64 codec with results in blocks that the plug-in frees through the API.
#include "veltra/ApiBase64.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "foundation/Log.h"
#include "nodes/ArrayText.h"

namespace Veltra {

namespace {

// A new block holding the bytes; false (logged with the message) when it cannot be allocated.
bool handOut(const char* data, size_t size, ApiArray<char>& result, const char* failureMessage) {
    char* block = new (std::nothrow) char[size];
    if (block == nullptr) {
        logError(failureMessage, std::bad_alloc().what());
        return false;
    }
    if (size > 0) std::memcpy(block, data, size);
    result.data = block;
    result.size = size;
    return true;
}

constexpr const char* kEncodeFailure = "Cannot allocate memory for encode buffer %s";
constexpr const char* kDecodeFailure = "Cannot allocate memory for decode buffer %s";

}  // namespace

bool ApiBase64::encode(const void* bytes, size_t count, ApiArray<char>& result, bool urlSafe) {
    std::string text;
    if (!base64Encode(static_cast<const unsigned char*>(bytes), count, text, urlSafe)) return false;
    return handOut(text.data(), text.size(), result, kEncodeFailure);
}

bool ApiBase64::decode(const char* text, size_t length, ApiArray<char>& result, bool urlSafe) {
    std::vector<unsigned char> decoded;
    if (!base64Decode(text, length, decoded, urlSafe, true)) return false;
    return handOut(reinterpret_cast<const char*>(decoded.data()), decoded.size(), result, kDecodeFailure);
}

void ApiBase64::cleanupResult(ApiArray<char>& result) {
    delete[] result.data;
    result.data = nullptr;
    result.size = 0;
}

}  // namespace Veltra
