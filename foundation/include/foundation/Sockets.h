// IPv4 helpers over POSIX sockets: address texts, UDP broadcast, port tests and the free-port search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Address and port in host order; the first number of the dotted form is the most significant byte.
struct SocketAddress {
    uint32_t address = 0;
    uint16_t port = 0;
};

void initSockets();
void shutdownSockets();

std::string ipv4ToString(uint32_t address);
std::string socketAddressToString(const SocketAddress& address);
bool parseIpv4(const std::string& text, uint32_t& address);
// The text of errno: "- (0)" when it is 0, else the system's message and the number.
std::string socketErrorString();

bool sendUdpBroadcast(uint32_t address, uint16_t port, const void* data, size_t length);
bool canBindPort(uint16_t port);
// Tests the ports from a random start in [first, 65535], wrapping to first; false when none binds.
bool findFreePort(uint16_t& port, uint16_t first);
// Same search from a given start, for tests.
bool findFreePortFrom(uint16_t& port, uint16_t first, uint16_t start);

std::string baseName(const std::string& path);
