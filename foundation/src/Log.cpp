// The process-wide log: line building, the sink table, the flags registry and flags file, the file sink
// and the in-memory ring of the last lines.
#include "foundation/Log.h"
#include "foundation/LogDiversion.h"
#include "foundation/LogSinkFailures.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <juce_events/juce_events.h>

namespace {

constexpr size_t kLineBufferSize = 102400;  // one line is at most kLineBufferSize - 1 characters
constexpr size_t kErrorBufferSize = 1000;   // logError texts are cut to 999 characters
constexpr int kMaxSinks = 16;
constexpr size_t kFileBufferSize = 65536;

// The registry keeps the address of the flag variable, not its value, so the variable must live as
// long as the registry is used.
struct LogFlagInfo {
    int* flag = nullptr;
    // Stored with its quotation marks, at most 12 characters in all.
    std::string prefix;
    std::string description;
    int kind = 1;  // 0 debug, 1 release, 2 perf
};

using FlagRegistry = std::map<std::string, LogFlagInfo>;

// Created on first registration, so static initialisers may register in any order.
FlagRegistry*& flagRegistry() {
    static FlagRegistry* registry = nullptr;
    return registry;
}

// Values by name from the last flags file, including names that no flag has registered. Guarded by
// the ring lock.
std::map<std::string, int>& flagFileValues() {
    static std::map<std::string, int> values;
    return values;
}

// The log lock guards the sink table, every walk over it, the file stream and the flush timer.
std::recursive_mutex& logLock() {
    // Recursive because startLogging and stopLogging write lines while they hold it, and deliver
    // calls removeLogSink under it.
    static std::recursive_mutex lock;
    return lock;
}

// The ring lock guards the in-memory log and the flag look-ups. Order: log lock, then ring lock.
std::recursive_mutex& ringLock() {
    static std::recursive_mutex lock;
    return lock;
}

// Slots 0 to count - 1 are in use, in the order of registration; the others are null.
struct SinkTable {
    LogSinkFn sinks[kMaxSinks] = {};
    int count = 0;
};

SinkTable& sinkTable() {
    static SinkTable table;
    return table;
}

// Grows line by line up to capacity. After that each new line overwrites the oldest, which
// position points at.
struct MemoryLog {
    std::vector<std::string> lines;
    // At least 1, because position is taken modulo this value.
    size_t capacity = 1;
    size_t position = 0;
    // Sum of the line lengths without line breaks, kept in step with each change so that the full
    // text can be reserved and checked.
    uint64_t totalChars = 0;
    // Atomic so that it can be polled without the ring lock.
    std::atomic<uint32_t> changeCount{0};
};

MemoryLog& memoryLog() {
    static MemoryLog ring;
    return ring;
}

struct FileSinkState {
    std::string fileName;        // absolute path of the log file
    std::string folderOverride;  // replaces the executable's folder (tests)
    FILE* stream = nullptr;
    // Stops further attempts to open the file until resetLogFileForTesting clears it.
    bool failed = false;
    // Counts down between forced flushes and is used only while logForceFlush is not 0.
    int linesUntilFlush = 0;
};

FileSinkState& fileSink() {
    static FileSinkState state;
    return state;
}

int64_t systemClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Source of the time stamps in milliseconds since the epoch, replaceable through setLogClock.
std::atomic<LogClockFn> gClock{&systemClockMs};

// Flushes the log file on the message thread every logFlushTime milliseconds.
class LogFlushTimer : public juce::Timer {
public:
    explicit LogFlushTimer(int intervalMs) {
        if (intervalMs > 0)
            startTimer(intervalMs);
        else
            logError("invalid log flush interval");
    }
    ~LogFlushTimer() override { stopTimer(); }
    void timerCallback() override { flushLogFile(); }
};

// Created by startLogging and destroyed by stopLogging, both under the log lock.
std::unique_ptr<LogFlushTimer>& flushTimer() {
    static std::unique_ptr<LogFlushTimer> timer;
    return timer;
}

// Routes the toolkit's log messages into this log.
class JuceLog : public juce::Logger {
public:
    void logMessage(const juce::String& message) override { logPrefixLine("JUCE", message); }
};

JuceLog& juceLog() {
    static JuceLog logger;
    return logger;
}

// Writes the decorations into buf and returns their length.
size_t writeDecorations(char* buf, const char* prefix) {
    // The buffer must hold kLineBufferSize characters. With both flags off, the result is an empty
    // text of length 0.
    size_t pos = 0;
    if (logTime) {
        // The remainder of a day gives the time of day in UTC: 90061001 ms leaves 3661001 and
        // prints as 01:01:01.001.
        int64_t ms = gClock.load()() % 86400000;
        // A time before the epoch leaves a negative remainder, which is moved into the range of
        // one day.
        if (ms < 0) ms += 86400000;
        pos += static_cast<size_t>(std::snprintf(buf, kLineBufferSize, "[%02d:%02d:%02d.%03d] ",
                                                 static_cast<int>(ms / 3600000), static_cast<int>((ms / 60000) % 60),
                                                 static_cast<int>((ms / 1000) % 60), static_cast<int>(ms % 1000)));
    }
    if (logPrefix) {
        if (prefix != nullptr && prefix[0] != '\0') {
            // The prefix is cut or padded to 10 characters, then followed by a colon and a blank.
            // These 12 columns keep the texts aligned, and a line without a prefix gets 12 blanks.
            size_t n = strnlen(prefix, 10);
            std::memcpy(buf + pos, prefix, n);
            std::memset(buf + pos + n, ' ', 10 - n);
            buf[pos + 10] = ':';
            buf[pos + 11] = ' ';
        } else {
            std::memset(buf + pos, ' ', 12);
        }
        pos += 12;
    }
    buf[pos] = '\0';
    return pos;
}

std::atomic<LogSinkFailureHandler> sinkFailureHandler{nullptr};

// Sends a line to the sinks in table order. A sink that throws does not keep the line from the
// others, but it is removed and reported to the failure handler.
void deliver(const char* line) {
    // Failures are collected first, because removing a sink during the walk would move the later
    // ones and skip one.
    std::vector<std::pair<LogSinkFn, std::string>> failed;
    {
        std::lock_guard<std::recursive_mutex> guard(logLock());
        SinkTable& table = sinkTable();
        for (int i = 0; i < table.count; ++i) {
            try {
                table.sinks[i](line);
            } catch (const std::exception& failure) {
                failed.emplace_back(table.sinks[i], failure.what());
            } catch (...) {
                failed.emplace_back(table.sinks[i], "an exception of unknown type");
            }
        }
        for (const auto& [sink, what] : failed) removeLogSink(sink);
    }
    // The handler runs after this function has released its lock and with the failed sinks already
    // gone, so a line it logs does not reach them again.
    const LogSinkFailureHandler handler = sinkFailureHandler.load();
    for (const auto& [sink, what] : failed)
        if (handler != nullptr) handler(sink, what.c_str());
}

// The diversion that holds this thread's lines, if any.
thread_local LogDiversion* currentDiversion = nullptr;

void vlogPrefixed(const char* prefix, const char* format, va_list args) {
    char buf[kLineBufferSize];
    size_t pos = writeDecorations(buf, prefix);
    // vsnprintf cuts the text to the space left after the decorations and terminates it.
    std::vsnprintf(buf + pos, kLineBufferSize - pos, format, args);
    if (currentDiversion != nullptr) {
        // Held without decorations, since logVerbatim adds them on release. A time stamp therefore
        // shows when the line was released.
        currentDiversion->hold(prefix, buf + pos, std::strlen(buf + pos));
        return;
    }
    deliver(buf);
}

// Takes the text as it is, so percent signs have no meaning here. The text must be
// null-terminated.
void logVerbatim(const char* prefix, const char* text, size_t length) {
    if (currentDiversion != nullptr) {
        // The text ends at the first null character or at the length limit, whichever comes first.
        currentDiversion->hold(prefix, text, strnlen(text, std::min(length, kLineBufferSize - 1)));
        return;
    }
    // With nothing to add, the text goes to the sinks without a copy.
    if (!logTime && !logPrefix) {
        deliver(text);
        return;
    }
    char buf[kLineBufferSize];
    size_t pos = writeDecorations(buf, prefix);
    // Leaves room for the decorations and the terminator; the next step also stops at a null
    // character inside the text.
    size_t n = std::min(length, kLineBufferSize - 1 - pos);
    n = strnlen(text, n);
    std::memcpy(buf + pos, text, n);
    buf[pos + n] = '\0';
    deliver(buf);
}

// The caller holds the log lock. The result tells whether the sink is in the table afterwards, so
// it is true for one already there and false for null or a full table.
void addSinkLocked(LogSinkFn sink, bool& result) {
    SinkTable& table = sinkTable();
    result = false;
    if (sink == nullptr) return;
    for (int i = 0; i < table.count; ++i)
        if (table.sinks[i] == sink) {
            result = true;
            return;
        }
    if (table.count >= kMaxSinks) return;
    table.sinks[table.count++] = sink;
    result = true;
}

// Uses local time, unlike the time stamps of the lines, which are in UTC.
std::string localDateTime() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char text[64];
    std::strftime(text, sizeof text, "%d.%m.%y %H:%M:%S", &tm);
    return text;
}

