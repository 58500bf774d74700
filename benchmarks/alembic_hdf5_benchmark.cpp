// What HDF5's serialised calls cost readers of HDF5 archives: every fixture archive of the HDF5 layout opened
// (by name) and read to its last sample over and over, by one thread and by eight threads at once, against
// the same for their Ogawa twins. HDF5 (Debian's thread-safe build) takes one lock around every call, and
// the HDF5 layout is read whole while the archive opens, so the opens of eight threads run one after the
// other; what follows the open reads the core's container in memory, as Ogawa archives are read.
//   alembic_hdf5_benchmark <fixture folder> [seconds per run, default 3]
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "importers/alembic/archive/ArchiveReader.h"
#include "importers/alembic/archive/ArrayPropertyReader.h"
#include "importers/alembic/archive/CompoundPropertyReader.h"
#include "importers/alembic/archive/ObjectReader.h"
#include "importers/alembic/archive/ScalarPropertyReader.h"

namespace {

namespace abc = Veltra::abc;

size_t readCompound(const abc::CompoundPropertyReader& compound) {
    size_t samples = 0;
    std::vector<uint8_t> bytes(4096);
    std::vector<std::string> strings(256);
    for (size_t i = 0; i < compound.getNumProperties(); ++i) {
        const abc::PropertyHeader& header = *compound.getPropertyHeader(i);
        if (header.isCompound()) {
            samples += readCompound(*compound.getCompoundProperty(i));
        } else if (header.isScalar()) {
            const auto scalar = compound.getScalarProperty(i);
            const bool text = abc::isStringPod(header.dataType.getPod());
            for (size_t s = 0; s < scalar->getNumSamples(); ++s, ++samples)
                if (header.dataType.getPod() != abc::kWstringPOD)
                    scalar->getSample(s, text ? static_cast<void*>(strings.data()) : bytes.data());
        } else {
            const auto array = compound.getArrayProperty(i);
            for (size_t s = 0; s < array->getNumSamples(); ++s, ++samples) array->getSample(s);
        }
    }
    return samples;
}

size_t readObject(const abc::ObjectReader& object) {
    size_t samples = readCompound(*object.getProperties());
    for (size_t i = 0; i < object.getNumChildren(); ++i) samples += readObject(*object.getChild(i));
    return samples;
}

size_t openAndRead(const std::string& path) {
    return readObject(*abc::ArchiveReader::openFile(path)->getTop());
}

// Archives opened and read per second by threads threads together within seconds.
double archivesPerSecond(const std::vector<std::string>& files, unsigned threads, double seconds) {
    std::atomic<size_t> done{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    const auto start = std::chrono::steady_clock::now();
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (size_t k = t; !stop.load(std::memory_order_relaxed); ++k) {
                openAndRead(files[k % files.size()]);
                done.fetch_add(1, std::memory_order_relaxed);
            }
        });
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    stop = true;
    for (std::thread& worker : workers) worker.join();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return double(done.load()) / elapsed;
}

std::vector<std::string> archivesIn(const std::filesystem::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".abc" && entry.path().filename() != "sphere_large.abc")
            files.push_back(entry.path().string());
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <Alembic fixture folder> [seconds per run]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const double seconds = argc > 2 ? std::atof(argv[2]) : 3.0;
    const std::vector<std::string> ogawa = archivesIn(folder);
    const std::vector<std::string> hdf5 = archivesIn(folder / "hdf5");
    if (ogawa.empty() || hdf5.empty()) {
        std::fprintf(stderr, "no fixture archives in %s and %s/hdf5\n", argv[1], argv[1]);
        return 2;
    }
    std::printf("%zu archives of each layout, opened by name and read to the last sample, %.0f s per run\n",
                hdf5.size(), seconds);
    std::printf("%-8s %14s %14s %9s\n", "layout", "1 thread /s", "8 threads /s", "speed-up");
    for (const auto& [name, files] : {std::pair{"Ogawa", &ogawa}, std::pair{"HDF5", &hdf5}}) {
        const double one = archivesPerSecond(*files, 1, seconds);
        const double eight = archivesPerSecond(*files, 8, seconds);
        std::printf("%-8s %14.0f %14.0f %8.2fx\n", name, one, eight, eight / one);
    }
    return 0;
}
