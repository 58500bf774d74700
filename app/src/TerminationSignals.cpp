// Signal handling of the application: a thread of its own waits for the quit signals, tells the message thread
// through a pipe and ends the process when the message thread does not answer in time.
#include "app/TerminationSignals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include <juce_events/juce_events.h>

#include "foundation/FileLock.h"
#include "foundation/Log.h"

namespace Veltra {

namespace {

constexpr int kQuitSignals[] = {SIGINT, SIGTERM};
constexpr int kFaultSignals[] = {SIGABRT, SIGFPE, SIGILL, SIGSEGV};
// How long the message thread has to answer a quit signal before the process ends without it.
constexpr std::chrono::seconds kAnswerTime{2};

std::atomic<int> receivedSignal{0};
// The message thread read the pipe: the ordinary shut-down takes as long as it needs.
std::atomic<bool> answered{false};
std::atomic<pthread_t> signalThread{};
std::atomic<bool> signalThreadRuns{false};

// Shared by the signal thread and the message thread.
std::mutex stateMutex;
bool watching = false;  // false once the shut-down has begun
int quitPipe[2] = {-1, -1};

sigset_t quitSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int signalNumber : kQuitSignals) sigaddset(&set, signalNumber);
    return set;
}

bool asksToQuit(int signalNumber) { return signalNumber == SIGINT || signalNumber == SIGTERM; }

void setAction(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = asksToQuit(signalNumber) ? SA_RESTART : 0;
    sigaction(signalNumber, &action, nullptr);
}

// A quit signal that reached a thread which does not block it (one starting a child process): the signal
// thread answers it.
void forwardQuitSignal(int signalNumber) {
    if (signalThreadRuns.load()) pthread_kill(signalThread.load(), signalNumber);
}

// A child process of fork (which runs no handler of ours and has no signal thread) starts with the quit
// signals as a process without this arrangement has them.
void openQuitSignalsInChild() {
    for (int signalNumber : kQuitSignals) setAction(signalNumber, SIG_DFL);
    const sigset_t set = quitSignalSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// Signal thread: the default action of the signal, as if no thread had waited for it.
[[noreturn]] void endBySignal(int signalNumber) {
    setAction(signalNumber, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    pthread_kill(pthread_self(), signalNumber);
    ::_exit(128 + signalNumber);
}

// Signal thread: records the first quit signal and tells the message thread. True when the answer time starts.
bool takeQuitSignal(int signalNumber) {
    onFatalSignal();
    std::lock_guard<std::mutex> lock(stateMutex);
    if (!watching) endBySignal(signalNumber);
    int none = 0;
    const bool first = receivedSignal.compare_exchange_strong(none, signalNumber);
    if (quitPipe[1] >= 0) {
        const char byte = 1;
        const ssize_t ignored = ::write(quitPipe[1], &byte, 1);
        (void)ignored;
    }
    return first;
}

// Signal thread: the answer time ran out. Unanswered while the application still runs, the process ends at
// once with the signal's exit code.
void answerTimeEnded() {
    std::lock_guard<std::mutex> lock(stateMutex);
    if (watching && !answered.load()) ::_exit(128 + receivedSignal.load());
}

void waitForQuitSignals() {
    pthread_setname_np(pthread_self(), "veltra-signals");
    const sigset_t set = quitSignalSet();
    std::optional<std::chrono::steady_clock::time_point> deadline;
    for (;;) {
        int signalNumber = -1;
        if (!deadline) {
            signalNumber = sigwaitinfo(&set, nullptr);
        } else {
            const auto left = *deadline - std::chrono::steady_clock::now();
            if (left > std::chrono::steady_clock::duration::zero()) {
                const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
                const timespec timeout{time_t(nanoseconds / 1000000000), long(nanoseconds % 1000000000)};
                signalNumber = sigtimedwait(&set, nullptr, &timeout);
            } else {
                errno = EAGAIN;
            }
        }
        if (signalNumber > 0) {
            if (takeQuitSignal(signalNumber)) deadline = std::chrono::steady_clock::now() + kAnswerTime;
        } else if (errno == EAGAIN && deadline) {
            deadline.reset();
            answerTimeEnded();
        }
    }
}

void startSignalThread() {
    try {
        std::thread thread(&waitForQuitSignals);
        signalThread.store(thread.native_handle());
        thread.detach();
        signalThreadRuns.store(true);
    } catch (const std::system_error& error) {
        // Without the thread nothing would answer a quit signal: it keeps its default action.
        logError("The thread for quit signals could not start (%s): Ctrl+C and SIGTERM end the program at once.",
                 error.what());
        const sigset_t set = quitSignalSet();
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        return;
    }
    for (int signalNumber : kQuitSignals) setAction(signalNumber, &forwardQuitSignal);
}

// Message thread: the pipe became readable. The thread answered, so the answer time no longer runs out.
void onQuitRequested(int fd) {
    answered.store(true);
    char bytes[16];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
    juce::JUCEApplicationBase::quit();
}

}  // namespace

void blockQuitSignals() {
    static std::once_flag childHandler;
    std::call_once(childHandler, [] { pthread_atfork(nullptr, nullptr, &openQuitSignalsInChild); });
    const sigset_t set = quitSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void handleTerminationSignal(int signalNumber) {
    onFatalSignal();
    // A fault: the default action ends the process once the handler returns.
    setAction(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void installTerminationSignalHandlers() {
    blockQuitSignals();
    {
        std::lock_guard<std::mutex> lock(stateMutex);
        if (quitPipe[0] < 0 && ::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) == 0)
            juce::LinuxEventLoop::registerFdCallback(quitPipe[0], onQuitRequested);
        watching = true;
    }
    for (int signalNumber : kFaultSignals) setAction(signalNumber, &handleTerminationSignal);
    static std::once_flag started;
    std::call_once(started, &startSignalThread);
}

void restoreDefaultSignalHandlers() {
    for (int signalNumber : kFaultSignals) setAction(signalNumber, SIG_DFL);
    std::lock_guard<std::mutex> lock(stateMutex);
    watching = false;
    if (quitPipe[0] >= 0) {
        juce::LinuxEventLoop::unregisterFdCallback(quitPipe[0]);
        ::close(quitPipe[0]);
        ::close(quitPipe[1]);
        quitPipe[0] = quitPipe[1] = -1;
    }
}

int terminationSignalReceived() { return receivedSignal.load(); }

QuitSignalsUnblocked::QuitSignalsUnblocked() {
    const sigset_t set = quitSignalSet();
    pthread_sigmask(SIG_UNBLOCK, &set, &previous_);
}

QuitSignalsUnblocked::~QuitSignalsUnblocked() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace Veltra
