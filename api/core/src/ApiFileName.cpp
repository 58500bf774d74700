// ApiFileName: foundation's FileName handed to plug-ins; a handle is the address of a FileName.
#include "veltra/ApiFileName.h"

#include <string>
#include <type_traits>

#include "foundation/FileName.h"

namespace Veltra {

// Passes calls on a handle to the FileName at the same address, so the cast in fileNameOf is the
// whole conversion. create, getParent, getFileOnly, withSuffix and getConcat each put a new
// FileName on the heap, which the caller gives back through destroy. The text getters instead keep
// their result in a thread_local string of their own, so a returned pointer lasts until the same
// getter runs again on that thread, on whichever handle.
static_assert(std::is_empty_v<ApiFileName>, "a file-name handle carries no data of its own");

namespace {

// The cast checks nothing: the handle has to be the address of a live FileName.
FileName& fileNameOf(ApiFileName* handle) { return *reinterpret_cast<FileName*>(handle); }
const FileName& fileNameOf(const ApiFileName* handle) { return *reinterpret_cast<const FileName*>(handle); }

ApiFileName* newFileNameHandle(FileName name) { return reinterpret_cast<ApiFileName*>(new FileName(std::move(name))); }

// Each getter keeps its last text per thread, so that threads never see each other's results.
const char* keptFileNameText(std::string& kept, std::string text) {
    // Overwrites what the same getter returned before on this thread: to compare a.getFileString()
    // with b.getFileString(), copy the first text before asking for the second.
    kept = std::move(text);
    return kept.c_str();
}

}  // namespace

ApiFileName* ApiFileName::create(const char* path) { return newFileNameHandle(FileName(path)); }

void ApiFileName::destroy() {
    // A null handle comes in as this; the options of this library keep the test.
    ApiFileName* self = this;
    // Deletes as FileName, the type that newFileNameHandle allocated, so that its destructor runs;
    // the empty handle class has nothing to release.
    if (self != nullptr) delete &fileNameOf(self);
}

void ApiFileName::set(const char* path) {
    // A null path empties the name and does not reach FileName::set.
    if (path == nullptr)
        fileNameOf(this).clear();
    else
        fileNameOf(this).set(path);
}

void ApiFileName::clear() { fileNameOf(this).clear(); }

bool ApiFileName::isEmpty() const { return fileNameOf(this).isEmpty(); }

bool ApiFileName::isAbsolute() const { return fileNameOf(this).isAbsolute(); }

// The plain negation of isAbsolute, so exactly one of the two holds for a name, an empty one
// included.
bool ApiFileName::isRelative() const { return !fileNameOf(this).isAbsolute(); }

ApiFileName* ApiFileName::getParent() const { return newFileNameHandle(fileNameOf(this).getParent()); }

ApiFileName* ApiFileName::getFileOnly() const { return newFileNameHandle(fileNameOf(this).getFileOnly()); }

const char* ApiFileName::getFullString() const {
    thread_local std::string kept;
    return keptFileNameText(kept, fileNameOf(this).getFullString());
}

const char* ApiFileName::getRootString() const {
    thread_local std::string kept;
    return keptFileNameText(kept, fileNameOf(this).getRootString());
}

const char* ApiFileName::getParentString() const {
    thread_local std::string kept;
    return keptFileNameText(kept, fileNameOf(this).getParentString());
}

const char* ApiFileName::getFileString() const {
    thread_local std::string kept;
    return keptFileNameText(kept, fileNameOf(this).getFileString());
}

const char* ApiFileName::getSuffix(bool lowerCase) const {
    thread_local std::string kept;
    // One kept text serves both values of lowerCase: getSuffix(true) replaces what
    // getSuffix(false) returned.
    return keptFileNameText(kept, fileNameOf(this).getSuffix(lowerCase));
}

void ApiFileName::setSuffix(const char* suffix) { fileNameOf(this).setSuffix(suffix != nullptr ? suffix : ""); }

ApiFileName* ApiFileName::withSuffix(const char* suffix) const {
    // The suffix is changed on a copy, so this handle keeps its name; a null suffix counts as the
    // empty text, as in setSuffix.
    FileName copy = fileNameOf(this);
    copy.setSuffix(suffix != nullptr ? suffix : "");
    return newFileNameHandle(std::move(copy));
}

bool ApiFileName::makeRelativeTo(const ApiFileName& base) { return fileNameOf(this).makeRelativeTo(fileNameOf(&base)); }

ApiFileName* ApiFileName::getConcat(const ApiFileName& other) const {
    return newFileNameHandle(FileName(fileNameOf(this), fileNameOf(&other)));
}

ApiFileName& ApiFileName::concat(const ApiFileName& other) {
    // Changes this name in place and returns the same handle, so unlike getConcat it leaves
    // nothing new to destroy.
    fileNameOf(this).concat(fileNameOf(&other));
    return *this;
}

void ApiFileName::appendToFileName(const char* text) { fileNameOf(this).appendToFileName(text); }

bool ApiFileName::equals(const ApiFileName& other) const { return fileNameOf(this) == fileNameOf(&other); }

bool ApiFileName::notEquals(const ApiFileName& other) const { return fileNameOf(this) != fileNameOf(&other); }

bool ApiFileName::lessThan(const ApiFileName& other) const { return fileNameOf(this) < fileNameOf(&other); }

bool ApiFileName::exists() const { return fileNameOf(this).exists(); }

bool ApiFileName::existsAsFile() const { return fileNameOf(this).existsAsFile(); }

bool ApiFileName::existsAsDirectory() const { return fileNameOf(this).existsAsDirectory(); }

bool ApiFileName::hasWriteAccess() const { return fileNameOf(this).hasWriteAccess(); }

bool ApiFileName::createDirectory() const { return fileNameOf(this).createDirectory(); }

}  // namespace Veltra
