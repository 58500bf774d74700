// Reading the binary container's stream with every length checked against the bytes left.
#include "binary/BinaryInput.h"

#include <limits>
#include <stdexcept>

namespace {

// A borrowed stream: the shared pointer does not delete it.
std::shared_ptr<std::istream> borrow(std::istream& stream) {
    // The caller must keep the stream alive as long as this input and any lazily loaded blob read
    // through it.
    return std::shared_ptr<std::istream>(&stream, [](std::istream*) {});
}

}  // namespace

BinaryInput::BinaryInput(std::istream& stream) : mStream(borrow(stream)) { locate(); }

BinaryInput::BinaryInput(std::shared_ptr<std::istream> stream) : mStream(std::move(stream)) { locate(); }

void BinaryInput::locate() {
    std::istream& in = *mStream;
    if (!in) return;
    const std::streampos start = in.tellg();
    // Without a position the input stays sequential. Only the fail bit is dropped, so that reads
    // can go on while an end-of-file or bad state remains visible.
    if (start == std::streampos(-1)) {
        in.clear(in.rdstate() & ~std::ios::failbit);
        return;
    }
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    // seekg does nothing on a failed stream, so the state is cleared before going back to the
    // start.
    in.clear();
    in.seekg(start);
    if (end == std::streampos(-1) || !in || end < start) {
        in.clear();
        in.seekg(start);
        return;
    }
    mSeekable = true;
    // Both values are absolute stream offsets, which lets a lazy blob seek back to its bytes
    // later. A stream handed over at offset 100 of 300 bytes has 200 left.
    mPosition = static_cast<uint64_t>(std::streamoff(start));
    mEnd = static_cast<uint64_t>(std::streamoff(end));
}

uint64_t BinaryInput::bytesLeft() const {
    // The largest value lets length checks pass; a short sequential stream is then noticed by the
    // read itself.
    if (!mSeekable) return std::numeric_limits<uint64_t>::max();
    return mPosition < mEnd ? mEnd - mPosition : 0;
}

bool BinaryInput::atEnd() {
    if (mSeekable) return mPosition >= mEnd;
    return mStream->peek() == std::istream::traits_type::eof();
}

void BinaryInput::read(void* bytes, uint64_t count, const char* failMessage) {
    if (count == 0) return;
    // Checked before the stream is touched, so an oversized count fails without consuming
    // anything.
    if (count > bytesLeft() || count > static_cast<uint64_t>(std::numeric_limits<std::streamsize>::max()))
        throw std::runtime_error(failMessage);
    mStream->read(static_cast<char*>(bytes), static_cast<std::streamsize>(count));
    if (!*mStream) throw std::runtime_error(failMessage);
    mPosition += count;
}

uint8_t BinaryInput::readByte() {
    uint8_t byte = 0;
    read(&byte, 1, "failed to read byte");
    return byte;
}

void BinaryInput::skip(uint64_t count) {
    static const char* const kMessage = "invalid size of binary data in stream";
    if (!mSeekable) throw std::runtime_error(kMessage);
    // Clamped to the end: with 10 bytes left, a count of 1000 moves by 10, which keeps the
    // position from passing the end.
    const uint64_t step = count <= bytesLeft() ? count : bytesLeft();
    mStream->seekg(static_cast<std::streamoff>(step), std::ios::cur);
    if (!*mStream) throw std::runtime_error(kMessage);
    // A size running past the end is noticed when the bytes are loaded, and the next read here fails.
    mPosition += step;
}

void BinaryInput::requireAvailable(uint64_t count, uint64_t itemSize, const char* failMessage) const {
    if (!mSeekable || count == 0) return;
    // Dividing avoids the overflow that count * itemSize could have. With 59 bytes left and items
    // of 6, 59 / 6 = 9, so 9 items pass and 10 throw. The item size must not be 0.
    if (count > bytesLeft() / itemSize) throw std::runtime_error(failMessage);
}

BinaryInput::NestingGuard::NestingGuard(BinaryInput& input) : mInput(input) {
    // The check comes before the increment because a constructor that throws never runs its
    // destructor, so a raised depth would stay raised.
    if (mInput.mDepth >= kMaxNestingDepth) throw std::runtime_error("binary data nested too deeply");
    ++mInput.mDepth;
}
