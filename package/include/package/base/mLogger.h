// The process-wide logger: lines are formatted on the caller's stack, queued in a lock-free ring and
// handed to the sinks by drain. A producer that finds the ring full drains it itself; the queue is also
// drained once at exit.
#pragma once

#include <atomic>
#include <cstdint>

#include "package/base/mList.h"
#include "package/base/mSync.h"

class mLogSink {
public:
    virtual ~mLogSink() = default;
    // A finished line ending in "\r\n"; valid only during the call.
    virtual void write(const char* line) = 0;
    virtual void flush() {}
};

class mThread;

class mLogger {
public:
    static constexpr int64_t kSlots = 1048576;

    static mLogger& instance();

    mLogger();
    ~mLogger();
    mLogger(const mLogger&) = delete;
    mLogger& operator=(const mLogger&) = delete;

    // level:date time:file:line:message; without a file "level:date time:::message".
    void log(const char* level, const char* file, int32_t line, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    // Enqueues a malloc'ed, zero-terminated line; the queue owns it from here.
    void post(char* line);
    // Hands every queued line to the sinks in queue order, frees it, then flushes the sinks.
    void drain();
    // Takes ownership of the sink.
    void addSink(mLogSink* sink);
    void clearSinks();
    // Starts a thread that drains every interval milliseconds until the logger is destroyed.
    void startWriterThread(uint32_t intervalMs);

private:
    struct alignas(16) Slot {
        std::atomic<int64_t> sequence;
        char* line;
    };

    Slot* ring_;
    alignas(64) std::atomic<int64_t> enqueue_{0};
    alignas(64) std::atomic<int64_t> dequeue_{0};
    alignas(64) mMutex mutex_;
    mPtrList<mLogSink> sinks_;
    mThread* writer_ = nullptr;
    std::atomic<bool> running_{true};
};
