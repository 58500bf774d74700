// Reading an archive of the HDF5 layout through the HDF5 reader program: the file goes to a child process by
// name (or its bytes on the child's standard input), the container's bytes come back on its standard output,
// bounded by the file's size, within a time limit. Whatever ends the child (a signal, one of its limits, a
// refusal) becomes one abc::Exception naming the file; nothing of HDF5 runs in this process.
#include "importers/alembic/archive/Hdf5Archive.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

#include "ChildProcess.h"
#include "importers/alembic/archive/Exception.h"

namespace Veltra::abc {

namespace {

constexpr uint8_t kHdf5Magic[8] = {0x89, 0x48, 0x44, 0x46, 0x0D, 0x0A, 0x1A, 0x0A};
constexpr uint64_t kMiB = uint64_t(1) << 20;

struct ReaderProgram {
    std::mutex mutex;
    std::string path;
};

ReaderProgram& readerProgram() {
    static ReaderProgram program;
    return program;
}

// The container holds the values the file stores, unpacked: deflate packs at most 1032 bytes into one, but
// archives pack far less; 64 MiB and 64 times the file bound it.
uint64_t maxContainerSize(uint64_t fileSize) { return 64 * kMiB + std::min(fileSize, uint64_t(1) << 40) * 64; }

// 30 s and 1 s for every 4 MiB of the file; the program's own CPU limit ends it sooner.
std::chrono::milliseconds timeLimit(uint64_t fileSize) {
    return std::chrono::seconds(30 + fileSize / (4 * kMiB));
}

std::string signalName(int signal) {
    const char* abbreviation = sigabbrev_np(signal);
    const char* description = strsignal(signal);
    std::string name = abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(signal);
    if (description) name += std::string(": ") + description;
    return name;
}

std::vector<uint8_t> runReader(const std::vector<std::string>& arguments, const std::vector<uint8_t>& input,
                               uint64_t fileSize, const std::string& fileName) {
    const std::string program = hdf5ReaderProgram();
    const std::string damaged = "Damaged Alembic archive '" + fileName + "': ";
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    detail::ChildRun run = detail::runChild(program, argv, input, maxContainerSize(fileSize), timeLimit(fileSize));
    switch (run.end) {
        case detail::ChildRun::End::NotStarted:
            if (run.spawnError == ENOENT)
                throw Exception("Alembic archive '" + fileName + "' cannot be read: the HDF5 reader program '" +
                                program + "' is missing");
            throw Exception("Alembic archive '" + fileName + "' cannot be read: the HDF5 reader program '" + program +
                            "' cannot be started: " + std::strerror(run.spawnError));
        case detail::ChildRun::End::TimedOut:
            throw Exception(damaged + "the HDF5 reader took longer than " +
                            std::to_string(timeLimit(fileSize).count() / 1000) + " s and was stopped");
        case detail::ChildRun::End::OutputTooLong:
            throw Exception(damaged + "the HDF5 reader gave more than " + std::to_string(maxContainerSize(fileSize)) +
                            " bytes for a file of " + std::to_string(fileSize) + " and was stopped");
        case detail::ChildRun::End::Signalled:
            throw Exception(damaged + "the HDF5 reader stopped on it (" + signalName(run.code) + ")");
        case detail::ChildRun::End::Exited:
            break;
    }
    if (run.code == 0) return std::move(run.output);
    // A refusal is the program's last line on standard error (libraries it links may write before it).
    if (run.code == 1 && !run.errors.empty() && run.errors.back() == '\n') {
        run.errors.pop_back();
        const size_t start = run.errors.rfind('\n');
        const std::string line = start == std::string::npos ? run.errors : run.errors.substr(start + 1);
        if (!line.empty()) throw Exception(line);
    }
    throw Exception(damaged + "the HDF5 reader stopped on it (exit status " + std::to_string(run.code) + ")");
}

}  // namespace

bool hasHdf5Signature(const Source& source) {
    uint8_t header[sizeof kHdf5Magic];
    return source.size() >= sizeof header && source.read(0, header, sizeof header) &&
           std::memcmp(header, kHdf5Magic, sizeof header) == 0;
}

bool hasHdf5Signature(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char header[sizeof kHdf5Magic] = {};
    return in.read(header, sizeof header) && std::memcmp(header, kHdf5Magic, sizeof header) == 0;
}

void setHdf5ReaderProgram(const std::string& path) {
    ReaderProgram& program = readerProgram();
    const std::lock_guard<std::mutex> lock(program.mutex);
    program.path = path;
}

std::string hdf5ReaderProgram() {
    {
        ReaderProgram& program = readerProgram();
        const std::lock_guard<std::mutex> lock(program.mutex);
        if (!program.path.empty()) return program.path;
    }
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(kHdf5ReaderProgramName)
                  : executable.parent_path() / kHdf5ReaderProgramName)
        .string();
}

std::vector<uint8_t> readHdf5Archive(const std::string& path, const std::string& fileName) {
    std::error_code error;
    const uint64_t size = std::filesystem::file_size(path, error);
    if (error) throw Exception("Alembic archive '" + fileName + "' cannot be opened: " + error.message());
    return runReader({fileName, path}, {}, size, fileName);
}

std::vector<uint8_t> readHdf5Archive(const Source& source, const std::string& fileName) {
    std::vector<uint8_t> bytes(static_cast<size_t>(source.size()));
    if (!source.read(0, bytes.data(), bytes.size()))
        throw Exception("Alembic archive '" + fileName + "' cannot be read");
    return runReader({fileName}, bytes, bytes.size(), fileName);
}

}  // namespace Veltra::abc
