/*
 * Opens files and folders by path, directly through POSIX calls or through a handler registered
 * for the path's scheme. handlerFor() decides which, by looking in a registry that holds one
 * handler per scheme and a default for relative paths. The registry takes over the reference it is
 * given and releases it on replacement or destruction. The base stream methods are here too:
 * without an override, reading yields nothing and writing drops the data.
 */
#include "package/base/mStream.h"

#include <fcntl.h>

#include <cstring>

#include "package/base/mFileStreamPosix.h"
#include "package/base/mList.h"
#include "package/base/mSync.h"

uint64_t mStream::copyTo(mStream* destination, uint64_t count) {
    uint8_t buffer[16384];
    uint64_t copied = 0;
    while (copied < count) {
        uint64_t want = count - copied < sizeof buffer ? count - copied : sizeof buffer;
        // A read may deliver less than asked, so the loop goes on until it returns 0. The result
        // counts bytes read, even without a destination.
        uint64_t got = read(buffer, want);
        if (got == 0) break;
        if (destination) destination->write(buffer, got);
        copied += got;
    }
    return copied;
}

uint64_t mStream::read(void*, uint64_t) { return 0; }

void mStream::write(const void*, uint64_t) {}

namespace {

struct HandlerEntry {
    mString scheme;
    mStreamHandler* handler;
};

class HandlerRegistry {
public:
    ~HandlerRegistry() {
        if (mStreamHandler* h = defaultHandler_.load()) h->Release();
        for (int32_t i = 0; i < entries_.count(); ++i) {
            entries_[i]->handler->Release();
            delete entries_[i];
        }
    }

    void add(mStreamHandler* handler, const mString& scheme) {
        mutex_.lock();
        if (scheme.isEmpty()) {
            // find() reads the default handler without the mutex, so it is swapped atomically.
            mStreamHandler* old = defaultHandler_.exchange(handler);
            if (old) old->Release();
        } else {
            HandlerEntry* entry = findEntry(scheme);
            if (entry) {
                // A known scheme keeps its entry and only changes the handler, so findEntry()
                // cannot meet the same scheme twice.
                if (entry->handler) entry->handler->Release();
                entry->handler = handler;
            } else {
                entries_.insert(new HandlerEntry{scheme, handler});
            }
        }
        mutex_.unlock();
    }

    // The pointer is lent without adding a reference; registering another handler for the same
    // scheme releases it.
    mStreamHandler* find(const mString& scheme) {
        if (scheme.isEmpty()) return defaultHandler_.load();
        mutex_.lock();
        HandlerEntry* entry = findEntry(scheme);
        mStreamHandler* handler = entry ? entry->handler : nullptr;
        mutex_.unlock();
        return handler;
    }

private:
    HandlerEntry* findEntry(const mString& scheme) {
        for (int32_t i = 0; i < entries_.count(); ++i)
            if (mStringCompare(entries_[i]->scheme, scheme) == 0) return entries_[i];
        return nullptr;
    }

    std::atomic<mStreamHandler*> defaultHandler_{nullptr};
    mPtrArray<HandlerEntry> entries_;
    mMutex mutex_;
};

HandlerRegistry& registry() {
    // Built on the first call, so static initialisers that run earlier than the line below can
    // already register handlers.
    static HandlerRegistry instance;
    return instance;
}

// Created before main so that the registry outlives every static user.
[[maybe_unused]] HandlerRegistry& gRegistryAtStart = registry();

// The handler for a path: null when the path opens directly.
mStreamHandler* handlerFor(const mString& path) {
    int32_t colon = path.find(':');
    if (colon < 0) {
        if (path.length() > 0 && (path.c_str()[0] == '/' || path.c_str()[0] == '\\')) return nullptr;
        return registry().find(mString());
    }
    if (path.matchesAt(mString("//"), colon + 1)) return registry().find(path.substr(0, colon));
    return nullptr;
}

mFileStream* openFileDirect(const mString& path, int32_t flags) {
    mString posixPath = path.replace('\\', '/');
    int mode;
    if (!(flags & M_STREAM_WRITE))
        mode = O_RDONLY;
    else if (flags & M_STREAM_READ)
        mode = O_RDWR;
    else
        mode = O_WRONLY;
    if (flags & M_STREAM_TRUNCATE) mode |= O_TRUNC;
    if (flags & M_STREAM_CREATE) {
        mode |= O_CREAT;
        // Exclusive creation has an effect only together with M_STREAM_CREATE, as O_EXCL needs
        // O_CREAT.
        if (flags & M_STREAM_EXCLUSIVE) mode |= O_EXCL;
    }
    int fd = ::open(posixPath.c_str(), mode, 0666);
    if (fd < 0) return nullptr;
    // The stream owns the descriptor from here on and closes it.
    return new mFileStream_Posix(fd);
}

}  // namespace

mFileStream* mOpenFileStream(const mString& path, int32_t flags) {
    if (mStreamHandler* handler = handlerFor(path)) return handler->openFile(path, flags);
    // Also reached for a scheme without a handler; the whole path, scheme included, is then used
    // as a file name.
    return openFileDirect(path, flags);
}

mFolderEnumerator* mOpenFolderEnumerator(const mString& path, int32_t flags) {
    if (mStreamHandler* handler = handlerFor(path)) return handler->openFolder(path, flags);
    // Created without touching the folder: if it cannot be opened, that shows in the first next().
    return new mFolderEnumerator_Posix(path, flags);
}

void mRegisterStreamHandler(mStreamHandler* handler, const mString& scheme) { registry().add(handler, scheme); }

mStreamHandler* mFindStreamHandler(const mString& scheme) { return registry().find(scheme); }
