// The file level of the binary container: the stream header, and reading and writing a whole tree.
//
// Header (little-endian): u32 0x0C1AB10F, u32 container version 1, the magic string of the file kind
// (u32 length and bytes), u32 content version of the file kind; then the root table body. Every function
// here catches the failures of the levels below and reports each as one error log line.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "binary/BinaryTable.h"

class BinaryInput;

inline constexpr uint32_t kBinaryFileMagicNumber = 0x0C1AB10F;
inline constexpr uint32_t kBinaryFileContainerVersion = 1;
// The magic strings of the two file kinds, and the content version both write.
inline constexpr const char* kApiBinaryFileMagic = "API_BINARY_FILE_MAGIC";
inline constexpr const char* kModuleDataMagic = "MODULE_DATA_MAGIC";
inline constexpr uint32_t kBinaryFileContentVersion = 3040000;

// Reads the header; the magic string and content version are handed back for the caller to compare.
bool readBinaryHeader(BinaryInput& input, std::string& magic, uint32_t& contentVersion);
// Reads the header and puts the stream back where it was; true when magic and version are the expected.
bool verifyBinaryHeader(std::istream& stream, std::string_view expectedMagic, uint32_t expectedContentVersion);

// Reads header and root table; null on any failure (no partial table). A header with nothing after it
// reads as an empty table. Blobs load their bytes lazily from the input's stream: read from a shared
// stream they keep it open; read from a borrowed stream, that stream must outlive them.
RefPtr<BinaryTable> readBinaryTableFile(BinaryInput& input, std::string& magic, uint32_t& contentVersion);
RefPtr<BinaryTable> readBinaryTableFile(std::shared_ptr<std::istream> stream, std::string& magic,
                                        uint32_t& contentVersion);
// Opens the file for the blobs of the tree to share.
RefPtr<BinaryTable> readBinaryTableFile(const std::string& path, std::string& magic, uint32_t& contentVersion);

// Writes header and table (the header alone for a null table); on failure the stream keeps what was
// written so far.
bool writeBinaryTableFile(std::string_view magic, uint32_t contentVersion, const RefPtr<BinaryTable>& table,
                          std::ostream& out);
// Writes through a temporary file renamed over the target only when the whole write succeeded.
bool writeBinaryTableFile(std::string_view magic, uint32_t contentVersion, const RefPtr<BinaryTable>& table,
                          const std::string& path);
