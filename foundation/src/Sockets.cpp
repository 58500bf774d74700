#include "foundation/Sockets.h"

#include <arpa/inet.h>
#include <libgen.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <vector>

#include "foundation/Log.h"

void initSockets() {}
void shutdownSockets() {}

std::string ipv4ToString(uint32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "%d.%d.%d.%d", static_cast<int>(address >> 24), static_cast<int>((address >> 16) & 0xFF),
                  static_cast<int>((address >> 8) & 0xFF), static_cast<int>(address & 0xFF));
    return text;
}

std::string socketAddressToString(const SocketAddress& address) {
    return ipv4ToString(address.address) + ":" + std::to_string(address.port);
}

bool parseIpv4(const std::string& text, uint32_t& address) {
    if (text.size() < 7 || text.size() > 15) return false;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d) != 4) return false;
    address = ((a & 0xFFu) << 24) | ((b & 0xFFu) << 16) | ((c & 0xFFu) << 8) | (d & 0xFFu);
    return true;
}

std::string socketErrorString() {
    const int error = errno;
    if (error == 0) return "- (0)";
    return std::string(std::strerror(error)) + " (" + std::to_string(error) + ")";
}

bool sendUdpBroadcast(uint32_t address, uint16_t port, const void* data, size_t length) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        logError("failed to create broadcast socket: %s", socketErrorString().c_str());
        return false;
    }
    const int on = 1;
    if (::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        logError("failed to configure broadcast socket: %s", socketErrorString().c_str());
        ::close(fd);
        return false;
    }
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_addr.s_addr = htonl(address);
    target.sin_port = htons(port);
    if (::sendto(fd, data, length, 0, reinterpret_cast<const sockaddr*>(&target), sizeof target) < 0) {
        logError("failed to send on broadcast socket: %s", socketErrorString().c_str());
        ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

bool canBindPort(uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        logError("failed to create socket: %s", socketErrorString().c_str());
        return false;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(port);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
    ::close(fd);
    return bound;
}

bool findFreePortFrom(uint16_t& port, uint16_t first, uint16_t start) {
    uint32_t candidate = start;
    do {
        port = static_cast<uint16_t>(candidate);
        if (canBindPort(port)) return true;
        candidate = candidate >= 65535 ? first : candidate + 1;
    } while (candidate != start);
    port = start;
    return false;
}

bool findFreePort(uint16_t& port, uint16_t first) {
    static std::mutex lock;
    static std::mt19937 random{std::random_device{}()};
    uint16_t start;
    {
        std::lock_guard<std::mutex> guard(lock);
        start = static_cast<uint16_t>(std::uniform_int_distribution<uint32_t>(first, 65535)(random));
    }
    return findFreePortFrom(port, first, start);
}

std::string baseName(const std::string& path) {
    if (path.empty()) return {};
    std::vector<char> copy(path.begin(), path.end());
    copy.push_back('\0');
    return ::basename(copy.data());
}
