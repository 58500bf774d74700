/*
 * Reads an IES photometric text file into angle lists and a candela table, then turns that table
 * into a greyscale distribution image. A header scan looks for the TILT line byte by byte, and a
 * tokenizer on the same stream then delivers the remaining values in file order. Each count is
 * checked against what the stream can still hold before memory is sized by it. Parsing also
 * derives the symmetry and scales the candela values. Building the image relies on those results,
 * so it comes after a successful parse.
 */
#include "imaging/IesProfile.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

#include "foundation/Log.h"
#include "foundation/NumberText.h"

namespace {

// Checked only between lines, so the scan may pass this position by the length of one line.
constexpr int64_t kHeaderScanLimit = 4096;
// A longer header line is cut into pieces of this length, and each piece is tested as a line of
// its own.
constexpr int kMaxLineLength = 300;
// More angles than any measured profile holds; keeps the distribution image within 4096 x 4096.
constexpr int kMaxAngles = 4096;

// The count comes from the file, so it is compared with the remaining input before a vector is
// sized by it. valuesPerAngle is 2 for tilt data, where every angle also has a factor, and 1 for
// plain angle lists.
bool readAngleCount(const char* what, int count, IesTokenizer& tokenizer, int64_t valuesPerAngle) {
    if (count <= 0 || count > kMaxAngles || int64_t(count) * valuesPerAngle > tokenizer.tokensLeftAtMost()) {
        logError("IES profile: invalid number of %s: %d", what, count);
        return false;
    }
    return true;
}

// Both angle counts are already known to lie within 1..kMaxAngles.
bool checkCandelaCount(int verticalCount, int horizontalCount, IesTokenizer& tokenizer) {
    const int64_t count = int64_t(verticalCount) * horizontalCount;
    if (count > tokenizer.tokensLeftAtMost()) {
        logError("IES profile: invalid number of candela values: %lld", (long long)count);
        return false;
    }
    return true;
}



}  // namespace

// Replaces mTokens with the tokens of the next line. A blank line succeeds with no tokens, and a
// last line without a line feed still counts.
bool IesTokenizer::readLine() {
    mTokens.clear();
    mIndex = 0;
    std::string token;
    while (!mStream.isExhausted()) {
        const auto byte = static_cast<unsigned char>(mStream.readByte());
        if (byte == '\n') break;
        // Runs of separators yield no empty tokens: "1,, 2" gives "1" and "2". The clear() puts
        // the moved-from string back into a known state.
        if (byte == ' ' || byte == '\t' || byte == ',' || byte == '\r') {
            if (!token.empty()) mTokens.push_back(std::move(token));
            token.clear();
            continue;
        }
        // mNotText stays set, so nextToken() stops reading for good after one byte outside
        // printable ASCII.
        if (byte < 0x20 || byte > 0x7E) {
            mNotText = true;
            mTokens.clear();
            return false;
        }
        token.push_back(char(byte));
    }
    if (!token.empty()) mTokens.push_back(std::move(token));
    return true;
}

// Skips blank lines, so values may be spread over lines in any way. The pointer refers into
// mTokens and is valid only until the next line is read.
const std::string* IesTokenizer::nextToken() {
    while (mIndex >= mTokens.size()) {
        if (mNotText || mStream.isExhausted() || !readLine()) return nullptr;
    }
    return &mTokens[mIndex++];
}

juce::String IesTokenizer::next() {
    const std::string* token = nextToken();
    return token ? juce::String(token->data(), token->size()) : juce::String();
}

