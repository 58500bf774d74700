// FileName parsing, joining, relativising, comparisons and file-system queries; PackagedFileName.
#include "foundation/FileName.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include <juce_core/juce_core.h>

#include "foundation/Log.h"
#include "foundation/Package.h"
#include "foundation/XmlText.h"

// Divides the path of a package from the path inside it, as in "/a/p::x/y".
const char* const packageSeparator = "::";
const FileName assetsFolder("assets");
const char* const base64Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Differs from base64Alphabet in the last two characters, which need no escaping in a URL.
const char* const base64UrlAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

namespace {

const std::string kParent = "..";

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Joins the first count tokens. With a count of 0 an absolute name gives "/" and a relative one
// the empty text.
std::string joinTokens(const std::vector<std::string>& tokens, size_t count, bool absolute) {
    std::string text = absolute ? "/" : "";
    for (size_t i = 0; i < count; ++i) {
        if (i > 0)
            text += '/';
        text += tokens[i];
    }
    return text;
}

}  // namespace

FileName::FileName(const char* text) { set(text); }

FileName::FileName(const std::string& text) { set(text.c_str()); }

FileName::FileName(const FileName& base, const FileName& second) : FileName(base) { concat(second); }

void FileName::clear() {
    mAbsolute = false;
    mTokens.clear();
}

// Turns text into the absolute flag and the tokens. Both kinds of slash separate, and runs of them
// make no empty tokens: "a//b/../c" gives the tokens a and c. Null or empty text leaves the empty
// relative name.
void FileName::set(const char* text) {
    clear();
    if (text == nullptr || text[0] == '\0')
        return;
    const char* p = text;
    // Drive letters and server names are recognised only on texts that look like Windows paths.
    if (isAsciiLetter(text[0]) && text[1] == ':' && isSeparator(text[2])) {
        // Drops the drive but stays on the separator, which marks the name absolute below: "C:\a"
        // becomes "/a".
        p = text + 2;
    } else if (text[0] == '\\' && text[1] == '\\') {
        const char* server = text + 2;
        const char* end = server;
        while (*end != '\0' && !isSeparator(*end))
            ++end;
        if (end != server) {
            // The server name is dropped, so "\\server\share" becomes "/share". The flag is set
            // here because nothing may follow the server name.
            mAbsolute = true;
            p = end;
        }
    }
    if (isSeparator(*p)) {
        mAbsolute = true;
        ++p;
    }
    while (*p != '\0') {
        const char* start = p;
        while (*p != '\0' && !isSeparator(*p))
            ++p;
        if (p != start) {
            std::string piece(start, p);
            // A ".." cancels the ordinary token before it. One that has nothing to cancel is kept,
            // so "a/../../b" gives "../b".
            if (piece == kParent && !mTokens.empty() && mTokens.back() != kParent)
                mTokens.pop_back();
            else
                mTokens.push_back(std::move(piece));
        }
        if (*p != '\0')
            ++p;
    }
    removeLeadingParents();
}

// Parsing and concat leave ".." only at the front of the tokens, so removing the leading run is
// enough. Nothing lies above the root: "/../a" becomes "/a", with a logged error.
void FileName::removeLeadingParents() {
    if (!mAbsolute)
        return;
    size_t count = 0;
    while (count < mTokens.size() && mTokens[count] == kParent)
        ++count;
    if (count == 0)
        return;
    logErrorFmt("Absolute path specified, but after normalization there are still some '..' left. "
                "Removing these...");
    mTokens.erase(mTokens.begin(), mTokens.begin() + static_cast<std::ptrdiff_t>(count));
}

// An absolute name replaces this one; a relative one is appended token by token, resolving ".." on
// the way.
FileName& FileName::concat(const FileName& other) {
    if (other.mAbsolute) {
        if (&other != this)
            *this = other;
        return *this;
    }
    const std::vector<std::string> tokens = other.mTokens;  // other may be this name
    for (const std::string& token : tokens) {
        // On an absolute name a ".." that finds nothing to cancel is dropped without a log line:
        // "/a" joined with "../../b" gives "/b".
        if (token == kParent && !mTokens.empty() && mTokens.back() != kParent)
            mTokens.pop_back();
        else if (token == kParent && mAbsolute)
            continue;
        else
            mTokens.push_back(token);
    }
    removeLeadingParents();
    return *this;
}

