// Files that are no ordinary files, for tests of readers that must refuse them: a socket bound to a path, a
// FIFO that already holds bytes, and sparse files of any size that take no disk space.
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "testsupport/TempDir.h"

namespace testsupport {

// A sparse file of the given size that starts with the given bytes.
inline void makeSparseFile(const std::filesystem::path& path, uint64_t size, const std::string& start = std::string()) {
    writeFileBytes(path, start);
    ASSERT_EQ(::truncate(path.c_str(), off_t(size)), 0);
}

// A socket bound to a path, which open() cannot open.
struct BoundSocket {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    explicit BoundSocket(const std::filesystem::path& path) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    ~BoundSocket() { ::close(fd); }
    BoundSocket(const BoundSocket&) = delete;
    BoundSocket& operator=(const BoundSocket&) = delete;
};

// A FIFO holding the bytes "abc", held open for reading and writing so that they stay for whoever reads it
// (and so that a reader that waits for the end of the data waits for ever).
struct FilledFifo {
    int fd = -1;
    explicit FilledFifo(const std::filesystem::path& path) {
        EXPECT_EQ(::mkfifo(path.c_str(), 0644), 0);
        fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK);
        EXPECT_EQ(::write(fd, "abc", 3), 3);
    }
    ~FilledFifo() { ::close(fd); }
    FilledFifo(const FilledFifo&) = delete;
    FilledFifo& operator=(const FilledFifo&) = delete;
    // What is still in the FIFO.
    std::string remainingBytes() const {
        char bytes[8] = {};
        const ssize_t n = ::read(fd, bytes, sizeof bytes);
        return n > 0 ? std::string(bytes, size_t(n)) : std::string();
    }
};

}  // namespace testsupport
