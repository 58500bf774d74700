/*
 * Collects log lines while a capture lives, by way of a sink that appends to one list shared by
 * the whole file under a mutex. Construction saves the decoration settings, empties the list and
 * then adds the sink; destruction removes the sink and puts the settings back. Because the list is
 * shared, a second capture empties the first one's lines.
 */
#include "testsupport/LogCapture.h"

#include <algorithm>
#include <mutex>

#include "foundation/Log.h"

namespace testsupport {
namespace {

std::mutex gMutex;
std::vector<std::string> gLines;

void captureSink(const char* line) {
    std::lock_guard<std::mutex> guard(gMutex);
    gLines.emplace_back(line);
}

}  // namespace

LogCapture::LogCapture(bool keepDecorations) : savedTime_(logTime), savedPrefix_(logPrefix) {
    if (!keepDecorations) {
        logTime = 0;
        logPrefix = 0;
    }
    clear();
    addLogSink(&captureSink);
}

LogCapture::~LogCapture() {
    removeLogSink(&captureSink);
    logTime = savedTime_;
    logPrefix = savedPrefix_;
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard<std::mutex> guard(gMutex);
    return gLines;
}

// Counts whole lines equal to the text, whereas contains() also accepts a part of a line.
int LogCapture::count(const std::string& text) const {
    std::lock_guard<std::mutex> guard(gMutex);
    return static_cast<int>(std::count(gLines.begin(), gLines.end(), text));
}

bool LogCapture::contains(const std::string& text) const {
    std::lock_guard<std::mutex> guard(gMutex);
    return std::any_of(gLines.begin(), gLines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> guard(gMutex);
    gLines.clear();
}

}  // namespace testsupport