std::string executableFolder() {
    std::error_code ec;
    // This link names the running program. If it cannot be read, the current folder stands in.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return std::filesystem::current_path(ec).string();
    return exe.parent_path().string();
}

// Follows the XDG rule that a relative path in the variable is ignored. With HOME set to "/h" the
// result is "/h/.local/state/veltra"; it is empty when neither variable holds an absolute path.
std::string stateFolder() {
    const char* xdg = std::getenv("XDG_STATE_HOME");
    std::filesystem::path base;
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') return {};
        base = std::filesystem::path(home) / ".local" / "state";
    }
    return (base / "veltra").string();
}

// Opens path for appending without following a link at its last component; replaces it unless appending.
FILE* openLogStream(const std::string& path) {
    if (path.empty()) return nullptr;
    // Removing the entry instead of truncating the file leaves the target of a link untouched, and
    // a process that still has the old file open keeps it.
    if (!logAppendToFile) ::unlink(path.c_str());
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    FILE* stream = ::fdopen(fd, "a");
    // The stream owns the descriptor only once fdopen succeeds, so it is closed by hand here.
    if (stream == nullptr) {
        ::close(fd);
        return nullptr;
    }
    // Must come before the first output. Lines then stay in memory until the buffer fills, a flush
    // runs or the stream is closed.
    std::setvbuf(stream, nullptr, _IOFBF, kFileBufferSize);
    return stream;
}