// Treats base as a folder, strips the tokens both names share at the front and puts one ".." for
// each base token left. "/a/b/c" relative to "/a/d/e" shares a, leaves d and e, and becomes
// "../../b/c". Equal names give the empty name. If just one of the two is absolute, it returns
// false and changes nothing.
bool FileName::makeRelativeTo(const FileName& base) {
    if (mAbsolute != base.mAbsolute)
        return false;
    mAbsolute = false;
    size_t reached = 0;
    while (!mTokens.empty() && reached < base.mTokens.size() && tokenEqual(mTokens.front(), base.mTokens[reached])) {
        mTokens.erase(mTokens.begin());
        ++reached;
    }
    mTokens.insert(mTokens.begin(), base.mTokens.size() - reached, kParent);
    return true;
}

// The root and the empty name are their own parents.
FileName FileName::getParent() const {
    FileName parent(*this);
    if (!parent.mTokens.empty())
        parent.mTokens.pop_back();
    return parent;
}

FileName FileName::getFileOnly() const {
    FileName file;
    if (!mTokens.empty())
        file.mTokens.push_back(mTokens.back());
    return file;
}

// The suffix brings its own dot and replaces the text from the last dot on: "a.tar.gz" with ".xz"
// gives "a.tar.xz". A name without a dot gets the suffix appended, and an empty name stays empty.
void FileName::setSuffix(const std::string& suffix) {
    if (mTokens.empty())
        return;
    std::string token = mTokens.back();
    const size_t dot = token.rfind('.');
    if (dot != std::string::npos)
        token.erase(dot);
    token += suffix;
    if (!token.empty())  // a token is never empty: ".bashrc" keeps its name when the suffix is removed
        mTokens.back() = std::move(token);
}

// Inserts before the last dot, or at the end if there is none: "image.png" with "_1" gives
// "image_1.png".
void FileName::appendToFileName(const char* text) {
    if (mTokens.empty() || text == nullptr)
        return;
    std::string& token = mTokens.back();
    const size_t dot = token.rfind('.');
    token.insert(dot == std::string::npos ? token.size() : dot, text);
}

std::string FileName::getFullString() const { return joinTokens(mTokens, mTokens.size(), mAbsolute); }

// The parent of "/a" is "/", that of "a" is the empty text.
std::string FileName::getParentString() const {
    return joinTokens(mTokens, mTokens.empty() ? 0 : mTokens.size() - 1, mAbsolute);
}

// Leaves out the leading slash, so "/a/b" and "a/b" give the same text.
std::string FileName::getTokenString() const { return joinTokens(mTokens, mTokens.size(), false); }

std::string FileName::getFileString() const { return mTokens.empty() ? std::string() : mTokens.back(); }

// The result includes the dot. A name such as ".bashrc" counts as all suffix, in line with
// setSuffix.
std::string FileName::getSuffix(bool lowerCase) const {
    if (mTokens.empty())
        return std::string();
    const std::string& token = mTokens.back();
    const size_t dot = token.rfind('.');
    if (dot == std::string::npos)
        return std::string();
    std::string suffix = token.substr(dot);
    // tolower is undefined for negative values, so bytes above 127 must pass through unsigned
    // char.
    if (lowerCase)
        for (char& c : suffix)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return suffix;
}

void FileName::dump() const {
    logFmt("'%s' ->", getFullString().c_str());
    logFmt("  mRoot:     '%s'", getRootString().c_str());
    logFmt("  mAbsolute: %s", mAbsolute ? "true" : "false");
    std::string tokens;
    for (const std::string& token : mTokens)
        tokens += " '" + token + "'";
    logFmt("  mTokens:   %s", tokens.c_str());
    logFmt("  suffix:    '%s'", getSuffix(true).c_str());
}

