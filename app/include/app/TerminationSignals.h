// The process's answer to signals. SIGINT and SIGTERM ask the application to quit. They stay blocked in every
// thread but one of their own, which waits for them: it records the signal and writes a byte to a pipe that the
// message loop watches, and the message thread then quits through the ordinary shut-down. When the message
// thread answers neither through the pipe nor by starting the shut-down within 2 s (a script's loop or a long
// step holds it, whatever code it runs), that thread ends the process with the signal's exit code anyway. Once
// the shut-down has begun, a quit signal ends the process by its default action. SIGSEGV, SIGILL, SIGFPE and
// SIGABRT are handled in the thread that faults: the handler restores the default action and raises the
// signal again, so a fault ends the process. No toolkit call runs in signal context.
#pragma once

#include <csignal>

namespace Veltra {

// Blocks SIGINT and SIGTERM in the calling thread. The program's main calls it before any thread starts, so
// that every thread inherits the mask; a child process started by fork gets them unblocked, with their
// default action.
void blockQuitSignals();
// The handler of the fault signals.
void handleTerminationSignal(int signalNumber);
// Installs the fault handlers, starts the thread that waits for the quit signals (once) and lets the message
// loop watch for quit requests (message thread). Blocks the quit signals in the calling thread too.
void installTerminationSignalHandlers();
// The shut-down has begun: restores the default action of the fault signals, a quit signal from now on ends
// the process by its default action, and the message loop stops watching.
void restoreDefaultSignalHandlers();
// The SIGINT or SIGTERM that asked the process to quit; 0 when none did.
int terminationSignalReceived();

// While it lives, the calling thread takes the quit signals itself (its handler passes them on to the signal
// thread), for a call that starts a child process with a copy of the caller's signal mask (system, popen):
// the child must not start with the quit signals blocked.
class QuitSignalsUnblocked {
public:
    QuitSignalsUnblocked();
    ~QuitSignalsUnblocked();
    QuitSignalsUnblocked(const QuitSignalsUnblocked&) = delete;
    QuitSignalsUnblocked& operator=(const QuitSignalsUnblocked&) = delete;

private:
    sigset_t previous_;
};

}  // namespace Veltra
