// The table through which the host calls ApiLogManager from inside the test plug-in, with sinks of the
// plug-in's own that count what reaches them.
#pragma once

#include <cstddef>

namespace Veltra {

struct LogCalls {
    static constexpr int kSinkCount = 17;  // one more than the log takes

    // The plug-in's sinks, numbered 0 to kSinkCount - 1: register, unregister, and what each received.
    bool (*registerSink)(int sink);
    bool (*unregisterSink)(int sink);
    int (*sinkCalls)(int sink);
    const char* (*sinkLastText)(int sink);
    void (*resetSinks)();

    void (*log)(const char* text);
    void (*logError)(const char* text);
    // logFmt("%s", text): the text is an argument, never a format.
    void (*logFmtOfText)(const char* text);
    // logFmt("%d-%s", number, text).
    void (*logFmtNumberAndText)(int number, const char* text);
    void (*logFmtNull)();
    // logErrorFmt("error %d", number).
    void (*logErrorFmtNumber)(int number);
    // __logFmtPrefix(prefix, "value %d", number).
    void (*logFmtPrefixNumber)(const char* prefix, int number);
    // __registerLogFlag of a flag variable of the plug-in under the name; the result is stored in the
    // variable, which flagValue reads.
    int (*registerLogFlag)(const char* name);
    int (*flagValue)();
    void (*openVeltraLogWindow)();
};

}  // namespace Veltra