// Both comparison operators ask this function whether tokens match, as does makeRelativeTo. It
// compares bytes, so upper and lower case differ.
bool tokenEqual(const std::string& a, const std::string& b) { return a == b; }

// Byte order is code point order for UTF-8 texts.
bool tokenLess(const std::string& a, const std::string& b) { return a.compare(b) < 0; }

bool FileName::operator==(const FileName& other) const {
    if (mAbsolute != other.mAbsolute || mTokens.size() != other.mTokens.size())
        return false;
    for (size_t i = 0; i < mTokens.size(); ++i)
        if (!tokenEqual(mTokens[i], other.mTokens[i]))
            return false;
    return true;
}

// Orders relative names before absolute ones, then shorter token lists before longer ones, then by
// the first token that differs. So "b" comes before "a/a". Names that compare equal with == are
// never less than each other, which ordered containers need.
bool FileName::operator<(const FileName& other) const {
    if (mAbsolute != other.mAbsolute)
        return !mAbsolute;
    if (mTokens.size() != other.mTokens.size())
        return mTokens.size() < other.mTokens.size();
    for (size_t i = 0; i < mTokens.size(); ++i)
        if (!tokenEqual(mTokens[i], other.mTokens[i]))
            return tokenLess(mTokens[i], other.mTokens[i]);
    return false;
}

// Returns false after logging, so the queries below stop at their && before they touch the file
// system.
bool FileName::requireAbsolute(const char* operation) const {
    if (mAbsolute)
        return true;
    logError("FileName::%s() can be called only on absolute file names", operation);
    return false;
}

// Gives an empty juce::File for a name that is empty, relative or not valid UTF-8. Of these, just
// the empty name passes without an error in the log.
juce::File FileName::toJuceFile() const {
    if (!mAbsolute) {
        if (!isEmpty())
            requireAbsolute("toJuceFile");
        return juce::File();
    }
    const std::string path = getFullString();
    if (!isFileNameText(path)) {
        // The bad bytes are written as hex so that the log line itself stays plain ASCII.
        logError("The file name \"%s\" is not valid UTF-8", escapedFileNameText(path).c_str());
        return juce::File();
    }
    return juce::File(juce::String::fromUTF8(path.data(), static_cast<int>(path.size())));
}

bool FileName::exists() const { return requireAbsolute("exists") && toJuceFile().exists(); }

bool FileName::existsAsFile() const { return requireAbsolute("existsAsFile") && toJuceFile().existsAsFile(); }

bool FileName::existsAsDirectory() const {
    return requireAbsolute("existsAsDirectory") && toJuceFile().isDirectory();
}

bool FileName::hasWriteAccess() const {
    return requireAbsolute("hasWriteAccess") && toJuceFile().hasWriteAccess();
}

bool FileName::createDirectory() const {
    return requireAbsolute("createDirectory") && toJuceFile().createDirectory().wasOk();
}

namespace {

// The percent sign is in this set because it introduces the escapes; left alone, it could be
// misread when unescaping.
const char kEscapedChars[] = "%\"#@,;:<>*^|?\\/";

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// Each listed character becomes a percent sign and two hex digits: "a:b" turns into "a%3ab".
// unescapeFileNameChars reverses this.
std::string escapeFileNameChars(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        // strchr also matches the terminator of the set, so a null character has to be excluded
        // first.
        if (c != '\0' && std::strchr(kEscapedChars, c) != nullptr) {
            // Room for the percent sign, two digits and the terminator.
            char code[4];
            std::snprintf(code, sizeof code, "%%%02x", static_cast<unsigned char>(c));
            result += code;
        } else {
            result += c;
        }
    }
    return result;
}

