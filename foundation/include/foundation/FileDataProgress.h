// Loading or saving a FileData on a progress thread while the message thread waits.
#pragma once

#include <iosfwd>
#include <string>

#include "foundation/FileData.h"
#include "foundation/ThreadWithStatus.h"

class FileDataProgress : public ThreadWithStatus {
public:
    // Load mode without a stream, save mode with one.
    FileDataProgress(FileDataRef<> resource, bool determinate, std::ostream* stream = nullptr);

    void run() override;
    bool getResult() const { return mResult; }
    const std::string& statusText() const { return mStatusText; }

private:
    static bool progressCallback(void* context, int percentage);

    FileDataRef<> mResource;
    std::string mStatusText;
    std::ostream* mStream;
    bool mResult = false;
};
