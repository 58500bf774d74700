// Byte form of the render data snapshot.
#include "render/integration/IntegrationData.h"

#include "render/settings/ByteCursor.h"

// Field order is the format: deserialize must read clayMode and then parallelSamples, as two
// 32-bit integers.
void IntegrationData::serialize(uint8_t*& cursor) const {
    Veltra::ByteCursor::writeI32(cursor, clayMode);
    Veltra::ByteCursor::writeI32(cursor, parallelSamples);
}

// Assumes bytes laid out by serialize; swapping the reads would exchange the values.
void IntegrationData::deserialize(const uint8_t*& cursor) {
    clayMode = Veltra::ByteCursor::readI32(cursor);
    parallelSamples = Veltra::ByteCursor::readI32(cursor);
}
