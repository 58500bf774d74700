// IPv4 texts, broadcast on loopback, port tests and the free-port search.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "foundation/Sockets.h"
#include "testsupport/LogCapture.h"

namespace {

TEST(SocketsTest, Ipv4Texts) {
    uint32_t address = 77;
    const std::pair<const char*, bool> cases[] = {
        {"1.2.3", false}, {"1.2.34", false},  {"100.200.100.2000", false}, {"1.2.3.", false},
        {"a.b.c.d", false}, {"1.2.3.4", true}, {"10.0.0.256", true},
    };
    for (auto [text, ok] : cases) {
        address = 77;
        EXPECT_EQ(parseIpv4(text, address), ok) << text;
        if (!ok) {
            EXPECT_EQ(address, 77u) << text;
        }
    }
    ASSERT_TRUE(parseIpv4("1.2.3.4", address));
    EXPECT_EQ(address, 0x01020304u);
    ASSERT_TRUE(parseIpv4("10.0.0.257", address));
    EXPECT_EQ(address, 0x0A000001u);
    EXPECT_EQ(ipv4ToString(0xC0A80A01u), "192.168.10.1");
    EXPECT_EQ(socketAddressToString(SocketAddress{0x7F000001u, 8080}), "127.0.0.1:8080");
}

TEST(SocketsTest, ErrorText) {
    errno = 0;
    EXPECT_EQ(socketErrorString(), "- (0)");
    errno = EADDRINUSE;
    EXPECT_EQ(socketErrorString(), std::string(strerror(EADDRINUSE)) + " (" + std::to_string(EADDRINUSE) + ")");
}

// A UDP socket bound to a free loopback port, receiving what is sent to it.
struct UdpReceiver {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    uint16_t port = 0;
    UdpReceiver() {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        socklen_t size = sizeof local;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size);
        port = ntohs(local.sin_port);
    }
    ~UdpReceiver() { ::close(fd); }
    std::string receive() {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) != 1) return {};
        char buffer[256];
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    }
};

TEST(SocketsTest, BroadcastOnLoopbackArrives) {
    UdpReceiver receiver;
    ASSERT_TRUE(sendUdpBroadcast(0x7FFFFFFFu, receiver.port, "hello", 5));  // 127.255.255.255
    EXPECT_EQ(receiver.receive(), "hello");
}

TEST(SocketsTest, BroadcastFailureIsLogged) {
    testsupport::LogCapture capture;
    EXPECT_FALSE(sendUdpBroadcast(0x7F000001u, 0, "x", 1));  // port 0 cannot be a destination
    auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("failed to send on broadcast socket: ", 0), 0u);
}

// Holds a listening TCP socket on a free port.
struct BusyPort {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    uint16_t port = 0;
    BusyPort() {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
        ::listen(fd, 1);
        socklen_t size = sizeof local;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size);
        port = ntohs(local.sin_port);
    }
    ~BusyPort() { ::close(fd); }
};

TEST(SocketsTest, PortTests) {
    BusyPort busy;
    EXPECT_FALSE(canBindPort(busy.port));
    uint16_t port = 0;
    // The start port is tested too: a busy start moves on to the next free one.
    ASSERT_TRUE(findFreePortFrom(port, 1024, busy.port));
    EXPECT_NE(port, busy.port);
    EXPECT_TRUE(canBindPort(port));
    // A search from a free start takes the start itself.
    uint16_t again = 0;
    ASSERT_TRUE(findFreePortFrom(again, 1024, port));
    EXPECT_EQ(again, port);
    ASSERT_TRUE(findFreePort(port, 20000));
    EXPECT_GE(port, 20000);
}

TEST(SocketsTest, SearchWrapsToFirst) {
    // Occupy the highest port: a search from it goes on at the first port.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(65535);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        ::close(fd);
        GTEST_SKIP() << "port 65535 is in use";
    }
    uint16_t port = 0;
    BusyPort busy;
    ASSERT_TRUE(findFreePortFrom(port, static_cast<uint16_t>(busy.port + 1), 65535));
    EXPECT_EQ(port, busy.port + 1);
    // With first at 65535 the only candidate is busy: no port, and the output is the start.
    port = 0;
    EXPECT_FALSE(findFreePortFrom(port, 65535, 65535));
    EXPECT_EQ(port, 65535);
    EXPECT_FALSE(findFreePort(port, 65535));
    ::close(fd);
}

TEST(SocketsTest, BaseName) {
    EXPECT_EQ(baseName(""), "");
    EXPECT_EQ(baseName("/a/b/c.txt"), "c.txt");
    EXPECT_EQ(baseName("/a/b/"), "b");
    EXPECT_EQ(baseName("plain"), "plain");
    EXPECT_EQ(baseName("/"), "/");
}

}  // namespace
