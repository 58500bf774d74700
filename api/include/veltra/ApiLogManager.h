// The application's log for plug-ins: plain and error lines, formatted lines, lines under a flag's prefix,
// the plug-in's own log flags set from the log flags file, extra sinks that receive every line, and the log
// window. Every member but openVeltraLogWindow may be called from any thread; a null text or format writes
// nothing.
#ifndef VELTRA_API_LOG_MANAGER_H
#define VELTRA_API_LOG_MANAGER_H

#include "veltra/ApiTypes.h"

namespace Veltra {

class VELTRA_API ApiLogManager {
public:
    // Receives the text of every line written after its registration, on the writing thread and with the
    // log's lock held: it must not write to the log itself.
    using LogCallback = void (*)(const char* text);

    ApiLogManager() = delete;

    // Whether the callback is registered afterwards: at most 16 sinks, one entry per function.
    static bool registerLogCallbackProc(LogCallback callback);
    // Whether the callback was registered.
    static bool unregisterLogCallbackProc(LogCallback callback);
    // Shows the log window, on the message thread; the caller waits until that is done.
    static void openVeltraLogWindow();

    // The text as it stands, as one plain line or one error line.
    static void log(const char* text);
    static void logError(const char* text);
    // Formats into a 10,000-byte buffer (longer output is cut at 9,999 characters) and writes the result as
    // it stands.
    static void logFmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static void logErrorFmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
    // The same under a prefix column, for a plug-in flag's lines.
    static void __logFmtPrefix(const char* prefix, const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Registers a log flag of the plug-in and returns its start value: the log flags file's value for the
    // name, or 0. A name already registered is logged and gives 0. The flag is not written: the plug-in
    // stores the result in it.
    static int __registerLogFlag(int& flag, const char* quotedPrefix, const char* name, const char* description);
};

}  // namespace Veltra

#endif  // VELTRA_API_LOG_MANAGER_H
