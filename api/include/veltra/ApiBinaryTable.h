// Typed binary containers for plug-ins: a table maps int ids to typed values, a group is an ordered list of
// (id, value) pairs consumed from the front. Nested tables and groups are stored by reference, so a change
// made through any handle shows wherever the container is stored; a container never holds itself.
//
// A handle holds one counted reference to its container; the creating call (create, read, a successful
// getTable or getGroup) hands it out and destroy ends it. Reads log why they fail and answer false (typed
// values are zeroed); set keeps an element whose id is already there. Texts handed out by get are freed
// with cleanupString. Containers are not locked: one thread at a time uses a container and its handles.
#ifndef VELTRA_API_BINARY_TABLE_H
#define VELTRA_API_BINARY_TABLE_H

#include "veltra/ApiTypes.h"

// Every non-text value type of the containers, scalar and vectors of 2, 3 and 4 components.
#define VELTRA_API_BINARY_NUMERIC_FAMILY(X, T) X(T) X(Veltra::Vec2<T>) X(Veltra::Vec3<T>) X(Veltra::Vec4<T>)
#define VELTRA_API_BINARY_VALUE_TYPES(X)                         \
    X(bool)                                                      \
    VELTRA_API_BINARY_NUMERIC_FAMILY(X, signed char)             \
    VELTRA_API_BINARY_NUMERIC_FAMILY(X, unsigned char)           \
    VELTRA_API_BINARY_NUMERIC_FAMILY(X, short)                   \
    VELTRA_API_BINARY_NUMERIC_FAMILY(X, unsigned short)          \
    VELTRA_API_BINARY_NUMERIC_FAMILY(X, int)                     \
    VELTRA_API_BINARY_NUMERIC_FAMILY(X, unsigned int)            \
    VELTRA_API_BINARY_NUMERIC_FAMILY(X, long long)               \
    VELTRA_API_BINARY_NUMERIC_FAMILY(X, unsigned long long)      \
    VELTRA_API_BINARY_NUMERIC_FAMILY(X, float)                   \
    VELTRA_API_BINARY_NUMERIC_FAMILY(X, double)

namespace Veltra {

class ApiBinaryGroup;

class VELTRA_API ApiBinaryTable {
public:
    ApiBinaryTable() {}
    ApiBinaryTable(const ApiBinaryTable&) = delete;
    ApiBinaryTable& operator=(const ApiBinaryTable&) = delete;

    static ApiBinaryTable* create();
    // Drops the handle's reference and frees the handle; a null handle does nothing.
    void destroy();

    bool isEmpty() const;
    size_t size() const;
    bool has(int id) const;
    // Nothing happens when the id is absent.
    void erase(int id);
    // Both handles refer to the same table.
    bool equals(const ApiBinaryTable& other) const;

#define VELTRA_API_BINARY_TABLE_VALUE(T) \
    bool get(int id, T& value) const;    \
    void set(int id, T value);
    VELTRA_API_BINARY_VALUE_TYPES(VELTRA_API_BINARY_TABLE_VALUE)
#undef VELTRA_API_BINARY_TABLE_VALUE

    // A new copy of the text, freed with cleanupString; text is untouched on failure.
    bool get(int id, const char*& text) const;
    // A null text stores the empty text.
    void set(int id, const char* text);
    static void cleanupString(const char* text);

    // New handles on the stored container; the pointer is untouched on failure.
    bool getGroup(int id, ApiBinaryGroup*& group) const;
    bool getTable(int id, ApiBinaryTable*& table) const;
    // Refused (an error line, nothing stored) when the container is this table or holds it at any depth.
    void setGroup(int id, const ApiBinaryGroup& group);
    void setTable(int id, const ApiBinaryTable& table);

    // The elements in ascending id order, one log line each.
    void dump(unsigned indent) const;
    // To an absolute path, through a temporary file: a failed write keeps the old file.
    bool write(const char* path) const;
    // Null when the path is not an absolute regular file or the file is no API binary file; contentVersion
    // gets the header's version as soon as a valid header was read.
    static ApiBinaryTable* read(const char* path, unsigned& contentVersion);

private:
    // Holds one reference to the table.
    void* table_ = nullptr;
};

class VELTRA_API ApiBinaryGroup {
public:
    ApiBinaryGroup() {}
    ApiBinaryGroup(const ApiBinaryGroup&) = delete;
    ApiBinaryGroup& operator=(const ApiBinaryGroup&) = delete;

    static ApiBinaryGroup* create();
    void destroy();

    // Counted after the popped elements.
    bool isEmpty() const;
    size_t size() const;
    // Consumes the first remaining element (it stays stored without its text or container).
    void popFront();
    void popBack();
    // 0 with an error line for an index not below size().
    int getId(size_t index) const;
    bool equals(const ApiBinaryGroup& other) const;

#define VELTRA_API_BINARY_GROUP_VALUE(T)     \
    bool get(size_t index, T& value) const; \
    void add(int id, T value);
    VELTRA_API_BINARY_VALUE_TYPES(VELTRA_API_BINARY_GROUP_VALUE)
#undef VELTRA_API_BINARY_GROUP_VALUE

    bool get(size_t index, const char*& text) const;
    void add(int id, const char* text);
    static void cleanupString(const char* text);

    bool getGroup(size_t index, ApiBinaryGroup*& group) const;
    bool getTable(size_t index, ApiBinaryTable*& table) const;
    void addGroup(int id, const ApiBinaryGroup& group);
    void addTable(int id, const ApiBinaryTable& table);

    // Every stored element from the first, popped ones included.
    void dump(unsigned indent) const;

private:
    // Holds one reference to the group.
    void* group_ = nullptr;
};

}  // namespace Veltra

#endif  // VELTRA_API_BINARY_TABLE_H
