// An output stream into the temporary file of a ReplacingFile: its bytes go out in buffered chunks through
// ReplacingFile::write, so a failing write (a full disk, or a fault a test injects) sets the stream's badbit
// where it happens and makes the ReplacingFile's commit fail. For writers that produce a std::ostream.
#pragma once

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <vector>

class ReplacingFile;

class ReplacingFileBuffer : public std::streambuf {
public:
    // The size of the chunks handed to the file.
    static constexpr size_t kChunkBytes = 64 * 1024;

    explicit ReplacingFileBuffer(ReplacingFile& file);
    ReplacingFileBuffer(const ReplacingFileBuffer&) = delete;
    ReplacingFileBuffer& operator=(const ReplacingFileBuffer&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

private:
    // Hands the buffered bytes to the file; false once a write failed.
    bool drain();

    ReplacingFile& mFile;
    std::vector<char> mBuffer;
};

// Bytes still buffered are not written when the stream goes away: commit() through the stream.
class ReplacingFileStream : public std::ostream {
public:
    explicit ReplacingFileStream(ReplacingFile& file)
        : std::ostream(nullptr), mFile(file), mBuffer(file) {
        rdbuf(&mBuffer);
    }

    // Hands the buffered bytes to the file and commits it (false, logged, when any write failed).
    bool commit();

private:
    ReplacingFile& mFile;
    ReplacingFileBuffer mBuffer;
};
