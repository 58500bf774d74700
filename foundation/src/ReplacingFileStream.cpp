// The buffered stream into a ReplacingFile's temporary file.
#include "foundation/ReplacingFileStream.h"

#include <algorithm>
#include <cstring>

#include "foundation/ReplacingFile.h"

ReplacingFileBuffer::ReplacingFileBuffer(ReplacingFile& file) : mFile(file), mBuffer(kChunkBytes) {
    setp(mBuffer.data(), mBuffer.data() + mBuffer.size());
}

bool ReplacingFileBuffer::drain() {
    const size_t count = static_cast<size_t>(pptr() - pbase());
    setp(mBuffer.data(), mBuffer.data() + mBuffer.size());
    return count == 0 || mFile.write(mBuffer.data(), count);
}

ReplacingFileBuffer::int_type ReplacingFileBuffer::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize ReplacingFileBuffer::xsputn(const char* data, std::streamsize count) {
    std::streamsize written = 0;
    while (written < count) {
        const std::streamsize room = epptr() - pptr();
        if (room == 0) {
            if (!drain()) return written;
            continue;
        }
        const std::streamsize part = std::min(room, count - written);
        std::memcpy(pptr(), data + written, static_cast<size_t>(part));
        pbump(static_cast<int>(part));
        written += part;
    }
    return written;
}

int ReplacingFileBuffer::sync() { return drain() ? 0 : -1; }

bool ReplacingFileStream::commit() {
    flush();
    if (!good()) mFile.fail();
    return mFile.commit();
}
