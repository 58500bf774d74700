// File names as values: an absolute flag and a list of path tokens, independent of the separators of the
// text they were parsed from. PackagedFileName names a file on disk or a file inside a package.
#pragma once

#include <string>
#include <vector>

namespace juce {
class File;
}

class FileName {
public:
    FileName() = default;
    // Parses the text (null gives the empty name): '/' and '\' both separate, ".." is folded.
    FileName(const char* text);  // NOLINT: implicit on purpose, names are written as texts everywhere
    FileName(const std::string& text);  // NOLINT
    // A copy of base with second appended by concat().
    FileName(const FileName& base, const FileName& second);

    void set(const char* text);
    void clear();

    // Appends other in place; an absolute other replaces this name. Returns this name.
    FileName& concat(const FileName& other);
    // Rewrites this name relative to base; false (and no change) when only one of the two is absolute.
    bool makeRelativeTo(const FileName& base);

    FileName getParent() const;
    FileName getFileOnly() const;
    // Replaces the last token's suffix (from its last '.', dot included) or appends it.
    void setSuffix(const std::string& suffix);
    // Inserts text just before the last token's last '.', or appends it.
    void appendToFileName(const char* text);

    std::string getFullString() const;
    std::string toString() const { return getFullString(); }
    std::string getParentString() const;
    // The tokens joined by '/', without a leading '/' even when absolute.
    std::string getTokenString() const;
    std::string getFileString() const;
    std::string getRootString() const { return std::string(); }
    std::string getSuffix(bool lowerCase = false) const;
    void dump() const;

    bool isAbsolute() const { return mAbsolute; }
    bool isEmpty() const { return !mAbsolute && mTokens.empty(); }
    const std::vector<std::string>& tokens() const { return mTokens; }

    bool operator==(const FileName& other) const;
    bool operator!=(const FileName& other) const { return !(*this == other); }
    // Relative before absolute, then fewer tokens first, then the first differing token decides.
    bool operator<(const FileName& other) const;

    // File-system queries; each requires an absolute name and logs an error otherwise.
    juce::File toJuceFile() const;
    bool exists() const;
    bool existsAsFile() const;
    bool existsAsDirectory() const;
    bool hasWriteAccess() const;
    bool createDirectory() const;

private:
    void removeLeadingParents();
    bool requireAbsolute(const char* operation) const;

    bool mAbsolute = false;
    std::vector<std::string> mTokens;
};

// Token comparison used by every FileName comparison (byte-wise, case-sensitive).
bool tokenEqual(const std::string& a, const std::string& b);
bool tokenLess(const std::string& a, const std::string& b);

// '%' followed by the two-digit lower-case hex code for each of  % " # @ , ; : < > * ^ | ? \ /
std::string escapeFileNameChars(const std::string& text);
std::string unescapeFileNameChars(const std::string& text);
// Replaces / \ : * ? by '_' and trims white space from both ends.
std::string makeValidFileName(const std::string& name);

// Outside text (scene attributes, package entries, arguments, script values) becomes a file name only when it
// is valid UTF-8: the toolkit's path functions misread other bytes. Error messages show such text with every
// byte outside printable ASCII escaped as \xHH.
bool isFileNameText(const std::string& text);
std::string escapedFileNameText(const std::string& text);

// A file on disk (empty package) or a file inside a package, written "package::file".
class PackagedFileName {
public:
    PackagedFileName() = default;
    PackagedFileName(const FileName& file, const FileName& package) : file(file), package(package) {}

    // Splits at the first "::". A name inside a package must be relative and must not climb out of it:
    // otherwise the error is logged and the empty name is returned.
    static PackagedFileName fromString(const std::string& text);
    std::string toString(bool fileOnly = false) const;

    PackagedFileName getParent() const;
    // Resolves name against this name, which names a folder (on disk or inside the package).
    PackagedFileName resolve(const FileName& name) const;
    bool existsAsFile() const;

    bool isPackaged() const { return !package.isEmpty(); }
    // Whether the file stays inside its package (relative, no leading ".."); true when not packaged.
    bool fileStaysInPackage() const;

    bool operator==(const PackagedFileName& other) const {
        return file == other.file && package == other.package;
    }
    bool operator!=(const PackagedFileName& other) const { return !(*this == other); }

    FileName file;
    FileName package;
};

extern const char* const packageSeparator;   // "::"
extern const FileName assetsFolder;          // "assets", the folder of the assets inside a package
extern const char* const base64Alphabet;
extern const char* const base64UrlAlphabet;