// Reads the flags file: '=' counts as a blank, a value is a token made only of "-0123456789".
void readFlagsFile(const juce::File& file) {
    juce::String text = file.loadFileAsString().replaceCharacter('=', ' ');
    juce::StringArray tokens;
    tokens.addTokens(text, " \t\r\n", "\"");
    tokens.removeEmptyStrings(true);
    std::lock_guard<std::recursive_mutex> guard(ringLock());
    for (int j = 0; j < tokens.size(); ++j) {
        std::string name = tokens[j].toStdString();
        // A name without a number switches its flag on: "logToStdout=2 logTime" sets 2 and 1.
        int value = 1;
        if (j + 1 < tokens.size() && tokens[j + 1].containsOnly("-0123456789")) {
            std::string number = tokens[j + 1].toStdString();
            errno = 0;
            long parsed = std::strtol(number.c_str(), nullptr, 10);
            // Clamped because long can be wider than int, and the cast would otherwise change the
            // value.
            if (parsed > INT_MAX) parsed = INT_MAX;
            if (parsed < INT_MIN) parsed = INT_MIN;
            value = static_cast<int>(parsed);
            // Skips the number so that it is not taken for the next name.
            ++j;
        }
        if (FlagRegistry* registry = flagRegistry()) {
            auto it = registry->find(name);
            if (it != registry->end()) *it->second.flag = value;
        }
        // Recorded even if no such flag exists yet, so code that registers one later can ask
        // logFlagFileValue.
        flagFileValues().emplace(name, value);
    }
}

