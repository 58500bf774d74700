// One plug-in library: opened with the platform's loader, its two entry points ("_VeltraModuleStart" and
// "_VeltraModuleStop") looked up, started and stopped. Destroying it stops a started library and closes it.
#pragma once

#include "foundation/FileName.h"
#include "foundation/RefCounter.h"

namespace Veltra {

class DllLoader : public RefCounter {
public:
    static constexpr const char* kStartFunctionName = "_VeltraModuleStart";
    static constexpr const char* kStopFunctionName = "_VeltraModuleStop";

    explicit DllLoader(FileName libraryFile);
    // A started library is stopped first; then an open library is closed ("failed to close '%s': '%s'" keeps
    // the handle).
    ~DllLoader() override;
    DllLoader(const DllLoader&) = delete;
    DllLoader& operator=(const DllLoader&) = delete;

    // Opens the library (immediate binding, its symbols kept to itself) and looks up both entry points. False
    // (logged) when the file is missing or does not open; true once it is open, even with an entry point missing.
    bool load();
    // The library is open and has both entry points.
    bool isLoaded() const;
    // Run the entry point; false when not loaded. The stop function runs at most once per start. What the
    // plug-in throws is caught and disables the library's modules; a disabled library's code is not called.
    bool start();
    bool stop();

    const FileName& libraryFile() const { return file_; }

private:
    using EntryPoint = void (*)();

    FileName file_;
    void* handle_ = nullptr;
    EntryPoint start_ = nullptr;
    EntryPoint stop_ = nullptr;
    bool started_ = false;
};

}  // namespace Veltra
