// Signal handling of the application: a self-pipe between the signal handler and the message thread.
#include "app/TerminationSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include <juce_events/juce_events.h>

#include "foundation/FileLock.h"

namespace Veltra {

namespace {

constexpr int kHandledSignals[] = {SIGABRT, SIGFPE, SIGILL, SIGINT, SIGSEGV, SIGTERM};
// How long the message thread has to answer a quit signal before the process ends without it.
constexpr unsigned kAnswerSeconds = 2;

std::atomic<int> receivedSignal{0};
int quitPipe[2] = {-1, -1};

bool asksToQuit(int signalNumber) { return signalNumber == SIGINT || signalNumber == SIGTERM; }

void setAction(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = asksToQuit(signalNumber) ? SA_RESTART : 0;
    sigaction(signalNumber, &action, nullptr);
}

// The watchdog's alarm: the message thread did not answer the quit signal in time (a script or a long step
// holds it), so the process ends at once with the signal's exit code.
void onAnswerTimeout(int) { ::_exit(128 + receivedSignal.load()); }

// Message thread: the pipe became readable. The thread answered, so the watchdog stops and the ordinary
// shut-down takes as long as it needs.
void onQuitRequested(int fd) {
    ::alarm(0);
    char bytes[16];
    while (::read(fd, bytes, sizeof bytes) > 0) {
    }
    juce::JUCEApplicationBase::quit();
}

}  // namespace

void handleTerminationSignal(int signalNumber) {
    onFatalSignal();
    if (asksToQuit(signalNumber)) {
        int none = 0;
        if (receivedSignal.compare_exchange_strong(none, signalNumber)) ::alarm(kAnswerSeconds);
        if (quitPipe[1] >= 0) {
            const char byte = 1;
            const ssize_t ignored = ::write(quitPipe[1], &byte, 1);
            (void)ignored;
        }
        return;
    }
    // A fault: the default action ends the process once the handler returns.
    setAction(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void installTerminationSignalHandlers() {
    if (quitPipe[0] < 0 && ::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) == 0)
        juce::LinuxEventLoop::registerFdCallback(quitPipe[0], onQuitRequested);
    for (int signalNumber : kHandledSignals) setAction(signalNumber, &handleTerminationSignal);
    setAction(SIGALRM, &onAnswerTimeout);
}

void restoreDefaultSignalHandlers() {
    // The shut-down has begun: the quit signal, if any, was answered.
    ::alarm(0);
    setAction(SIGALRM, SIG_DFL);
    for (int signalNumber : kHandledSignals) setAction(signalNumber, SIG_DFL);
    if (quitPipe[0] >= 0) {
        juce::LinuxEventLoop::unregisterFdCallback(quitPipe[0]);
        ::close(quitPipe[0]);
        ::close(quitPipe[1]);
        quitPipe[0] = quitPipe[1] = -1;
    }
}

int terminationSignalReceived() { return receivedSignal.load(); }

}  // namespace Veltra
