// The process's answer to signals. SIGINT and SIGTERM ask the application to quit: the handler only records
// the signal and writes a byte to a pipe that the message loop watches, and the message thread then quits
// through the ordinary shut-down. When the message thread answers neither through the pipe nor by starting
// the shut-down within 2 s (a script's loop or a long step holds it), an alarm ends the process with the
// signal's exit code anyway. SIGSEGV, SIGILL, SIGFPE and SIGABRT restore the default action and raise the
// signal again, so a fault ends the process. No toolkit call runs in signal context.
#pragma once

namespace Veltra {

// The handler installed for the six signals.
void handleTerminationSignal(int signalNumber);
// Installs the handler and lets the message loop watch for quit requests (message thread).
void installTerminationSignalHandlers();
// Restores the default action of the six signals and stops watching.
void restoreDefaultSignalHandlers();
// The SIGINT or SIGTERM that asked the process to quit; 0 when none did.
int terminationSignalReceived();

}  // namespace Veltra
