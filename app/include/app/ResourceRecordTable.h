// The records of the resource data file bound by index into one process-wide table, and the fixed
// assignment of record indices to their content. The start-up installs the binding into the resource data
// loader and the record reader into the node types' resource seam before it loads the file.
#pragma once

#include <array>
#include <cstdint>

namespace Veltra {

struct ResourceRecordEntry {
    const unsigned char* data = nullptr;  // the loaded record's bytes, not owned
    int32_t size = -1;
};

inline constexpr int32_t kResourceRecordCount = 190;

// Entry i holds record i of the loaded file; (null, -1) until it is bound.
extern std::array<ResourceRecordEntry, kResourceRecordCount> resourceRecordTable;

// The record assignment.
namespace ResourceRecordIndex {
inline constexpr int32_t kImageSavingIcon = 111;
inline constexpr int32_t kSplashImage = 128;
inline constexpr int32_t kLicenceText = 157;
inline constexpr int32_t kBenchmarkScript = 168;
inline constexpr int32_t kFirstGpuProgram = 172;
inline constexpr int32_t kLastGpuProgram = 178;
inline constexpr int32_t kFirstPreviewScene = 179;
inline constexpr int32_t kLastPreviewScene = 188;
}  // namespace ResourceRecordIndex

// Binds records 0 to 189 of the loaded record list, in order, to the table, which it first empties; true
// only when all 190 were available. Each missing record is logged by the loader and its entry stays
// (null, -1). The bytes are not looked at.
bool bindResourceRecords();

// Releases the loaded records and empties the table, so that no entry points at bytes that are gone.
void releaseResourceRecords();

// Makes bindResourceRecords the binding of the resource data loader and the loaded records the source of
// the node types' resource records.
void installResourceRecordBinding();

}  // namespace Veltra
