// The kinds of file resource. Their loaders and writers live with the libraries that read the formats;
// what every resource of a kind shares is fixed here. The Alembic archive resource is the importer's own
// (importers/alembic/AlembicFileArchive.h).
#pragma once

#include <string>
#include <vector>

#include <iosfwd>

#include <string>
#include <utility>
#include <vector>

#include "foundation/FileData.h"

// A mesh (its format subclasses load and save it).
class FileMesh : public FileData {
public:
    using FileData::FileData;
    bool reportsProgress() const override { return true; }
    // The files the mesh file names that its last load did not find (material libraries); the mesh loads
    // without them.
    virtual std::vector<std::string> missingFiles() const { return {}; }
    // The files it names that exist but were refused (a device, a FIFO, a directory, a line too long), each
    // with the reason; the mesh loads without them.
    virtual std::vector<std::pair<std::string, std::string>> refusedFiles() const { return {}; }
};

// A volume (its format subclasses load and save it).
class FileVolume : public FileData {
public:
    using FileData::FileData;
    bool reportsProgress() const override { return true; }
};

// An image of kind "mono" or "rgba"; valid when its pixel buffer holds an element.
class FileImage : public FileData {
public:
    using FileData::FileData;
    bool reportsProgress() const override { return true; }
};

// A list of scatter transforms; valid when the list holds an element. Never written.
class ScatterFile : public FileData {
public:
    ScatterFile(const Veltra::AttributeInfoTable* settingsTable, const PackagedFileName& name)
        : FileData(settingsTable, name, std::string()) {}
    bool reportsProgress() const override { return false; }
    // Logs "We don't create geometry scatter file archives" and returns false.
    bool save(std::ostream& stream, FileDataProgressCallback callback, void* context) override;
};

// A text file; valid after a successful load.
class TextFile : public FileData {
public:
    TextFile(const Veltra::AttributeInfoTable* settingsTable, const PackagedFileName& name)
        : FileData(settingsTable, name, std::string()) {}
    bool reportsProgress() const override { return false; }
    bool isValid() const override { return mLoaded; }

protected:
    void setLoaded(bool loaded) { mLoaded = loaded; }

private:
    bool mLoaded = false;
};
