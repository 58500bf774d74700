/*
 * Formats log lines on the calling thread and passes them to the sinks through a ring of slots.
 * post() claims a slot by compare-and-swap, and drain() empties the ring in order while holding
 * mutex_. Draining happens on the writer thread, in a caller that finds the ring full, at exit and
 * in the destructor. Each line is a malloc block that log() creates and drain() frees.
 */
#include "package/base/mLogger.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "package/base/mThread.h"
#include "package/base/mTime.h"

namespace {

// Masking equals a modulo only while kSlots is a power of two.
constexpr int64_t kMask = mLogger::kSlots - 1;
constexpr size_t kTextBytes = 4092;  // at most 4,091 bytes of text per line

std::atomic<mLogger*> gLogger{nullptr};

void drainAtExit() {
    if (mLogger* logger = gLogger.load(std::memory_order_acquire)) logger->drain();
}

class WriterThread : public mThread {
public:
    WriterThread(mLogger* logger, const std::atomic<bool>* running, uint32_t intervalMs)
        : logger_(logger), running_(running), intervalMs_(intervalMs) {}

    void run() override {
        // The loop ends without a last drain; the destructor does that after joining the thread.
        while (running_->load(std::memory_order_acquire)) {
            logger_->drain();
            mSleep(intervalMs_);
        }
    }

private:
    mLogger* logger_;
    const std::atomic<bool>* running_;
    uint32_t intervalMs_;
};

}  // namespace

mLogger& mLogger::instance() {
    mLogger* logger = gLogger.load(std::memory_order_acquire);
    if (logger) return *logger;
    mLogger* fresh = new mLogger();
    mLogger* expected = nullptr;
    // Several threads may build a logger at the same time, but one is published. The others delete
    // theirs and return the winner, which the failed exchange has put in expected.
    if (gLogger.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) {
        std::atexit(drainAtExit);
        return *fresh;
    }
    delete fresh;
    return *expected;
}

mLogger::mLogger() : ring_(new Slot[kSlots]), sinks_(true) {
    // The sequence tells a slot's state for position p: p means free, p + 1 means filled, and p +
    // kSlots means free for the next lap. Slot i therefore starts at i.
    for (int64_t i = 0; i < kSlots; ++i) {
        ring_[i].sequence.store(i, std::memory_order_relaxed);
        ring_[i].line = nullptr;
    }
    mClockNanoseconds();
}

mLogger::~mLogger() {
    running_.store(false, std::memory_order_release);
    if (writer_) {
        writer_->join();
        delete writer_;
    }
    // drain() locks mutex_ again while it is held here, so the mutex has to allow a second lock by
    // the same thread.
    mutex_.lock();
    drain();
    sinks_.clear();
    mutex_.unlock();
    delete[] ring_;
}

void mLogger::log(const char* level, const char* file, int32_t line, const char* format, ...) {
    if (!format) return;
    char message[kTextBytes];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // vsnprintf returns the length the whole text would have had: 5000 is cut to the 4091 bytes
    // that were stored, and an error counts as 0.
    size_t length = n < 0 ? 0 : (static_cast<size_t>(n) < sizeof message ? static_cast<size_t>(n) : sizeof message - 1);
    size_t formatLength = std::strlen(format);
    // A final newline is dropped if the format itself ends in one, since a line ending is added
    // below. A newline that came from an argument stays.
    if (formatLength > 0 && format[formatLength - 1] == '\n' && length > 0 && message[length - 1] == '\n')
        message[--length] = 0;

    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    tm parts{};
    gmtime_r(&now.tv_sec, &parts);
    int micro = static_cast<int>(now.tv_nsec / 1000);

    char text[kTextBytes];
    if (!level) level = "";
    int total;
    if (file)
        total = std::snprintf(text, sizeof text, "%s:%04d-%02d-%02d %02d:%02d:%02d.%06d:%s:%d:%s", level,
                              parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                              parts.tm_sec, micro, file, line, message);
    else
        total = std::snprintf(text, sizeof text, "%s:%04d-%02d-%02d %02d:%02d:%02d.%06d:::%s", level,
                              parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min,
                              parts.tm_sec, micro, message);
    size_t textLength = total < 0 ? 0 : (static_cast<size_t>(total) < sizeof text ? static_cast<size_t>(total) : sizeof text - 1);

    // The three extra bytes hold "\r\n" and the terminator, which the second memcpy copies along.
    char* copy = static_cast<char*>(std::malloc(textLength + 3));
    if (!copy) return;
    std::memcpy(copy, text, textLength);
    std::memcpy(copy + textLength, "\r\n", 3);
    post(copy);
}

void mLogger::post(char* line) {
    for (;;) {
        int64_t p = enqueue_.load(std::memory_order_relaxed);
        Slot& slot = ring_[p & kMask];
        int64_t sequence = slot.sequence.load(std::memory_order_acquire);
        if (sequence == p) {
            // If another thread takes p first, the exchange fails and the loop starts over with a
            // fresh position.
            if (enqueue_.compare_exchange_weak(p, p + 1, std::memory_order_relaxed)) {
                slot.line = line;
                // The release store publishes the line: drain() must not see p + 1 before the
                // pointer is in place.
                slot.sequence.store(p + 1, std::memory_order_release);
                return;
            }
        } else if (sequence < p) {
            // The slot still holds a line from the previous lap, so the ring is full and the
            // caller drains it instead of losing its line.
            drain();
        }
    }
}

void mLogger::drain() {
    mutex_.lock();
    for (;;) {
        int64_t p = dequeue_.load(std::memory_order_relaxed);
        Slot& slot = ring_[p & kMask];
        int64_t sequence = slot.sequence.load(std::memory_order_acquire);
        if (sequence == p + 1) {
            if (dequeue_.compare_exchange_weak(p, p + 1, std::memory_order_relaxed)) {
                char* line = slot.line;
                slot.line = nullptr;
                // The pointer has been taken out by now, so the slot can go to the writer of
                // position p + kSlots.
                slot.sequence.store(p + kSlots, std::memory_order_release);
                for (int64_t i = 0; i < sinks_.count(); ++i) sinks_[i]->write(line);
                std::free(line);
            }
        } else if (sequence <= p) {
            // The next slot is empty, or claimed but not yet filled. Stopping here keeps the lines
            // in order.
            break;
        }
    }
    for (int64_t i = 0; i < sinks_.count(); ++i) sinks_[i]->flush();
    mutex_.unlock();
}

void mLogger::addSink(mLogSink* sink) {
    if (!sink) return;
    mutex_.lock();
    sinks_.append(sink);
    mutex_.unlock();
}

void mLogger::clearSinks() {
    mutex_.lock();
    sinks_.clear();
    mutex_.unlock();
}

void mLogger::startWriterThread(uint32_t intervalMs) {
    mutex_.lock();
    // A second call changes nothing and the first interval stays. After a failed start writer_ is
    // null again, so a later call can retry.
    if (!writer_) {
        writer_ = new WriterThread(this, &running_, intervalMs);
        if (!writer_->start()) {
            delete writer_;
            writer_ = nullptr;
        }
    }
    mutex_.unlock();
}
