#include "foundation/NumberList.h"

#include <cstring>
#include <string_view>

#include <juce_core/juce_core.h>

#include "foundation/NumberText.h"

bool isNumberChar(unsigned codePoint) {
    if (codePoint == 0) return false;
    if (codePoint >= '0' && codePoint <= '9') return true;
    return codePoint < 128 && std::strchr(".eE+-", static_cast<int>(codePoint)) != nullptr;
}

void parseMatrixList(const char* text, size_t length, MatrixList& matrices) {
    // Copy into a NUL-terminated block so the decoder stops at the end of the range.
    juce::HeapBlock<char> copy(length + 4, true);
    if (length > 0) std::memcpy(copy.get(), text, length);
    juce::CharPointer_UTF8 p(copy.get());

    float slots[12];
    int filled = 0;
    const auto skipWhile = [&p](bool numberChars) {
        while (!p.isEmpty() && isNumberChar(static_cast<unsigned>(*p)) == numberChars) ++p;
    };
    skipWhile(false);
    while (!p.isEmpty()) {
        // The run of number characters is one number (the longest that can be read at its start).
        const char* start = p.getAddress();
        skipWhile(true);
        slots[filled++] = static_cast<float>(readDecimalNumber(std::string_view(start, size_t(p.getAddress() - start))));
        if (filled == 12) {
            Veltra::Matrix<float> m;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c) m.m[r][c] = slots[r * 4 + c];
            matrices.append(m);
            filled = 0;
        }
        skipWhile(false);
    }
}

void parseMatrixList(const juce::MemoryBlock& text, MatrixList& matrices) {
    parseMatrixList(static_cast<const char*>(text.getData()), text.getSize(), matrices);
}

void parseMatrixList(const char* text, MatrixList& matrices) {
    if (text != nullptr) parseMatrixList(text, std::strlen(text), matrices);
}

bool parseMatrixList(const juce::File& file, MatrixList& matrices) {
    juce::MemoryBlock content;
    if (!file.loadFileAsData(content)) return false;
    parseMatrixList(content, matrices);
    return true;
}
