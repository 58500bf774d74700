// IES (LM-63) photometric profiles: the parser and the normalised intensity image, polar angle by row and
// azimuth by column.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <juce_core/juce_core.h>

#include "foundation/RefArrays.h"

enum class IesTiltMode : int32_t { NONE_FOUND = 0, NONE = 1, INCLUDE = 2, FILE = 3 };

enum class IesSymmetry : int32_t { FULL = 0, HALF_0_180 = 1, HALF_90_270 = 2, QUADRANT = 3, ROTATIONAL = 4 };

// The values of the photometric part: tokens split at space, tab and comma, line by line. Lines are cut
// from the raw bytes; a byte that cannot occur in a text file (a control character other than tab, carriage
// return and line feed, or any byte above 0x7E) marks the input as not text and ends the tokens.
class IesTokenizer {
public:
    explicit IesTokenizer(juce::InputStream& stream) : mStream(stream) {}

    // The next token; empty once the stream is exhausted or a byte that is not text was met.
    juce::String next();
    // The leading number of the next token, 0 for an empty or non-numeric one (as the toolkit reads
    // numbers, but an integer beyond the 32-bit range saturates instead of overflowing).
    int nextInt();
    float nextFloat();
    bool isExhausted() const { return mIndex >= mTokens.size() && (mNotText || mStream.isExhausted()); }
    // True once a line held a byte that is not text.
    bool foundNonText() const { return mNotText; }
    // An upper bound of the tokens left: those of the current line and one per remaining byte.
    int64_t tokensLeftAtMost() const;

private:
    // Reads the next line into mTokens; false (and mNotText set) for a byte that is not text.
    bool readLine();
    // The next token's bytes; null once the tokens have ended.
    const std::string* nextToken();

    juce::InputStream& mStream;
    std::vector<std::string> mTokens;
    size_t mIndex = 0;
    bool mNotText = false;
};

class IesProfile {
public:
    bool parseFromMemory(const void* bytes, size_t count);
    // False when the file is refused; the profile may then be partly filled.
    bool parse(juce::InputStream& stream);
    // Sets the tilt mode from a line (bytes as read) starting with "TILT=".
    void parseTiltLine(const std::string& line);
    // Reads an included tilt block.
    bool parseTilt(IesTokenizer& tokenizer);
    // Everything after the tilt line.
    bool parseValues(IesTokenizer& tokenizer);

    // Writes the normalised distribution: width 1 (rotational) or 128 and height 128, doubled while below
    // the angle counts; row 0 is the polar angle nearest 0, column 0 the azimuth nearest 0.
    void buildDistribution(SourceArray<float>& pixels, uint32_t& width, uint32_t& height, juce::String& sourceInfo,
                           bool& wrapX, bool& wrapY) const;

    std::vector<float> verticalAngles;
    std::vector<float> horizontalAngles;
    // Horizontal-angle-major: value (h, v) at h * verticalAngles.size() + v.
    std::vector<float> candela;
    float maxCandela = 0.0f;
    std::vector<std::pair<float, float>> tiltData;
    int32_t lampToLuminaireGeometry = 0;
    IesTiltMode tiltMode = IesTiltMode::NONE_FOUND;
    int32_t photometricType = 0;  // 1 type C, 2 type B, 3 type A
    IesSymmetry symmetry = IesSymmetry::FULL;
};
