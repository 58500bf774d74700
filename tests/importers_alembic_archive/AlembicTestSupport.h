// Helpers of the archive reader's tests: the fixture folder, whole-archive walks that read every sample, and
// a builder of Ogawa bytes for archives assembled in the test.
#pragma once

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ReadEverything.h"

namespace abctest {

// The fixture folder; fails the calling test with a clear message when it is missing.
inline std::filesystem::path fixtureFolder() {
    const std::filesystem::path folder = VELTRA_ALEMBIC_FIXTURES;
    if (!std::filesystem::is_directory(folder))
        ADD_FAILURE() << "The Alembic fixture folder " << folder
                      << " is missing: it is shared/fixtures/alembic beside the source tree (or configure with "
                         "-DVELTRA_ALEMBIC_FIXTURES=<folder>)";
    return folder;
}

inline std::string fixturePath(const std::string& name) { return (fixtureFolder() / name).string(); }

// Every fixture archive, in the manifest's order.
inline const char* const kFixtureFiles[] = {
    "attributes.abc", "camera.abc",       "cube_static.abc",   "curves.abc",         "empty.abc",
    "instance.abc",   "markers.abc",      "mesh_animated.abc", "names_utf8.abc",     "points.abc",
    "sphere_large.abc", "subd_creases.abc", "time_samplings.abc", "xform_hierarchy.abc",
};

// The same scenes written in the HDF5 layout (all but the large sphere), with a manifest of their own; the
// names are relative to the fixture folder.
inline constexpr const char* kHdf5Folder = "hdf5/";
inline const char* const kHdf5FixtureFiles[] = {
    "hdf5/attributes.abc", "hdf5/camera.abc",        "hdf5/cube_static.abc",    "hdf5/curves.abc",
    "hdf5/empty.abc",      "hdf5/instance.abc",      "hdf5/markers.abc",        "hdf5/mesh_animated.abc",
    "hdf5/names_utf8.abc", "hdf5/points.abc",        "hdf5/subd_creases.abc",   "hdf5/time_samplings.abc",
    "hdf5/xform_hierarchy.abc",
};

inline bool isHdf5Fixture(const std::string& file) { return file.rfind(kHdf5Folder, 0) == 0; }

// A test name for a fixture file: its name without folder and extension.
inline std::string fixtureTestName(const std::string& file) {
    const std::string name = isHdf5Fixture(file) ? file.substr(std::string(kHdf5Folder).size()) : file;
    return name.substr(0, name.find('.'));
}

// manifest.json of the fixture folder (or of its HDF5 folder): what the reference library read back.
using boost::property_tree::ptree;

inline const ptree& manifest(bool hdf5 = false) {
    static const auto load = [](const std::filesystem::path& path) {
        ptree parsed;
        boost::property_tree::read_json(path.string(), parsed);
        return parsed;
    };
    static const ptree ogawa = load(fixtureFolder() / "manifest.json");
    static const ptree hdf5Tree = load(fixtureFolder() / kHdf5Folder / "manifest.json");
    return hdf5 ? hdf5Tree : ogawa;
}

// The manifest's entry of file (in the HDF5 manifest for a file of the HDF5 folder), null when it lists none.
inline const ptree* manifestEntry(const std::string& file) {
    const bool hdf5 = isHdf5Fixture(file);
    const std::string name = hdf5 ? file.substr(std::string(kHdf5Folder).size()) : file;
    for (const auto& [key, entry] : manifest(hdf5).get_child("files"))
        if (entry.get<std::string>("file") == name) return &entry;
    return nullptr;
}

// The manifest's object of path in file, null when it lists none.
inline const ptree* manifestObject(const std::string& file, const std::string& path) {
    const ptree* entry = manifestEntry(file);
    if (!entry) return nullptr;
    for (const auto& [key, object] : entry->get_child("objects"))
        if (object.get<std::string>("path") == path) return &object;
    return nullptr;
}

inline std::vector<const ptree*> listOf(const ptree& node) {
    std::vector<const ptree*> items;
    for (const auto& item : node) items.push_back(&item.second);
    return items;
}

inline double number(const ptree& node) { return std::strtod(node.data().c_str(), nullptr); }

inline std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Assembles Ogawa bytes: data and groups are appended as they are made, the header is written last.
class OgawaBuilder {
public:
    static constexpr uint64_t kData = uint64_t(1) << 63;

    OgawaBuilder() : mBytes(16, 0) {}

    // The child entry of new data (an empty one is position 0).
    uint64_t data(const void* bytes, size_t size) {
        if (size == 0) return kData;
        const uint64_t position = mBytes.size();
        put64(size);
        append(bytes, size);
        return kData | position;
    }
    uint64_t data(const std::vector<uint8_t>& bytes) { return data(bytes.data(), bytes.size()); }
    uint64_t data(const std::string& text) { return data(text.data(), text.size()); }
    // The child entry of a new group (an empty one is position 0).
    uint64_t group(const std::vector<uint64_t>& children) {
        if (children.empty()) return 0;
        const uint64_t position = mBytes.size();
        put64(children.size());
        for (uint64_t child : children) put64(child);
        return position;
    }
    std::vector<uint8_t> finish(uint64_t rootGroup) {
        std::memcpy(mBytes.data(), "Ogawa\xff\x00\x01", 8);
        std::memcpy(mBytes.data() + 8, &rootGroup, 8);
        return mBytes;
    }

    // The archive root's six children around the top object's group.
    uint64_t archiveRoot(uint64_t topObject, const std::string& metaData, const std::vector<uint8_t>& samplings,
                         const std::vector<uint8_t>& indexedMetaData) {
        const int32_t fileVersion = 0, libraryVersion = 10812;
        return group({data(&fileVersion, 4), data(&libraryVersion, 4), topObject, data(metaData), data(samplings),
                      data(indexedMetaData)});
    }

    // Little-endian bytes of values, appended to out.
    template <typename T>
    static void push(std::vector<uint8_t>& out, T value) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&value);
        out.insert(out.end(), bytes, bytes + sizeof(T));
    }
    static void push(std::vector<uint8_t>& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

private:
    void put64(uint64_t value) { append(&value, 8); }
    void append(const void* bytes, size_t size) {
        const auto* p = static_cast<const uint8_t*>(bytes);
        mBytes.insert(mBytes.end(), p, p + size);
    }
    std::vector<uint8_t> mBytes;
};

}  // namespace abctest
