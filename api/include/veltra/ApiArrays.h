// The containers into which API members write lists of items and of nodes. The caller owns the container,
// the API fills it with a new block each time and the container frees its block; the items themselves
// belong to the node model.
#ifndef VELTRA_API_ARRAYS_H
#define VELTRA_API_ARRAYS_H

#include <cstddef>

#include "veltra/ApiTypes.h"

namespace Veltra {

class ApiItem;
class ApiNode;

class VELTRA_API ApiItemArray {
public:
    ApiItemArray();
    ~ApiItemArray();
    ApiItemArray(const ApiItemArray&) = delete;
    ApiItemArray& operator=(const ApiItemArray&) = delete;

    size_t size() const;
    // Null when index is not below size().
    ApiItem* get(size_t index) const;
    // The block; null when nothing was ever put in.
    ApiItem** items() const;
    // Frees the previous block and makes one of exactly count uninitialised elements for the caller to fill.
    ApiItem** init(size_t count);

private:
    ApiItem** items_;
    size_t size_;
};

class VELTRA_API ApiNodeArray {
public:
    ApiNodeArray();
    ~ApiNodeArray();
    ApiNodeArray(const ApiNodeArray&) = delete;
    ApiNodeArray& operator=(const ApiNodeArray&) = delete;

    size_t size() const;
    ApiNode* get(size_t index) const;
    ApiNode** items() const;
    ApiNode** init(size_t count);

private:
    ApiNode** items_;
    size_t size_;
};

}  // namespace Veltra

#endif  // VELTRA_API_ARRAYS_H
