// A packaged scene: the scene file "project.vls", an optional preview "thumbnail.jpg" and the assets under
// "assets", stored as the entries of one container file. Older XML scenes with images embedded in the XML
// open as legacy packages whose images are served as packaged files.
//
// Packages opened for reading from a file are shared through a process-wide cache keyed by path. Nothing
// here is locked: packages are opened, read and closed by one thread at a time.
#pragma once

#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <juce_core/juce_core.h>

#include "foundation/FileLock.h"
#include "foundation/FileName.h"
#include "foundation/Package.h"
#include "package/container/TarqFormat.h"

class PackageOutputFile;
class mSeekableStream;
class mTarqReader;
class mTarqWriter;
class myTarqReaderStream;

class TarqPackage : public Package {
public:
    static constexpr int32_t kSceneVersion = 3040000;
    static constexpr int32_t kLegacySceneVersion = 1200000;
    // Bytes of the container reader's block cache.
    static constexpr uint64_t kReaderBudget = 16777216;

    // Places a pointer to the next bytes in *data and returns their count; 0 or a null pointer ends the data.
    using ReadCallback = uint64_t (*)(void* userData, const void** data);

    // Mode 1 opens a new package for writing (the file is replaced when the package closes); any other
    // mode opens the file for reading, from the cache when useCache is set. Null when it cannot be opened.
    static RefPtr<TarqPackage> open(const FileName& path, int32_t mode, bool useCache);
    // A package over bytes in memory, which must stay valid while the package lives; its entries except
    // the project file are unpacked into assetFolder. Such packages are never shared, so useCache has no
    // effect.
    static RefPtr<TarqPackage> openFromMemory(const FileName& assetFolder, const void* bytes, uint64_t length,
                                              bool useCache);
    // The same over bytes collected from the callback first.
    static RefPtr<TarqPackage> openFromCallback(const FileName& assetFolder, ReadCallback callback, void* userData,
                                                bool useCache);

    // A package in write mode that starts as a copy of the package at path without the entries named in
    // leaveOut (may be null); the file at path is replaced when the package closes. Check isValid().
    TarqPackage(const FileName& path, const std::set<FileName>* leaveOut);
    ~TarqPackage() override;
    TarqPackage(const TarqPackage&) = delete;
    TarqPackage& operator=(const TarqPackage&) = delete;

    bool isValid() const { return mValid; }
    bool isWriting() const { return mMode == WRITE; }
    bool isLegacy() const { return mLegacy; }
    int32_t sceneVersion() const { return mSceneVersion; }
    // Empty for packages opened from memory or a callback.
    const FileName& path() const { return mPath; }
    FileName packagePath() const override { return mPath; }

    bool contains(const FileName& file) const override;
    bool hasProjectFile() const;
    bool hasThumbnail() const;
    // Length of the packaged file, 0 when absent.
    uint64_t fileSize(const FileName& file) const;

    // Each false when the file is absent or fewer bytes arrive than it holds; out is then unchanged.
    bool readTextFile(const FileName& file, std::string& out) const;
    bool readProjectFile(std::string& out) const;
    bool readFile(const FileName& file, juce::MemoryBlock& out) const;
    bool readThumbnail(juce::MemoryBlock& out) const;

    // The container's stream of the entry (the caller releases it); null when absent, in write mode and
    // for legacy packages.
    myTarqReaderStream* openEntryStream(const FileName& file) const;
    // A seekable stream of the packaged file; it keeps the package open while it exists. Null when absent.
    std::unique_ptr<std::istream> openStream(const FileName& file);
    std::unique_ptr<std::istream> openProjectStream();

    // Adds an entry; false when the package is not in write mode or the entry cannot be written.
    bool writeFile(const FileName& file, const void* bytes, uint64_t length);
    // Adds the entry file holding the bytes of sourceFile in the package source (open for reading), streamed
    // through without holding the whole entry in memory. False (logged) when this package is not in write
    // mode, the source lacks the file or it cannot be read whole, or the entry cannot be written; a
    // half-written entry makes close fail.
    bool copyFileFrom(const TarqPackage& source, const FileName& sourceFile, const FileName& file);
    // A name under "assets" for the file that the package doesn't hold yet; empty when none is left.
    FileName uniqueName(const FileName& file) const;

    // Writes the entries (only entryName when given) into folder; the project file is written under the
    // package's own name with the suffix ".vls" unless skipped. Entry names that would leave the folder are
    // refused; packages from memory never replace existing files. True when every chosen entry was written.
    bool unpack(const FileName& folder, const char* entryName, bool skipProjectFile) const;

    // Write mode: finishes the container and moves it over the path; false (the old file stays) when any
    // write failed. The destructor closes a package that was not closed. True in read mode.
    bool close();
    // Write mode: gives up the package being written; close then leaves the old file as it was.
    void abandon() {
        if (mMode == WRITE) mWriteFailed = true;
    }

private:
    TarqPackage() = default;
    void openForWriting();
    void openForReading();
    bool openReaderOver(mSeekableStream* stream);
    bool readSceneVersion();
    bool readEntry(const FileName& file, std::string& out) const;
    bool parseLegacyScene(const std::string& text);
    bool createOutput(const TarqPropertyList* properties);
    bool unpackEntry(const std::string& name, const FileName& folder, bool skipProjectFile,
                     std::vector<uint8_t>& buffer) const;
    static RefPtr<TarqPackage> openOverMemory(const FileName& assetFolder, mSeekableStream* stream,
                                              const void* bytes, uint64_t length);

    FileName mPath;
    int32_t mMode = READ;
    int32_t mSceneVersion = kSceneVersion;
    mTarqReader* mReader = nullptr;
    mTarqWriter* mWriter = nullptr;
    // Write mode: the file beside the path that the writer writes and close moves over the path.
    std::unique_ptr<PackageOutputFile> mOutput;
    bool mValid = false;
    bool mLegacy = false;
    bool mWriteFailed = false;
    bool mClosed = false;
    bool mCommitted = false;
    std::map<std::string, juce::MemoryBlock> mLegacyImages;
    FileReadLock mReadLock;
};

// Whether an entry name read from a package may become a path below a folder: relative, and without
// empty, "." or ".." components.
bool isSafeEntryName(const std::string& name);
