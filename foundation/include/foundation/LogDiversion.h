// Holding back the log lines of one thread: a reader that fails in many steps, each with its own line, lets its
// caller report the whole failure as one line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// While one lives, the lines its thread writes are held in it instead of reaching the sinks. Lines of other
// threads go out as usual; diversions nest, the innermost holds the lines. Held lines are dropped with it.
class LogDiversion {
public:
    struct Line {
        std::string prefix;
        std::string text;
    };

    LogDiversion();
    ~LogDiversion();
    LogDiversion(const LogDiversion&) = delete;
    LogDiversion& operator=(const LogDiversion&) = delete;

    const std::vector<Line>& lines() const { return lines_; }
    // Ends the diversion and writes the held lines, in their order and with their prefixes.
    void release();
    // Takes one line (the log's writers call it).
    void hold(const char* prefix, const char* text, size_t length);

private:
    void end();

    LogDiversion* outer_ = nullptr;
    bool active_ = true;
    std::vector<Line> lines_;
};
