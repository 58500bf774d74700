// The process-wide log: line writers, sinks, log flags and the in-memory log of the last lines.
//
// Every writer builds one finished line (optional time of day and prefix column, then the text) and hands
// it to every registered sink under the log lock. Log flags are plain ints registered by name from static
// initialisers; the flags file "<app>_log_flags.txt" read by startLogging() can set them.
#pragma once

#include <cstdint>
#include <string>

namespace juce {
class String;
}

// A sink receives each finished line without a trailing newline; the text is valid only during the call.
using LogSinkFn = void (*)(const char* line);

// Registers a flag (see the file comment); returns defaultValue so that the idiom
//   int myFlag = registerLogFlag(&myFlag, 0, "\"myPrefix\"", "myFlag", "what it does", false, false);
// leaves the flag at its default until startLogging() reads the flags file.
int registerLogFlag(int* flag, int defaultValue, const char* quotedPrefix, const char* name,
                    const char* description, bool debugFlag, bool perfFlag);
// Registers the flag as registerLogFlag does, but only when no flag of that name is registered yet: the test
// and the entry are one step under the registry's lock. Returns whether the flag was entered.
bool registerNewLogFlag(int* flag, const char* quotedPrefix, const char* name, const char* description,
                        bool debugFlag, bool perfFlag);
bool isLogFlagRegistered(const std::string& name);
// When the flags file gave a value for the name, stores it through value and returns true.
bool logFlagFileValue(const std::string& name, int* value);

// The flags of the log itself.
extern int logAppendToFile;
extern int logFlags;
extern int logForceFlush;
extern int logFlushTime;
extern int logJuce;
extern int logToStdout;
extern int logToDebugConsole;
extern int logToFile;
extern int logTime;
extern int logPrefix;

// Line writers.
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logErrorFmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logFmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logPrefixFmt(const char* prefix, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logLine(const std::string& text);
void logLine(const juce::String& text);
void logPrefixLine(const char* prefix, const std::string& text);
void logPrefixLine(const char* prefix, const juce::String& text);
void logPrefixLineJuce(const char* prefix, const juce::String& text);
void logErrorLine(const std::string& text);
void logErrorLine(const juce::String& text);
// Warnings are discarded.
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const std::string& text);
void logWarning(const juce::String& text);
// Hex dump of count bytes, one log line per piece.
void logMemoryDump(const void* bytes, int32_t count);

// Sink table (at most 16 entries).
bool addLogSink(LogSinkFn sink);
bool removeLogSink(LogSinkFn sink);
void stdoutLogSink(const char* line);
void debugConsoleLogSink(const char* line);
void fileLogSink(const char* line);
void memoryLogSink(const char* line);

// Start and stop.
void startLogging(const char* applicationName, const char* flagsFolder);
void stopLogging();
void flushLogFile();

// The in-memory log.
void startMemoryLog(uint64_t lineCount);
void clearMemoryLog();
uint32_t memoryLogChangeCount();
std::string memoryLogText();
void memoryLogSnapshot(std::string& text, uint32_t& changeCount);

// Test hooks: the clock giving milliseconds since the Unix epoch (nullptr restores the system clock),
// the folder that replaces the executable's folder for the log file (empty restores it), and the name of
// the current log file.
using LogClockFn = int64_t (*)();
void setLogClock(LogClockFn clock);
void setLogFileFolder(const std::string& folder);
std::string logFileName();
bool logFlushTimerActive();
// Closes the log file and clears its failed flag, so the next line opens it again.
void resetLogFileForTesting();