// Stops at the first character that is not a digit: "12.7" gives 12, and a word or a missing token
// gives 0.
int IesTokenizer::nextInt() {
    const std::string* token = nextToken();
    if (token == nullptr) return 0;
    const char* p = token->c_str();
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    int64_t value = 0;
    // Capping at 2147483648 in every step keeps the multiplication by 10 within 64 bits however
    // long the token is. The cap lies one above INT32_MAX so that "-2147483648" survives, while
    // "99999999999" ends as 2147483647.
    for (; *p >= '0' && *p <= '9'; ++p) value = std::min<int64_t>(value * 10 + (*p - '0'), int64_t(INT32_MAX) + 1);
    if (negative) value = -value;
    return int(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

float IesTokenizer::nextFloat() {
    const std::string* token = nextToken();
    return token != nullptr ? float(readDecimalNumber(*token)) : 0.0f;
}

// An upper bound, since each unread token takes at least one byte. A negative remaining count,
// which JUCE uses for an unknown length, adds nothing.
int64_t IesTokenizer::tokensLeftAtMost() const {
    return int64_t(mTokens.size() - mIndex) + std::max<int64_t>(0, mStream.getNumBytesRemaining());
}

bool IesProfile::parseFromMemory(const void* bytes, size_t count) {
    if (bytes == nullptr) return false;
    // The stream refers to the caller's bytes without copying them, so they must stay alive during
    // the call.
    juce::MemoryInputStream stream(bytes, count, false);
    return parse(stream);
}

// Lines without the prefix leave tiltMode unchanged, which keeps the loop in parse() running.
// Matching is exact, so anything but NONE or INCLUDE is taken as a file name.
void IesProfile::parseTiltLine(const std::string& line) {
    if (line.rfind("TILT=", 0) != 0) return;
    const std::string rest = line.substr(5);
    if (rest == "NONE") tiltMode = IesTiltMode::NONE;
    else if (rest == "INCLUDE") tiltMode = IesTiltMode::INCLUDE;
    else tiltMode = IesTiltMode::FILE;
}

bool IesProfile::parseTilt(IesTokenizer& tokenizer) {
    lampToLuminaireGeometry = tokenizer.nextInt();
    if (lampToLuminaireGeometry < 1 || lampToLuminaireGeometry > 3) return false;
    const int count = tokenizer.nextInt();
    if (count < 0) return false;
    // Zero angles are accepted and give an empty table, but readAngleCount() refuses zero, hence
    // the separate test.
    if (count > 0 && !readAngleCount("tilt angles", count, tokenizer, 2)) return false;
    std::vector<float> angles(static_cast<size_t>(count));
    for (float& angle : angles) angle = tokenizer.nextFloat();
    tiltData.clear();
    // All angles come first and all factors after them, so pairs can only be formed in this second
    // pass.
    for (float angle : angles) tiltData.emplace_back(angle, tokenizer.nextFloat());
    return true;
}

bool IesProfile::parse(juce::InputStream& stream) {
    // Expects tiltMode to be NONE_FOUND on entry; with another value the header scan is skipped
    // and the values are read at once.
    while (tiltMode == IesTiltMode::NONE_FOUND) {
        if (stream.getPosition() > kHeaderScanLimit) return false;
        std::string line;
        bool endedByLineFeed = false;
        while (int(line.size()) < kMaxLineLength && !stream.isExhausted()) {
            const char c = stream.readByte();
            if (c == 0) return false;
            if (c == '\n') {
                endedByLineFeed = true;
                break;
            }
            line.push_back(c);
        }
        if (endedByLineFeed && !line.empty() && line.back() == '\r') line.pop_back();
        // A TILT line that ends the stream has no values after it, so this fails before the line
        // is interpreted.
        if (stream.isExhausted()) return false;
        parseTiltLine(line);
    }

    // The scan reads no byte beyond the TILT line, so the tokenizer starts exactly at the first
    // value.
    IesTokenizer tokenizer(stream);
    const bool parsed = parseValues(tokenizer);
    if (!parsed && tokenizer.foundNonText()) logError("IES profile: the file is not a text file");
    return parsed;
}

bool IesProfile::parseValues(IesTokenizer& tokenizer) {
    if (tiltMode == IesTiltMode::FILE) {
        logError("Separate IES tilt file not supported.");
        return false;
    }
    if (tiltMode == IesTiltMode::INCLUDE && !parseTilt(tokenizer)) return false;

    const int lampCount = tokenizer.nextInt();
    const float lumensPerLamp = tokenizer.nextFloat();
    const float multiplier = tokenizer.nextFloat();
    const int verticalCount = tokenizer.nextInt();
    const int horizontalCount = tokenizer.nextInt();
    photometricType = tokenizer.nextInt();
    // Unused values must still be read, or all later ones would shift.
    tokenizer.nextInt();    // units
    tokenizer.nextFloat();  // width
    tokenizer.nextFloat();  // length
    tokenizer.nextFloat();  // height
    if (photometricType < 1 || photometricType > 3) return false;
    // The order matters: both counts must be in range before their product is checked, and all
    // three checks come before the vectors are resized.
    if (!readAngleCount("vertical angles", verticalCount, tokenizer, 1) ||
        !readAngleCount("horizontal angles", horizontalCount, tokenizer, 1) ||
        !checkCandelaCount(verticalCount, horizontalCount, tokenizer)) {
        return false;
    }
    // Negative lumens mean that the candela values are absolute, so the divisor becomes 1.
    // Otherwise two lamps of 1000 lumens give 2000, and a value of 500 becomes 0.25 with
    // multiplier and ballast at 1.
    const float totalLumens = lumensPerLamp < 0.0f ? 1.0f : float(lampCount) * lumensPerLamp;

    const float ballast = tokenizer.nextFloat();
    tokenizer.nextFloat();  // future use
    tokenizer.nextFloat();  // input watts
    // A missing token reads as 0, so truncated input is detected by asking the tokenizer, not by
    // looking at the values.
    if (tokenizer.isExhausted()) return false;

    verticalAngles.resize(size_t(verticalCount));
    for (float& angle : verticalAngles) angle = tokenizer.nextFloat();
    if (tokenizer.isExhausted()) return false;
    horizontalAngles.resize(size_t(horizontalCount));
    for (float& angle : horizontalAngles) angle = tokenizer.nextFloat();
    if (tokenizer.isExhausted()) return false;

    const float first = horizontalAngles.front(), last = horizontalAngles.back();
    if (photometricType == 1) {
        if (last == 0.0f) {
            symmetry = IesSymmetry::ROTATIONAL;
            // One plane describes the whole light. Shrinking the list here makes the candela table
            // below hold, and read, just that plane.
            horizontalAngles.assign(1, 0.0f);
        } else if (last == 90.0f) {
            symmetry = IesSymmetry::QUADRANT;
        } else if (last == 180.0f) {
            symmetry = IesSymmetry::HALF_0_180;
        } else if (last == 270.0f && first == 90.0f) {
            symmetry = IesSymmetry::HALF_90_270;
        } else {
            symmetry = IesSymmetry::FULL;
        }
    } else if (first == 0.0f) {
        symmetry = IesSymmetry::HALF_0_180;
    } else if (first == -90.0f) {
        symmetry = IesSymmetry::FULL;
    } else {
        return false;
    }

    // Stored plane by plane, with all vertical values of one horizontal angle together;
    // buildDistribution() indexes it the same way.
    candela.assign(verticalAngles.size() * horizontalAngles.size(), 0.0f);
    const float scale = multiplier * ballast / totalLumens;
    maxCandela = 0.0f;
    for (float& value : candela) {
        if (tokenizer.isExhausted()) return false;
        value = tokenizer.nextFloat() * scale;
        maxCandela = std::max(maxCandela, value);
    }

    if (photometricType != 1) {
        // Shifts -90..90 to 0..180, the range of the image rows. It must precede the wrapping
        // below, which would turn -90 into 270.
        for (float& angle : verticalAngles) angle += 90.0f;
    }
    for (float& angle : verticalAngles) {
        angle = std::fmod(angle, 360.0f);
        if (angle < 0.0f) angle += 360.0f;
        // A tiny negative angle plus 360 can round to exactly 360, which belongs at 0.
        if (angle >= 360.0f) angle = 0.0f;
    }
    return true;
}

void IesProfile::buildDistribution(SourceArray<float>& pixels, uint32_t& width, uint32_t& height,
                                   juce::String& sourceInfo, bool& wrapX, bool& wrapY) const {
    const size_t nV = verticalAngles.size(), nH = horizontalAngles.size();
    // Sizes start at 128 and double until they hold all angles, so 181 vertical angles give a
    // height of 256.
    width = symmetry == IesSymmetry::ROTATIONAL ? 1 : 128;
    height = 128;
    while (width < nH) width *= 2;
    while (height < nV) height *= 2;
    static const char* const typeNames[] = {"Type C", "Type B", "Type A"};
    sourceInfo = juce::String("IES light, ") + (photometricType >= 1 && photometricType <= 3 ? typeNames[photometricType - 1] : "");
    wrapX = true;
    wrapY = false;
    pixels.resize(uint64_t(width) * height);
    // Covers a profile that was never parsed or whose parsing stopped early; the pixels are then
    // sized but not written.
    if (nV == 0 || nH == 0 || candela.size() < nV * nH) return;

    // An all-dark profile stays dark instead of dividing by zero.
    const float norm = maxCandela > 0.0f ? 1.0f / maxCandela : 0.0f;
    auto value = [&](size_t h, size_t v) { return candela[h * nV + v] * norm; };

    // Vertical resampling: table[j * nH + k].
    std::vector<float> table(size_t(height) * nH);
    // Index of the first vertical angle not below the current row. It only moves forward, which
    // relies on ascending angles.
    size_t i = 0;
    float bound = verticalAngles[0];
    for (uint32_t j = 0; j < height; ++j) {
        // Samples at the row centre: with 128 rows, row 0 lies at about 0.7 degrees.
        const float u = 180.0f / float(height) * (float(j) + 0.5f);
        while (bound < u && i < nV) {
            ++i;
            bound = i < nV ? verticalAngles[i] : 180.0f;
        }
        for (size_t k = 0; k < nH; ++k) {
            float t;
            // Rows outside the measured range repeat the nearest end value instead of
            // extrapolating.
            if (i == 0) {
                t = value(k, 0);
            } else if (i >= nV) {
                t = value(k, nV - 1);
            } else {
                const float lo = verticalAngles[i - 1], hi = verticalAngles[i];
                // Between 10 and 20 degrees, a row at 12.5 takes a quarter of the upper value and
                // three quarters of the lower. Equal angles would divide by zero.
                t = hi == lo ? value(k, i) : ((u - lo) * value(k, i) + (hi - u) * value(k, i - 1)) / (hi - lo);
            }
            table[j * nH + k] = t;
        }
    }

    if (symmetry == IesSymmetry::ROTATIONAL) {
        for (uint32_t j = 0; j < height; ++j) pixels[j] = table[j * nH];
        return;
    }

    // A quarter of the columns spans 90 degrees. Only the measured sector is computed, and put()
    // mirrors it into the rest.
    const uint32_t w4 = width / 4;
    uint32_t firstColumn = 0, endColumn = width;
    switch (symmetry) {
        case IesSymmetry::HALF_0_180: endColumn = 2 * w4; break;
        case IesSymmetry::HALF_90_270: firstColumn = w4, endColumn = 3 * w4; break;
        case IesSymmetry::QUADRANT: endColumn = w4; break;
        default: break;
    }
    size_t s = size_t(std::lower_bound(horizontalAngles.begin(), horizontalAngles.end(), 0.0f) - horizontalAngles.begin());
    if (s == nH) s = 0;  // no angle at or above 0
    // The first bracket surrounds 0 degrees. With angles 0, 90, 180 and 270, the lower neighbour
    // is 270 taken as -90.
    size_t lower = s == 0 ? nH - 1 : s - 1;
    float lowerAngle = s == 0 ? horizontalAngles[nH - 1] - 360.0f : horizontalAngles[s - 1];
    size_t upper = s;
    float upperAngle = horizontalAngles[s];
    auto put = [&](uint32_t column, uint32_t row, float v) { pixels[uint64_t(row) * width + column] = v; };
    for (uint32_t c = firstColumn; c < endColumn; ++c) {
        const float e = 360.0f / float(width) * (float(c) + 0.5f);
        // The step limit ends the loop when no angle reaches e, as with a single angle of 45,
        // where upperAngle stays 45.
        for (size_t steps = 0; e > upperAngle && steps <= 2 * nH; ++steps) {
            lower = upper;
            lowerAngle = upperAngle;
            upper = (upper + 1) % nH;
            upperAngle = horizontalAngles[upper];
            // After the last angle the list starts again one turn later: 0 becomes 360 and -90
            // becomes 270.
            if (upperAngle <= 0.0f) upperAngle += 360.0f;
        }
        for (uint32_t j = 0; j < height; ++j) {
            const float a = table[j * nH + lower], b = table[j * nH + upper];
            const float v = upperAngle == lowerAngle ? b : ((e - lowerAngle) * b + (upperAngle - e) * a) / (upperAngle - lowerAngle);
            put(c, j, v);
            // Mirrors e to 360 - e: with 128 columns, column 0 also fills column 127.
            if (symmetry == IesSymmetry::HALF_0_180 || symmetry == IesSymmetry::QUADRANT) put(width - 1 - c, j, v);
            if (symmetry == IesSymmetry::HALF_90_270 || symmetry == IesSymmetry::QUADRANT) {
                // Mirrors across the 90-270 plane, so of 128 columns, 32 pairs with 31 and 95 with
                // 96.
                put(c < width / 2 ? width / 2 - 1 - c : 3 * width / 2 - 1 - c, j, v);
            }
            // Fills the opposite quadrant, the one that neither mirror reaches.
            if (symmetry == IesSymmetry::QUADRANT) put(c + width / 2, j, v);
        }
    }
}
