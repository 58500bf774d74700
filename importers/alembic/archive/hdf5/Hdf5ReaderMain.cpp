// The HDF5 reader program: converts one archive of the HDF5 layout into the bytes of the archive core's
// container, in a process of its own, so that whatever HDF5 does on a damaged file (crash, hang, allocate
// without bound) ends this process and never the program reading the archive.
//
//   veltra_hdf5_reader <file name for messages> [<path>]
//
// The file is read by name from path, or, without a path, its bytes come on standard input. The container's
// bytes go to standard output and the status is 0; a refusal is one line on standard error and status 1.
// Before HDF5 runs the program limits itself: CPU seconds and, outside sanitizer builds, its address space,
// both by the input's size. Nothing is cleaned up at the end (HDF5 leaks on its error paths; the process goes).
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "importers/alembic/hdf5/Hdf5Conversion.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VELTRA_HDF5_READER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VELTRA_HDF5_READER_SANITIZED 1
#endif
#endif

#if defined(VELTRA_HDF5_READER_SANITIZED)
// The sanitizers reserve terabytes of address space, so no address space limit can hold; their allocator
// refuses the huge blocks instead (HDF5 gets no memory, our code's new ends the process), and a report of
// theirs ends the process with a status of its own, never the refusal's 1.
extern "C" const char* __asan_default_options() {
    return "max_allocation_size_mb=4096:allocator_may_return_null=1:exitcode=3";
}
#endif

namespace {

constexpr uint64_t kMiB = uint64_t(1) << 20;

[[noreturn]] void refuse(const std::string& text) {
    const std::string line = text + "\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    _exit(1);
}

// Lowers the limit to want (soft) and hard (hard); a limit already lower, inherited, stays.
void lowerLimit(int resource, rlim_t want, rlim_t hard) {
    rlimit current{};
    if (getrlimit(resource, &current) != 0) return;
    const rlimit lowered{std::min(want, current.rlim_max), std::min(hard, current.rlim_max)};
    setrlimit(resource, &lowered);
}

// CPU: 5 s and 1 s for every 8 MiB of the file (at the soft limit SIGXCPU, 2 s later SIGKILL). Address space:
// 4 GiB and 16 times the file, room for the file, HDF5's copies and caches and the container.
void limitSelf(uint64_t inputSize) {
    const rlim_t seconds = rlim_t(5 + inputSize / (8 * kMiB));
    lowerLimit(RLIMIT_CPU, seconds, seconds + 2);
#if !defined(VELTRA_HDF5_READER_SANITIZED)
    const rlim_t bytes = rlim_t(4096 * kMiB + std::min<uint64_t>(inputSize, uint64_t(1) << 40) * 16);
    lowerLimit(RLIMIT_AS, bytes, bytes);
#endif
}

std::vector<uint8_t> readStandardInput(const std::string& name) {
    std::vector<uint8_t> bytes;
    size_t used = 0;
    for (;;) {
        if (bytes.size() - used < 64 * 1024) bytes.resize(std::max<size_t>(bytes.size() * 2, 1 << 20));
        const ssize_t got = read(STDIN_FILENO, bytes.data() + used, bytes.size() - used);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            refuse("Alembic archive '" + name + "' cannot be read from the reader's input: " + std::strerror(errno));
        }
        used += size_t(got);
    }
    bytes.resize(used);
    bytes.shrink_to_fit();
    return bytes;
}

void writeStandardOutput(const std::vector<uint8_t>& bytes, const std::string& name) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t put = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) refuse("Alembic archive '" + name + "': the converted archive cannot be handed back: " +
                             std::strerror(errno));
        done += size_t(put);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) refuse("usage: veltra_hdf5_reader <file name for messages> [<path>]");
    const std::string name = argv[1];
    std::vector<uint8_t> container;
    try {
        if (argc == 3) {
            std::error_code error;
            const uint64_t size = std::filesystem::file_size(argv[2], error);
            if (error) refuse("Alembic archive '" + name + "' cannot be opened: " + error.message());
            limitSelf(size);
            container = Veltra::abc::convertHdf5File(argv[2], name);
        } else {
            std::vector<uint8_t> bytes = readStandardInput(name);
            limitSelf(bytes.size());
            container = Veltra::abc::convertHdf5Image(std::move(bytes), name);
        }
    } catch (const std::bad_alloc&) {
        refuse("Damaged Alembic archive '" + name + "': reading it needs more memory than its size allows");
    } catch (const std::exception& e) {
        refuse(e.what());
    }
    writeStandardOutput(container, name);
    _exit(0);
}