// A '%' not followed by two hex digits is kept as it stands.
std::string unescapeFileNameChars(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexDigit(text[i + 1]);
            const int low = hexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                result += static_cast<char>(high * 16 + low);
                // Together with the loop's own step this passes the whole escape, so a decoded
                // percent sign is not decoded again: "%2541" gives "%41".
                i += 2;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

// Puts an underscore for each of the five characters and trims blanks at both ends, which cannot
// be undone. Text that is not valid UTF-8 comes back unchanged, since juce::String::fromUTF8
// requires valid input.
std::string makeValidFileName(const std::string& name) {
    if (!isFileNameText(name))
        return name;
    const juce::String text = juce::String::fromUTF8(name.data(), static_cast<int>(name.size()));
    // The two lists must be of equal length, because characters are replaced by position.
    return text.replaceCharacters("/\\:*?", "_____").trim().toStdString();
}

bool isFileNameText(const std::string& text) { return isWellFormedUtf8(text.data(), text.size()); }

// Meant for messages: bytes outside printable ASCII become "\x" and two hex digits, so the bytes
// C3 A9 read "\xC3\xA9". A backslash in the text is not escaped, so the result cannot be turned
// back reliably.
std::string escapedFileNameText(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            result += c;
        } else {
            result += "\\x";
            result += kHex[byte >> 4];
            result += kHex[byte & 15];
        }
    }
    return result;
}

// PackagedFileName

namespace {

// Looking at the first token is enough, because parsing leaves ".." only at the front.
bool staysInPackage(const FileName& file) {
    return !file.isAbsolute() && (file.tokens().empty() || file.tokens().front() != kParent);
}

}  // namespace

// Without a package there is nothing to leave, so any file passes.
bool PackagedFileName::fileStaysInPackage() const { return package.isEmpty() || staysInPackage(file); }

// Splits at the first separator. Text without one is a plain file name, and a file part that is
// absolute or starts with ".." yields an empty name and a logged error.
PackagedFileName PackagedFileName::fromString(const std::string& text) {
    PackagedFileName name;
    const size_t split = text.find(packageSeparator);
    if (split == std::string::npos) {
        name.file.set(text.c_str());
        return name;
    }
    name.package.set(text.substr(0, split).c_str());
    name.file.set(text.substr(split + std::strlen(packageSeparator)).c_str());
    if (!name.fileStaysInPackage()) {
        logErrorFmt("Packaged file name '%s' leaves its package", text.c_str());
        return PackagedFileName();
    }
    return name;
}

// fileOnly shortens the part inside a package; a plain file name is written in full either way.
std::string PackagedFileName::toString(bool fileOnly) const {
    if (package.isEmpty())
        return file.getFullString();
    return package.getFullString() + packageSeparator + (fileOnly ? file.getFileString() : file.getFullString());
}

// Climbs inside the package until the file part is empty, then moves to the folder that holds the
// package: "/a/p::x" gives "/a/p::", and that gives "/a".
PackagedFileName PackagedFileName::getParent() const {
    if (package.isEmpty() || file.isAbsolute() || !file.tokens().empty())
        return PackagedFileName(file.getParent(), package);
    return PackagedFileName(package.getParent(), FileName());
}

// The current file part serves as the folder for a relative name; an absolute name leaves the
// package. From "/a/p::x", the name "../../c" first joins to "../c", then steps over p and gives
// "/a/c".
PackagedFileName PackagedFileName::resolve(const FileName& name) const {
    if (name.isAbsolute())
        return PackagedFileName(name, FileName());
    const FileName joined(file, name);
    if (package.isEmpty() || joined.tokens().empty() || joined.tokens().front() != kParent)
        return PackagedFileName(joined, package);
    // Each ".." left steps out of the package file into the folder that holds it.
    return PackagedFileName(FileName(package, joined), FileName());
}

bool PackagedFileName::existsAsFile() const {
    if (package.isEmpty()) {
        if (!file.isAbsolute()) {
            logError("FileName::existsAsFile() can be called only on absolute file names");
            return false;
        }
        return file.existsAsFile();
    }
    if (!package.isAbsolute()) {
        logError("FileName::existsAsFile() can be called only on absolute file names");
        return false;
    }
    if (!staysInPackage(file)) {
        logErrorFmt("Packaged file name '%s' leaves its package", toString().c_str());
        return false;
    }
    // A missing package is answered here, without trying to open it.
    if (!package.existsAsFile())
        return false;
    const RefPtr<Package> opened = Package::open(*this, Package::READ, true);
    return opened != nullptr && opened->contains(file);
}
