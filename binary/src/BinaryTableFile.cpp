// Reading and writing whole binary container files and their header.
#include "binary/BinaryTableFile.h"

#include <fstream>
#include <stdexcept>

#include "binary/BinaryInput.h"
#include "binary/BinaryStream.h"
#include "foundation/Log.h"
#include "foundation/ReplacingFile.h"
#include "foundation/ReplacingFileStream.h"

namespace {

// Puts out the bytes as they lie in memory. The little-endian order of the container rests on the
// static_assert in BinaryStream.cpp.
void writeU32(std::ostream& out, uint32_t value) {
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
    if (!out) throw std::runtime_error("failed to write POD");
}

}  // namespace

// Failures are logged and reported as false rather than thrown. The outputs count only on true:
// when the content version cannot be read, magic has already been overwritten.
bool readBinaryHeader(BinaryInput& input, std::string& magic, uint32_t& contentVersion) {
    try {
        // The two fixed numbers are tested first, so the bytes of a foreign file are not taken for
        // a string length.
        if (input.readPod<uint32_t>() != kBinaryFileMagicNumber) {
            logError("input stream is not a valid Veltra binary file");
            return false;
        }
        if (input.readPod<uint32_t>() != kBinaryFileContainerVersion) {
            logError("input stream has an unsupported Veltra binary file version");
            return false;
        }
        magic = readBinaryString(input);
        contentVersion = input.readPod<uint32_t>();
        return true;
    } catch (const std::runtime_error& error) {
        logError("the following error occurred while reading the header of a binary file: %s", error.what());
    } catch (...) {
        logError("an unknown error occurred while reading the header of a binary file");
    }
    return false;
}

bool verifyBinaryHeader(std::istream& stream, std::string_view expectedMagic, uint32_t expectedContentVersion) {
    const std::streampos start = stream.tellg();
    if (!stream) {
        logError("failed to verify input stream because the stream is invalid");
        return false;
    }
    std::string magic;
    uint32_t contentVersion = 0;
    {
        BinaryInput input(stream);
        if (!readBinaryHeader(input, magic, contentVersion)) return false;
    }
    // Going back before the comparisons leaves a stream with a readable header at its starting
    // position whether or not the header matches, so the caller can go on to read the file from
    // there.
    stream.seekg(start);
    if (!stream) {
        logError("failed to reset input stream position");
        return false;
    }
    if (magic != expectedMagic) {
        logError("binary stream has invalid magic string");
        return false;
    }
    if (contentVersion != expectedContentVersion) {
        logError("binary stream has invalid version (expected: %u, has: %u)", expectedContentVersion, contentVersion);
        return false;
    }
    return true;
}

RefPtr<BinaryTable> readBinaryTableFile(BinaryInput& input, std::string& magic, uint32_t& contentVersion) {
    if (!readBinaryHeader(input, magic, contentVersion)) return nullptr;
    try {
        // A file written without a table ends after its header. It gives an empty table here,
        // where the reading constructor would throw for want of its element count.
        if (input.atEnd()) return makeRef<BinaryTable>();
        // Blobs in the result may not have loaded their bytes yet; they go back to the input's
        // stream on first use, so that stream has to remain usable and unchanged.
        return makeRef<BinaryTable>(input);
    } catch (const std::runtime_error& error) {
        logError("the following error occurred while verifying the header of a binary file: %s", error.what());
    } catch (...) {
        logError("an unknown error occurred while verifying the header of a binary file");
    }
    return nullptr;
}

RefPtr<BinaryTable> readBinaryTableFile(std::shared_ptr<std::istream> stream, std::string& magic,
                                        uint32_t& contentVersion) {
    // The input ends with this call, but unloaded blobs keep their share of the stream, so a file
    // opened by the path overload stays open as long as they need it.
    BinaryInput input(std::move(stream));
    return readBinaryTableFile(input, magic, contentVersion);
}

RefPtr<BinaryTable> readBinaryTableFile(const std::string& path, std::string& magic, uint32_t& contentVersion) {
    // Binary mode rules out newline translation, which would upset the byte counts and offsets
    // that the reader depends on.
    auto file = std::make_shared<std::ifstream>(path, std::ios::binary);
    if (!*file) {
        logError("failed to open binary file '%s'", path.c_str());
        return nullptr;
    }
    return readBinaryTableFile(std::shared_ptr<std::istream>(std::move(file)), magic, contentVersion);
}

// On false the stream may already hold part of the output, for instance the header when a blob in
// the table cannot load. The path overload deals with this by committing last.
bool writeBinaryTableFile(std::string_view magic, uint32_t contentVersion, const RefPtr<BinaryTable>& table,
                          std::ostream& out) {
    try {
        // The order must match readBinaryHeader: file number, container version, magic string,
        // content version.
        writeU32(out, kBinaryFileMagicNumber);
        writeU32(out, kBinaryFileContainerVersion);
        writeBinaryString(magic, out);
        writeU32(out, contentVersion);
        // A null table writes nothing after the header, not even a count of 0; the reader turns
        // both forms into an empty table.
        if (table) writeBinaryTableBody(*table, out);
        return true;
    } catch (const std::runtime_error& error) {
        logError("the following error occurred while writing the binary file: %s", error.what());
    } catch (...) {
        logError("an unknown error occurred while writing the binary file");
    }
    return false;
}

bool writeBinaryTableFile(std::string_view magic, uint32_t contentVersion, const RefPtr<BinaryTable>& table,
                          const std::string& path) {
    ReplacingFile target(path);
    if (!target.ok()) return false;
    // Built on the target, so it is declared after it and destroyed before it.
    ReplacingFileStream out(target);
    // commit() is reached only after the header and the whole table were written; a failed write
    // leaves without asking for it.
    if (!writeBinaryTableFile(magic, contentVersion, table, out)) return false;
    return out.commit();
}
