// The render layer settings object and the byte form of its record.
#include "render/settings/RenderLayerSettings.h"

#include "nodes/NodePin.h"
#include "render/settings/ByteCursor.h"

using namespace Veltra;

// Reads the render layer pins into a record and converts that record to and from a flat run of
// bytes. The writer and the reader must keep the same field order, and both advance the caller's
// cursor, so several records can follow one another in one buffer. Each bool is followed by three
// filler bytes, written as zero and skipped on reading.
void RenderLayerSettingsData::serialize(uint8_t*& cursor) const {
    ByteCursor::writeBool(cursor, enabled);
    for (int i = 0; i < 3; ++i) ByteCursor::writeU8(cursor, 0);
    ByteCursor::writeI32(cursor, layerId);
    ByteCursor::writeBool(cursor, invert);
    for (int i = 0; i < 3; ++i) ByteCursor::writeU8(cursor, 0);
    ByteCursor::writeI32(cursor, mode);
}

void RenderLayerSettingsData::deserialize(const uint8_t*& cursor) {
    enabled = ByteCursor::readBool(cursor);
    cursor += 3;
    layerId = ByteCursor::readI32(cursor);
    invert = ByteCursor::readBool(cursor);
    cursor += 3;
    mode = ByteCursor::readI32(cursor);
}

std::array<uint8_t, RenderLayerSettingsData::kByteSize> RenderLayerSettingsData::bytes() const {
    std::array<uint8_t, kByteSize> result{};
    // The cursor is a separate pointer that serialize moves forward, and kByteSize has to cover
    // everything it writes, as nothing here checks the end.
    uint8_t* cursor = result.data();
    serialize(cursor);
    return result;
}

RenderLayerSettings::RenderLayerSettings() { initDefaults(NT_RENDER_LAYER); }

void RenderLayerSettings::extract() {
    RenderLayerSettingsData value;
    value.enabled = readBool(P_ENABLED);
    value.layerId = readInt(P_LAYER_ID);
    value.invert = readBool(P_INVERT);
    value.mode = readInt(P_MODE);
    storeIfChanged(value);
}
