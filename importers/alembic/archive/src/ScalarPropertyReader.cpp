// A scalar property's group: one data per stored sample, its 16-byte digest and then the value.
#include "importers/alembic/archive/ScalarPropertyReader.h"

#include <array>

#include "ArchiveContext.h"
#include "SampleChecks.h"

namespace Veltra::abc {

namespace {
// Reads one sample of a scalar property into memory the caller provides. getSample runs readSample
// inside the context's error guard; readSample checks the index, maps it to a stored sample and
// fetches that data through group(), which loads the property's group if needed. Strings are split
// and assigned one by one, while numbers and booleans go through a fixed stack buffer. The leading
// digest is skipped, not compared with the value.
constexpr size_t kScalarDigestBytes = 16;
// The largest numeric value: 255 float64 or 64-bit integers after the digest.
constexpr size_t kMaxScalarBytes = kScalarDigestBytes + 255 * 8;
}  // namespace

ScalarPropertyReader::ScalarPropertyReader(std::shared_ptr<detail::ArchiveContext> context,
                                           std::shared_ptr<const PropertyHeader> header, ogawa::IGroup parent,
                                           size_t index)
    : SampledPropertyReader(std::move(context), std::move(header), std::move(parent), index, 1) {}

void ScalarPropertyReader::getSample(size_t index, void* dst) const {
    mContext->errors.guard(false, [&] {
        readSample(index, dst);
        return true;
    });
}

void ScalarPropertyReader::readSample(size_t index, void* dst) const {
    const detail::ArchiveContext& context = *mContext;
    const PropertyHeader& header = *mHeader;
    checkSampleIndex(index);
    // The index check above must come first: it sees the full size_t, which is cut to 32 bits
    // here.
    const ogawa::IData data = group().getData(header.storedIndex(uint32_t(index)));
    const PlainOldDataType pod = header.dataType.getPod();
    const size_t extent = header.dataType.getExtent();
    if (isStringPod(pod)) {
        if (data.size() < kScalarDigestBytes)
            context.damaged("a string sample of " + std::to_string(data.size()) + " bytes", data.position());
        const std::vector<uint8_t> bytes = data.readAll();
        const uint8_t* text = bytes.data() + kScalarDigestBytes;
        const size_t size = bytes.size() - kScalarDigestBytes;
        const uint64_t at = data.position() + kScalarDigestBytes;
        if (pod == kStringPOD) {
            auto strings = detail::splitStrings<char>(context, text, size, extent, at);
            // Assigns to existing objects, so dst must point to extent constructed strings.
            for (size_t i = 0; i < extent; ++i) static_cast<std::string*>(dst)[i] = std::move(strings[i]);
        } else {
            auto strings = detail::splitStrings<wchar_t>(context, text, size, extent, at);
            for (size_t i = 0; i < extent; ++i) static_cast<std::wstring*>(dst)[i] = std::move(strings[i]);
        }
        return;
    }
    const size_t needed = kScalarDigestBytes + header.dataType.getNumBytes();
    // The size must match exactly, so a 12-byte value needs 28 bytes of data; empty data is
    // refused as well.
    if (data.size() != needed)
        context.damaged("a scalar sample of " + std::to_string(data.size()) + " bytes where " +
                            std::to_string(needed) + " are needed",
                        data.position());
    std::array<uint8_t, kMaxScalarBytes> bytes;
    data.read(0, needed, bytes.data());
    const uint8_t* value = bytes.data() + kScalarDigestBytes;
    if (pod == kBooleanPOD) {
        // Compared rather than copied, as a bool may not hold a byte such as 2.
        for (size_t i = 0; i < extent; ++i) static_cast<bool*>(dst)[i] = value[i] != 0;
    } else {
        std::memcpy(dst, value, needed - kScalarDigestBytes);
    }
}

}  // namespace Veltra::abc
