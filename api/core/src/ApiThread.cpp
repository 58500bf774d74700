// ApiThread: a toolkit thread that runs one plug-in function per start; a handle is the thread object.
#include "veltra/ApiThread.h"

#include <type_traits>

#include <juce_events/juce_events.h>

#include "api/ApiPluginCalls.h"
#include "foundation/Log.h"

namespace Veltra {

// Runs a plug-in function on a toolkit thread and lets the plug-in steer it through an opaque
// handle. The handle is the address of an ApiThreadInternal cast to ApiThread, and threadOf casts
// it back before each use. Stopping is cooperative: the function has to return by itself, usually
// after polling threadShouldExit. Code can also be passed to the message thread, with the caller
// waiting for its result.
static_assert(std::is_empty_v<ApiThread>, "a thread handle carries no data of its own");

namespace {

constexpr const char* kDefaultThreadName = "module thread";

class ApiThreadInternal final : public juce::Thread {
public:
    // The user data is only passed on to the function; this class neither copies nor frees it.
    ApiThreadInternal(const char* name, void (*function)(void*), void* userData)
        : juce::Thread(name != nullptr ? juce::String::fromUTF8(name) : juce::String(kDefaultThreadName)),
          callback(function),
          userData(userData) {}

    void run() override {
        callPluginCode(callback, [&] { callback(userData); });
    }

    void (*callback)(void*);
    void* userData;
};

ApiThreadInternal& threadOf(ApiThread* handle) { return *reinterpret_cast<ApiThreadInternal*>(handle); }
const ApiThreadInternal& threadOf(const ApiThread* handle) {
    return *reinterpret_cast<const ApiThreadInternal*>(handle);
}

// Asks the thread to end and waits for it; the toolkit's own stop would kill a thread that overstays.
bool stopWithoutKilling(ApiThreadInternal& thread, int timeoutMs) {
    thread.signalThreadShouldExit();
    // Wakes a function that sits in wait, so it can see the exit flag before its timeout ends.
    thread.notify();
    // A timeout of 0 only asks and reports the present state, while a negative one waits without
    // limit.
    if (timeoutMs != 0) thread.waitForThreadToExit(timeoutMs);
    if (!thread.isThreadRunning()) return true;
    logErrorFmt("thread \"%s\" did not stop within %d ms; it goes on until its function returns",
                thread.getThreadName().toRawUTF8(), timeoutMs);
    return false;
}

}  // namespace

ApiThread* ApiThread::create(const char* name, void (*function)(void*), void* userData) {
    return reinterpret_cast<ApiThread*>(new ApiThreadInternal(name, function, userData));
}

void ApiThread::destroy() {
    // A null handle comes in as this; the options of this library keep the test.
    ApiThread* self = this;
    if (self == nullptr) return;
    ApiThreadInternal* thread = &threadOf(self);
    // With -1 this returns only after the function has ended, so the object is not deleted under a
    // running thread. The thread's own function must not call destroy, as it would wait for
    // itself.
    stopWithoutKilling(*thread, -1);
    delete thread;
}

void ApiThread::startThread() { threadOf(this).startThread(); }

bool ApiThread::stopThread(int timeoutMs) { return stopWithoutKilling(threadOf(this), timeoutMs); }

bool ApiThread::isThreadRunning() const { return threadOf(this).isThreadRunning(); }

void ApiThread::signalThreadShouldExit() { threadOf(this).signalThreadShouldExit(); }

bool ApiThread::threadShouldExit() const { return threadOf(this).threadShouldExit(); }

bool ApiThread::waitForThreadToExit(int timeoutMs) const { return threadOf(this).waitForThreadToExit(timeoutMs); }

bool ApiThread::wait(int timeoutMs) const { return threadOf(this).wait(timeoutMs); }

void ApiThread::notify() const { threadOf(this).notify(); }

void ApiThread::sleep(int milliseconds) { juce::Thread::sleep(milliseconds); }

void ApiThread::yield() { juce::Thread::yield(); }

void* ApiThread::callFunctionOnMessageThread(void* (*function)(void*), void* argument) {
    if (function == nullptr) return nullptr;
    juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (messages == nullptr) {
        logError("there is no message thread to call the function on");
        return nullptr;
    }
    // The call record can live on this stack because the toolkit call blocks until the message
    // thread is done with it. For the same reason the message thread must not be waiting for the
    // caller, for instance in destroy.
    struct Call {
        void* (*function)(void*);
        void* argument;
        void* result = nullptr;
    } call{function, argument};
    messages->callFunctionOnMessageThread(
        [](void* pending) -> void* {
            Call& c = *static_cast<Call*>(pending);
            // The result travels through the record, so it stays null if the function is not run.
            callPluginCode(c.function, [&] { c.result = c.function(c.argument); });
            return nullptr;
        },
        &call);
    return call.result;
}

bool ApiThread::isThisTheMessageThread() {
    juce::MessageManager* messages = juce::MessageManager::getInstanceWithoutCreating();
    return messages != nullptr && messages->isThisTheMessageThread();
}

}  // namespace Veltra
