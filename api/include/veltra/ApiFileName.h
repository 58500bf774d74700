// The application's path value for plug-ins: an absolute flag and a list of name tokens, parsed from text
// with '/' and '\' as separators (".." folded while parsing) and printed with '/'. A handle is the path
// object itself; create, getParent, getFileOnly, withSuffix and getConcat make new objects that the caller
// releases with destroy. Texts of the string getters belong to the calling thread and stay valid until the
// same getter is called again on that thread. The file-system queries need an absolute name: on a relative
// one they log why and answer false.
#ifndef VELTRA_API_FILE_NAME_H
#define VELTRA_API_FILE_NAME_H

#include "veltra/ApiTypes.h"

namespace Veltra {

class VELTRA_API ApiFileName {
public:
    ApiFileName() = delete;
    ApiFileName(const ApiFileName&) = delete;
    ApiFileName& operator=(const ApiFileName&) = delete;
    ~ApiFileName() = delete;

    // Empty and relative for a null path.
    static ApiFileName* create(const char* path);
    // Frees the object; a null handle does nothing.
    void destroy();

    // A null path clears the name.
    void set(const char* path);
    void clear();
    // Relative without tokens; the root "/" is not empty.
    bool isEmpty() const;
    bool isAbsolute() const;
    bool isRelative() const;

    // New objects: the name without its last token, and a relative name of the last token alone.
    ApiFileName* getParent() const;
    ApiFileName* getFileOnly() const;

    // "/" first when absolute, the tokens joined by "/".
    const char* getFullString() const;
    // Always "" on this platform.
    const char* getRootString() const;
    const char* getParentString() const;
    const char* getFileString() const;
    // The last token's suffix from its last ".", dot included; "" when there is none.
    const char* getSuffix(bool lowerCase) const;

    // Replaces the last token's suffix, or appends the text when the token has none; null counts as "".
    void setSuffix(const char* suffix);
    // A new object: a copy with setSuffix applied; this name stays as it is.
    ApiFileName* withSuffix(const char* suffix) const;
    // Drops the leading tokens shared with base and puts one ".." first per remaining base token; false and
    // no change unless both names are absolute or both relative.
    bool makeRelativeTo(const ApiFileName& base);
    // A new object: this name with other appended (an absolute other replaces it).
    ApiFileName* getConcat(const ApiFileName& other) const;
    // Appends other in place and returns this name.
    ApiFileName& concat(const ApiFileName& other);
    // Inserts the text before the last token's suffix, or at its end; null does nothing.
    void appendToFileName(const char* text);

    // Equal when both are absolute or both relative and the tokens are equal byte for byte.
    bool equals(const ApiFileName& other) const;
    bool notEquals(const ApiFileName& other) const;
    // Relative before absolute, then fewer tokens first, then the first differing token in byte order.
    bool lessThan(const ApiFileName& other) const;

    bool exists() const;
    bool existsAsFile() const;
    bool existsAsDirectory() const;
    bool hasWriteAccess() const;
    // Creates the folder and the missing folders above it; true when it exists afterwards.
    bool createDirectory() const;
};

}  // namespace Veltra

#endif  // VELTRA_API_FILE_NAME_H