const char* kindText(int kind) {
    switch (kind) {
        case 0: return "debug";
        case 2: return "perf";
        default: return "release";
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Flags

namespace {

// Ring lock held by the caller.
void enterLogFlag(int* flag, const char* quotedPrefix, const std::string& name, const char* description,
                  bool debugFlag, bool perfFlag) {
    FlagRegistry*& registry = flagRegistry();
    // Nothing deletes the registry, so it is still there while static objects are being destroyed.
    if (registry == nullptr) registry = new FlagRegistry();
    LogFlagInfo info;
    info.flag = flag;
    info.prefix = quotedPrefix != nullptr ? quotedPrefix : "";
    // Cuts to the 12 columns of the flag table and restores the closing quotation mark: the
    // letters A to M in quotes become A to J in quotes.
    if (info.prefix.size() > 12) {
        info.prefix.resize(12);
        info.prefix[11] = '"';
    }
    info.description = description != nullptr ? description : "";
    // A flag marked both debug and perf counts as debug.
    info.kind = debugFlag ? 0 : (perfFlag ? 2 : 1);
    (*registry)[name] = std::move(info);
}

}  // namespace

// Returns the default so that a variable can register itself in its own initialiser. A name
// already in use is taken over by the new flag.
int registerLogFlag(int* flag, int defaultValue, const char* quotedPrefix, const char* name,
                    const char* description, bool debugFlag, bool perfFlag) {
    std::lock_guard<std::recursive_mutex> guard(ringLock());
    enterLogFlag(flag, quotedPrefix, name != nullptr ? name : "", description, debugFlag, perfFlag);
    return defaultValue;
}

// Refuses a name already in use and leaves its entry alone. Test and entry share one lock, so two
// threads cannot both succeed with the same name.
bool registerNewLogFlag(int* flag, const char* quotedPrefix, const char* name, const char* description,
                        bool debugFlag, bool perfFlag) {
    const std::string key = name != nullptr ? name : "";
    std::lock_guard<std::recursive_mutex> guard(ringLock());
    FlagRegistry* registry = flagRegistry();
    if (registry != nullptr && registry->count(key) != 0) return false;
    enterLogFlag(flag, quotedPrefix, key, description, debugFlag, perfFlag);
    return true;
}

bool isLogFlagRegistered(const std::string& name) {
    std::lock_guard<std::recursive_mutex> guard(ringLock());
    FlagRegistry* registry = flagRegistry();
    return registry != nullptr && registry->count(name) != 0;
}

// Pass null to ask only whether the file named the flag. The value is left alone when the result
// is false.
bool logFlagFileValue(const std::string& name, int* value) {
    std::lock_guard<std::recursive_mutex> guard(ringLock());
    auto it = flagFileValues().find(name);
    if (it == flagFileValues().end()) return false;
    if (value != nullptr) *value = it->second;
    return true;
}

// Defines a flag with value 0 that registers itself under its own name. Using its address inside
// its initialiser is allowed, as registration just stores it.
#define VELTRA_LOG_FLAG(name, prefix, description) \
    int name = registerLogFlag(&name, 0, prefix, #name, description, false, false)

VELTRA_LOG_FLAG(logAppendToFile, "\"\"", "If enabled, logging will be to the already existing log file appended");
VELTRA_LOG_FLAG(logFlags, "\"\"", "If enabled, all log flags will be dumped during startup");
VELTRA_LOG_FLAG(logForceFlush, "\"\"", "If enabled, every logged line will be flushed");
VELTRA_LOG_FLAG(logFlushTime, "\"\"",
                "The time (ms) after which the log is flushed. If set to 0, the timer based flush will be disabled.");
VELTRA_LOG_FLAG(logJuce, "\"JUCE\"", "If enabled, JUCE logging will go through the logging framework of Veltra");
VELTRA_LOG_FLAG(logToStdout, "\"\"",
                "If enabled, logging will go to standard out (when set to 1) or standard error (when set to 2)");
VELTRA_LOG_FLAG(logToDebugConsole, "\"\"", "If enabled, logging will go to the debug console (Windows only)");
VELTRA_LOG_FLAG(logToFile, "\"\"", "If enabled, logging will go to a log file");
VELTRA_LOG_FLAG(logTime, "\"\"", "If enabled, each log line will have a timestamp");
VELTRA_LOG_FLAG(logPrefix, "\"\"", "If enabled, each log line will have a prefix");

#undef VELTRA_LOG_FLAG

// ---------------------------------------------------------------------------------------------------------
// Line writers

void logError(const char* format, ...) {
    char text[kErrorBufferSize] = {};
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, kErrorBufferSize, format, args);
    va_end(args);
    // Passed as an argument, so percent signs in the finished text are not formatted a second
    // time.
    logErrorFmt("%s", text);
}

void logErrorFmt(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlogPrefixed("ERROR", format, args);
    va_end(args);
}

void logFmt(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlogPrefixed(nullptr, format, args);
    va_end(args);
}

void logPrefixFmt(const char* prefix, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlogPrefixed(prefix, format, args);
    va_end(args);
}

void logLine(const std::string& text) { logVerbatim(nullptr, text.c_str(), text.size()); }
void logLine(const juce::String& text) { logPrefixLine("", text); }

void logPrefixLine(const char* prefix, const std::string& text) { logVerbatim(prefix, text.c_str(), text.size()); }

void logPrefixLine(const char* prefix, const juce::String& text) {
    // The pointer belongs to the string and stays valid during this call.
    const char* utf8 = text.toRawUTF8();
    logVerbatim(prefix, utf8, std::strlen(utf8));
}

void logPrefixLineJuce(const char* prefix, const juce::String& text) { logPrefixLine(prefix, text); }

void logErrorLine(const std::string& text) { logVerbatim("ERROR", text.c_str(), text.size()); }
void logErrorLine(const juce::String& text) { logPrefixLine("ERROR", text); }

// Warnings are discarded, though the caller still evaluates the arguments.
void logWarning(const char*, ...) {}
void logWarning(const std::string&) {}
void logWarning(const juce::String&) {}

// Diversions nest on one thread: each remembers the one before it and takes its place. They must
// end in reverse order, on the thread that created them.
LogDiversion::LogDiversion() : outer_(currentDiversion) { currentDiversion = this; }

// Lines that were not released are dropped with the object.
LogDiversion::~LogDiversion() { end(); }

// Works once, so the destructor does nothing after an explicit end or release.
void LogDiversion::end() {
    if (!active_) return;
    active_ = false;
    currentDiversion = outer_;
}

void LogDiversion::release() {
    // Ending first sends the lines on to the outer diversion or the sinks; otherwise they would be
    // held here again.
    end();
    std::vector<Line> lines;
    // Leaves the member empty, so a second release writes nothing.
    lines.swap(lines_);
    for (const Line& line : lines) logVerbatim(line.prefix.c_str(), line.text.c_str(), line.text.size());
}

void LogDiversion::hold(const char* prefix, const char* text, size_t length) {
    // The text is copied because it may lie in the caller's stack buffer. A null prefix becomes an
    // empty one, which is decorated the same way.
    lines_.push_back({prefix != nullptr ? prefix : "", std::string(text, length)});
}

void logMemoryDump(const void* bytes, int32_t count) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    logFmt("--- MEMORY: %p NB_BYTES: %lu ---\n", bytes, static_cast<unsigned long>(static_cast<uint32_t>(count)));
    for (int32_t i = 0; i < count; ++i) {
        if (i % 15 == 0) {
            logFmt("[%4lu] ", static_cast<unsigned long>(i));
            if (i > 0) logFmt("\n");
        }
        logFmt("0x%02x ", static_cast<unsigned>(p[i]));
    }
    logFmt("\n");
}

// ---------------------------------------------------------------------------------------------------------
// Sinks

bool addLogSink(LogSinkFn sink) {
    std::lock_guard<std::recursive_mutex> guard(logLock());
    bool result = false;
    addSinkLocked(sink, result);
    return result;
}

void setLogSinkFailureHandler(LogSinkFailureHandler handler) { sinkFailureHandler.store(handler); }

// Closes the gap in place, so the remaining sinks keep their order. Returns false if the sink was
// not in the table.
bool removeLogSink(LogSinkFn sink) {
    std::lock_guard<std::recursive_mutex> guard(logLock());
    SinkTable& table = sinkTable();
    int kept = 0;
    bool removed = false;
    for (int i = 0; i < table.count; ++i) {
        if (table.sinks[i] == sink)
            removed = true;
        else
            table.sinks[kept++] = table.sinks[i];
    }
    for (int i = kept; i < table.count; ++i) table.sinks[i] = nullptr;
    table.count = kept;
    return removed;
}

void stdoutLogSink(const char* line) {
    // A value of 2 selects standard error, other values standard output. fputs adds no line break,
    // so one is written separately.
    if (logToStdout == 2) {
        std::fputs(line, stderr);
        std::fputc('\n', stderr);
    } else {
        std::fputs(line, stdout);
        std::fputc('\n', stdout);
    }
}

void debugConsoleLogSink(const char*) {}

// Opens the file at the first line, not at startup. It relies on the log lock, which deliver holds
// while it calls the sinks.
void fileLogSink(const char* line) {
    FileSinkState& state = fileSink();
    if (state.failed) return;
    if (state.stream == nullptr) {
        state.stream = openLogStream(state.fileName);
        if (state.stream == nullptr) {
            // The program's folder may not be writable, so the same file name is tried in the
            // user's state folder.
            std::string folder = stateFolder();
            if (!folder.empty()) {
                std::error_code ec;
                std::filesystem::create_directories(folder, ec);
                std::string leaf = std::filesystem::path(state.fileName).filename().string();
                if (!leaf.empty()) {
                    std::string fallback = (std::filesystem::path(folder) / leaf).string();
                    state.stream = openLogStream(fallback);
                    // Keeps logFileName in step with the place where the log really is.
                    if (state.stream != nullptr) state.fileName = fallback;
                }
            }
        }
        if (state.stream == nullptr) {
            // Remembered so that later lines do not repeat the failing attempts.
            state.failed = true;
            return;
        }
        state.linesUntilFlush = logForceFlush;
    }
    std::fputs(line, state.stream);
    std::fputc('\n', state.stream);
    if (logForceFlush != 0) {
        // A value of 1 flushes after each line. With 10 the counter runs from 10 down to 1, and
        // the tenth line flushes and restarts it.
        if (state.linesUntilFlush-- <= 1) {
            std::fflush(state.stream);
            state.linesUntilFlush = logForceFlush;
        }
    }
}

void memoryLogSink(const char* line) {
    // deliver already holds the log lock here, so this keeps the order of log lock, then ring
    // lock.
    std::lock_guard<std::recursive_mutex> guard(ringLock());
    MemoryLog& ring = memoryLog();
    ring.changeCount.fetch_add(1, std::memory_order_relaxed);
    size_t length = std::strlen(line);
    if (ring.lines.size() < ring.capacity) {
        ring.lines.emplace_back(line, length);
        ring.totalChars += length;
    } else {
        // The old length must be subtracted before the line is overwritten.
        ring.totalChars -= ring.lines[ring.position].size();
        ring.lines[ring.position].assign(line, length);
        ring.totalChars += length;
        // With a capacity of 3, the lines a, b, c, d leave d, b, c in the vector and position 1,
        // the index of b, now the oldest.
        ring.position = (ring.position + 1) % ring.capacity;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Start and stop

void startLogging(const char* applicationName, const char* flagsFolder) {
    // Held to the end, so lines from other threads wait until the sinks are in place.
    std::lock_guard<std::recursive_mutex> guard(logLock());
    const std::string app = applicationName != nullptr ? applicationName : "";
    {
        std::lock_guard<std::recursive_mutex> ring(ringLock());
        // Forgets the values of an earlier start.
        flagFileValues().clear();
    }

    FileSinkState& state = fileSink();
    std::string folder = state.folderOverride.empty() ? executableFolder() : state.folderOverride;
    state.fileName = (std::filesystem::path(folder) / (app + "_log.txt")).string();

    // The flags file is read before any sink is added, because its values decide which sinks are
    // used.
    if (flagRegistry() != nullptr) {
        const std::string flagsDir = flagsFolder != nullptr ? flagsFolder : "";
        if (!flagsDir.empty() && flagsDir[0] == '/') {
            juce::File candidate = juce::File(juce::String(flagsDir)).getChildFile(juce::String(app + "_log_flags.txt"));
            if (candidate.existsAsFile()) readFlagsFile(candidate);
        } else if (!flagsDir.empty()) {
            logError("FileName::toJuceFile() can be called only on absolute file names");
        }
    }

    bool added = false;
    if (logToStdout) addSinkLocked(&stdoutLogSink, added);
    if (logToDebugConsole) addSinkLocked(&debugConsoleLogSink, added);
    if (logToFile) {
        addSinkLocked(&fileLogSink, added);
        if (logFlushTime > 0) {
            // The old timer is destroyed before a new one starts.
            flushTimer().reset();
            flushTimer() = std::make_unique<LogFlushTimer>(logFlushTime);
        }
    }
    // JUCE does not take ownership; the logger is a static object and outlives this call.
    if (logJuce) juce::Logger::setCurrentLogger(&juceLog());

    logLine("Started logging on " + localDateTime());
    if (logFlags) {
        logLine(std::string());
        logLine(std::string("Flag                      Type    Value      Prefix       Description"));
        logLine(std::string("------------------------- ------- ---------- ------------ "
                            "--------------------------------------------------------------------------------"));
        // The rows are copied so that the ring lock is free again while the sinks run.
        std::vector<std::pair<std::string, LogFlagInfo>> rows;
        {
            std::lock_guard<std::recursive_mutex> ring(ringLock());
            // The registry exists by now, because the flags of this file registered themselves
            // during static initialisation.
            for (const auto& entry : *flagRegistry()) rows.emplace_back(entry);
        }
        for (const auto& [name, info] : rows)
            logFmt("%-25s %-7s %-10d %-12s %s", name.c_str(), kindText(info.kind), *info.flag, info.prefix.c_str(),
                   info.description.c_str());
    }
    logLine(std::string());
}

void stopLogging() {
    std::lock_guard<std::recursive_mutex> guard(logLock());
    // The closing lines have to be written while the sinks are still in the table.
    logLine(std::string());
    logLine("Stopped logging on " + localDateTime());
    logLine(std::string());
    // The timer goes before the stream is closed, so it does not flush during the shutdown.
    flushTimer().reset();
    SinkTable& table = sinkTable();
    // Removes every sink, including those added through addLogSink.
    for (auto& sink : table.sinks) sink = nullptr;
    table.count = 0;
    FileSinkState& state = fileSink();
    if (state.stream != nullptr) {
        std::fflush(state.stream);
        std::fclose(state.stream);
        // Null makes fileLogSink open the file again if logging is restarted.
        state.stream = nullptr;
    }
}

void flushLogFile() {
    // Keeps the stream from being closed by another thread between the test and the flush.
    std::lock_guard<std::recursive_mutex> guard(logLock());
    if (fileSink().stream != nullptr) std::fflush(fileSink().stream);
}

// ---------------------------------------------------------------------------------------------------------
// In-memory log

void startMemoryLog(uint64_t lineCount) {
    {
        std::lock_guard<std::recursive_mutex> guard(ringLock());
        MemoryLog& ring = memoryLog();
        // Swapping with an empty vector gives the old memory back, which clear would not do.
        std::vector<std::string>().swap(ring.lines);
        // A line count of 0 is raised to 1, since the ring divides by its capacity.
        ring.capacity = static_cast<size_t>(std::max<uint64_t>(lineCount, 1));
        ring.lines.reserve(ring.capacity);
        ring.position = 0;
        ring.totalChars = 0;
        ring.changeCount.fetch_add(1, std::memory_order_relaxed);
    }
    // Called after the ring lock is released: addLogSink takes the log lock, and the reverse order
    // could deadlock with a thread in deliver.
    addLogSink(&memoryLogSink);
}

void clearMemoryLog() {
    std::lock_guard<std::recursive_mutex> guard(ringLock());
    MemoryLog& ring = memoryLog();
    // Keeps the reserved memory and the capacity, and the sink stays registered.
    ring.lines.clear();
    ring.position = 0;
    ring.totalChars = 0;
    ring.changeCount.fetch_add(1, std::memory_order_relaxed);
}

// Lets a viewer see without a lock whether the text has changed since its last look.
uint32_t memoryLogChangeCount() { return memoryLog().changeCount.load(std::memory_order_relaxed); }

namespace {

// Ring lock held by the caller. Returns false when the text length disagrees with the bookkeeping.
bool buildMemoryLogText(std::string& text) {
    MemoryLog& ring = memoryLog();
    text.clear();
    const size_t c = ring.lines.size();
    if (c == 0) return true;
    // One line break is added per line, hence the line count on top of the characters.
    text.reserve(c + ring.totalChars);
    for (size_t i = 0; i < c; ++i) {
        // Starts at the oldest line. Position is 0 until the ring is full, so the same formula
        // serves both cases: d, b, c with position 1 reads b, c, d.
        text += ring.lines[(i + ring.position) % c];
        text += '\n';
    }
    return text.size() == c + ring.totalChars;
}

}  // namespace

std::string memoryLogText() {
    std::string text;
    bool consistent;
    {
        std::lock_guard<std::recursive_mutex> guard(ringLock());
        consistent = buildMemoryLogText(text);
    }
    // Reported after the ring lock is released, because logging takes the log lock first.
    if (!consistent) logError("gMemLogBufferSize has wrong value.");
    return text;
}

// Text and count are read under one lock, so they belong together, and a line added later shows as
// a different count.
void memoryLogSnapshot(std::string& text, uint32_t& changeCount) {
    bool consistent;
    {
        std::lock_guard<std::recursive_mutex> guard(ringLock());
        consistent = buildMemoryLogText(text);
        changeCount = memoryLog().changeCount.load(std::memory_order_relaxed);
    }
    if (!consistent) logError("gMemLogBufferSize has wrong value.");
}

// ---------------------------------------------------------------------------------------------------------
// Test hooks

void setLogClock(LogClockFn clock) { gClock.store(clock != nullptr ? clock : &systemClockMs); }

// Takes effect at the next startLogging, which builds the file name.
void setLogFileFolder(const std::string& folder) {
    std::lock_guard<std::recursive_mutex> guard(logLock());
    fileSink().folderOverride = folder;
}

// Gives the fallback path once fileLogSink has had to switch to it.
std::string logFileName() {
    std::lock_guard<std::recursive_mutex> guard(logLock());
    return fileSink().fileName;
}

bool logFlushTimerActive() {
    std::lock_guard<std::recursive_mutex> guard(logLock());
    return flushTimer() != nullptr && flushTimer()->isTimerRunning();
}

// fclose writes out what is still buffered. The file name is kept, so the next line sent to the
// file sink opens the same path again.
void resetLogFileForTesting() {
    std::lock_guard<std::recursive_mutex> guard(logLock());
    FileSinkState& state = fileSink();
    if (state.stream != nullptr) std::fclose(state.stream);
    state.stream = nullptr;
    state.failed = false;
}
