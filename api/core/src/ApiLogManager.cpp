// ApiLogManager: the plug-ins' front of the application's log, its sinks and flags, and the log window.
#include "veltra/ApiLogManager.h"

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

#include <juce_events/juce_events.h>

#include "api/ApiLogWindowSeam.h"
#include "api/ApiPluginCalls.h"
#include "foundation/Log.h"
#include "foundation/LogSinkFailures.h"

namespace Veltra {

namespace {

// The formatted lines of plug-ins are cut here, and written as they stand afterwards.
constexpr size_t kPluginLineBufferSize = 10000;

struct PluginLine {
    char text[kPluginLineBufferSize];
};

// Formats with the bounded C formatter; false for a null format.
bool formatPluginLine(PluginLine& line, const char* format, va_list args) {
    line.text[0] = '\0';
    if (format == nullptr) return false;
    std::vsnprintf(line.text, sizeof line.text, format, args);
    return true;
}

// The values of the plug-ins' flags as the flag registry holds them: storage of the API's own that lives to
// the end of the process, since a plug-in's variable dies with its library. Never freed, so that the
// registry never points at freed storage.
struct PluginFlagStorage {
    std::mutex lock;
    std::deque<int> values;
};

PluginFlagStorage& pluginFlagStorage() {
    static PluginFlagStorage* storage = new PluginFlagStorage();
    return *storage;
}

void* runLogWindowOpener(void*) {
    openApiLogWindow();
    return nullptr;
}

}  // namespace

namespace {

// A plug-in's log callback that throws is taken out of the log and its module disabled.
void reportFailedLogCallback(LogSinkFn sink, const char* what) {
    reportPluginFailure(reinterpret_cast<const void*>(sink), what);
}

}  // namespace

bool ApiLogManager::registerLogCallbackProc(LogCallback callback) {
    setLogSinkFailureHandler(reportFailedLogCallback);
    if (isPluginCodeDisabled(reinterpret_cast<const void*>(callback))) return false;
    return addLogSink(callback);
}

bool ApiLogManager::unregisterLogCallbackProc(LogCallback callback) { return removeLogSink(callback); }

void ApiLogManager::openVeltraLogWindow() {
    // Runs at once on the message thread; from any other thread it waits until the message thread ran it.
    juce::MessageManager::getInstance()->callFunctionOnMessageThread(&runLogWindowOpener, nullptr);
}

void ApiLogManager::log(const char* text) {
    if (text != nullptr) ::logLine(std::string(text));
}

void ApiLogManager::logError(const char* text) {
    if (text != nullptr) ::logErrorLine(std::string(text));
}

void ApiLogManager::logFmt(const char* format, ...) {
    PluginLine line;
    va_list args;
    va_start(args, format);
    const bool formatted = formatPluginLine(line, format, args);
    va_end(args);
    if (formatted) ::logLine(std::string(line.text));
}

void ApiLogManager::logErrorFmt(const char* format, ...) {
    PluginLine line;
    va_list args;
    va_start(args, format);
    const bool formatted = formatPluginLine(line, format, args);
    va_end(args);
    if (formatted) ::logErrorLine(std::string(line.text));
}

void ApiLogManager::__logFmtPrefix(const char* prefix, const char* format, ...) {
    PluginLine line;
    va_list args;
    va_start(args, format);
    const bool formatted = formatPluginLine(line, format, args);
    va_end(args);
    if (formatted) ::logPrefixLine(prefix != nullptr ? prefix : "", std::string(line.text));
}

int ApiLogManager::__registerLogFlag(int& /*flag*/, const char* quotedPrefix, const char* name,
                                     const char* description) {
    if (name == nullptr || name[0] == '\0') {
        ::logError("a log flag needs a name");
        return 0;
    }
    int value = 0;
    logFlagFileValue(name, &value);
    PluginFlagStorage& storage = pluginFlagStorage();
    std::lock_guard<std::mutex> guard(storage.lock);
    int& slot = storage.values.emplace_back(value);
    if (!registerNewLogFlag(&slot, quotedPrefix, name, description, false, false)) {
        storage.values.pop_back();
        ::logError("log flag '%s' was already registered", name);
        return 0;
    }
    return value;
}

}  // namespace Veltra
