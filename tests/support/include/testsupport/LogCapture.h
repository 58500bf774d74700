// Captures the log lines written while it exists, so tests can assert exact messages.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

class LogCapture {
public:
    // Captures lines as they reach the sinks; the decoration flags are switched off unless keepDecorations.
    explicit LogCapture(bool keepDecorations = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const;
    // Number of captured lines equal to text.
    int count(const std::string& text) const;
    // Whether some captured line contains text.
    bool contains(const std::string& text) const;
    void clear();

private:
    int savedTime_;
    int savedPrefix_;
};

}  // namespace testsupport
