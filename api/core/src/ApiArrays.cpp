// ApiItemArray and ApiNodeArray: result containers owning one block of handles made with array new.
#include "veltra/ApiArrays.h"

namespace Veltra {

namespace {

// Frees the old block first, so that a failing allocation leaves the container empty, never dangling.
template <typename T>
T** renewBlock(T**& block, size_t& size, size_t count) {
    delete[] block;
    block = nullptr;
    size = 0;
    block = new T*[count];
    size = count;
    return block;
}

template <typename T>
T* element(T* const* block, size_t size, size_t index) {
    return index < size ? block[index] : nullptr;
}

}  // namespace

ApiItemArray::ApiItemArray() : items_(nullptr), size_(0) {}
ApiItemArray::~ApiItemArray() { delete[] items_; }
size_t ApiItemArray::size() const { return size_; }
ApiItem* ApiItemArray::get(size_t index) const { return element(items_, size_, index); }
ApiItem** ApiItemArray::items() const { return items_; }
ApiItem** ApiItemArray::init(size_t count) { return renewBlock(items_, size_, count); }

ApiNodeArray::ApiNodeArray() : items_(nullptr), size_(0) {}
ApiNodeArray::~ApiNodeArray() { delete[] items_; }
size_t ApiNodeArray::size() const { return size_; }
ApiNode* ApiNodeArray::get(size_t index) const { return element(items_, size_, index); }
ApiNode** ApiNodeArray::items() const { return items_; }
ApiNode** ApiNodeArray::init(size_t count) { return renewBlock(items_, size_, count); }

}  // namespace Veltra
