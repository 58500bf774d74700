// Echo of printed script text on standard output, beside the log line.
#include "app/ConsoleScriptListener.h"

namespace Veltra {

void ConsoleScriptListener::print(const std::string& text) {
    LuaScriptListener::print(text);
    if (stream_ == nullptr) return;
    std::fwrite(text.data(), 1, text.size(), stream_);
    std::fputc('\n', stream_);
    std::fflush(stream_);
}

void ConsoleScriptListener::updateStatus(const std::string& message, bool showProgress, float progress) {
    if (statusListener_ != nullptr)
        statusListener_->updateStatus(message, showProgress, progress);
    else
        LuaScriptListener::updateStatus(message, showProgress, progress);
}

}  // namespace Veltra
