// System records, version texts, stopwatch, half floats and the number helpers.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/HalfFloat.h"
#include "foundation/NumberUtils.h"
#include "foundation/Stopwatch.h"
#include "foundation/SystemInfo.h"
#include "testsupport/TempDir.h"

namespace {

std::string readFile(const char* path) {
    // A file that cannot be opened gives an empty string, as the stream buffer then reports its
    // end at once.
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// First value of a "key : value" line in a /proc text file.
std::string procValue(const std::string& text, const std::string& key) {
    size_t pos = 0;
    while ((pos = text.find(key, pos)) != std::string::npos) {
        // The key counts only at the start of a line, so the same text inside a value or a longer
        // key is passed over.
        if (pos == 0 || text[pos - 1] == '\n') {
            size_t colon = text.find(':', pos);
            size_t eol = text.find('\n', colon);
            // Blanks and tabs before the colon are dropped, and what remains must be exactly as
            // long as the key. "vendor_id\t: X" matches "vendor_id", but "cpu MHz\t\t: 2400" does
            // not match "cpu".
            if (text.substr(pos, colon - pos).find_last_not_of(" \t") + pos + 1 == pos + key.size()) {
                // On a last line without a newline eol is npos; substr then stops at the end of
                // the text.
                std::string v = text.substr(colon + 1, eol - colon - 1);
                v.erase(0, v.find_first_not_of(" \t"));
                return v;
            }
        }
        pos += key.size();
    }
    return {};
}

TEST(SystemInfoTest, VersionTexts) {
    // The Mac version packs major, minor and patch into bits 16 and up, 8 to 15 and 0 to 7, so
    // this value reads 10.12.6.
    OsVersionInfo mac{2, (10u << 16) | (12u << 8) | 6u, 2, 2};
    EXPECT_EQ(osVersionString(mac), "Mac OS X 10.12.6 64-bit");
    // The signature joins the four fields and the application version number. The version is
    // unpacked with dots for kind 2, while kind 1 prints the plain number 12.
    EXPECT_EQ(systemSignatureString(mac), "2 10.12.6 2 2 3040000");
    // The fourth field decides the word size text here: 2 gives 64-bit, 1 gives 32-bit and 0 gives
    // none.
    EXPECT_EQ(osVersionString(OsVersionInfo{1, 12, 2, 1}), "Windows 10 32-bit");
    // 13 has no name, so nothing follows the blank after "Windows".
    EXPECT_EQ(osVersionString(OsVersionInfo{1, 13, 2, 0}), "Windows ");
    EXPECT_EQ(systemSignatureString(OsVersionInfo{1, 12, 2, 2}), "1 12 2 2 3040000");
    EXPECT_EQ(appVersionString(OsVersionInfo{3, 0, 2, 2}), "3.04 64-bit");
    // appVersionString goes by the third field: with 0 there it prints no word size, although the
    // fourth is still 2.
    EXPECT_EQ(appVersionString(OsVersionInfo{3, 0, 0, 2}), "3.04");
    EXPECT_EQ(versionString(3040000), "3.04 - 3040000");
    EXPECT_EQ(versionString(1210000), "1.21 - 1210000");
}

TEST(SystemInfoTest, OsVersionMatchesKernel) {
    OsVersionInfo info = getOsVersionInfo();
    EXPECT_EQ(info.kind, 3u);
    EXPECT_EQ(info.applicationWordSize, 2u);
    EXPECT_EQ(info.systemWordSize, 2u);
    std::string release = readFile("/proc/sys/kernel/osrelease");
    unsigned major = 0, minor = 0;
    // Only the first two numbers are read, so a suffix after the release number does not matter.
    ASSERT_EQ(std::sscanf(release.c_str(), "%u.%u", &major, &minor), 2);
    EXPECT_EQ(info.version >> 16, major);
    EXPECT_EQ((info.version >> 8) & 0xFF, minor);
    // The patch number is not read above, so only the start of the text is compared; rfind with
    // position 0 can match only at the beginning.
    EXPECT_EQ(osVersionString(info).rfind("Linux " + std::to_string(major) + "." + std::to_string(minor) + ".", 0), 0u);
}

TEST(SystemInfoTest, CpuInfoMatchesProc) {
    const std::string text = readFile("/proc/cpuinfo");
    CpuInfo info = getCpuInfo();
    // The expected texts come from procValue, which shares no code with the parser that the
    // SystemInfoParser case below feeds by hand.
    EXPECT_EQ(info.vendor, procValue(text, "vendor_id"));
    EXPECT_EQ(info.brand, procValue(text, "model name"));
    EXPECT_GE(info.physicalCores, 1u);
    // Hyperthreads share a core, so the core count may be below the number of online processors
    // but not above it.
    EXPECT_LE(info.physicalCores, static_cast<uint32_t>(sysconf(_SC_NPROCESSORS_ONLN)));
}

TEST(SystemInfoTest, CpuInfoParser) {
    const std::string text =
        "processor\t: 0\nvendor_id\t: GenuineX\nmodel name\t: Chip 9\ncpu MHz\t\t: 2400.5\nphysical id\t: 0\n"
        "core id\t\t: 0\n\nprocessor\t: 1\nvendor_id\t: GenuineX\nphysical id\t: 0\ncore id\t\t: 0\n\n"
        "processor\t: 2\nphysical id\t: 0\ncore id\t\t: 1\n";
    CpuInfo info = parseCpuInfo(text);
    EXPECT_EQ(info.vendor, "GenuineX");
    EXPECT_EQ(info.brand, "Chip 9");
    // 2400.5 MHz times 1000 is 2400500 kHz, so the fraction must survive the conversion.
    EXPECT_EQ(info.frequencyKHz, 2400500u);
    // Cores are told apart by physical id and core id together: the three processors give (0, 0),
    // (0, 0) and (0, 1), which are two different pairs.
    EXPECT_EQ(info.physicalCores, 2u);  // two hyperthreads share core 0
}

TEST(SystemInfoTest, MemoryInfoMatchesProc) {
    const std::string text = readFile("/proc/meminfo");
    MemoryInfo info = getMemoryInfo();
    // stoull stops at the blank before "kB", and the factor 1024 turns the number into bytes.
    EXPECT_EQ(info.physical, std::stoull(procValue(text, "MemTotal")) * 1024);
    EXPECT_GT(info.used, 0u);
    EXPECT_LE(info.used, info.physical);
    EXPECT_GT(info.resident, 1024u * 1024u);
    MemoryInfo parsed = parseMemInfo("MemTotal: 100 kB\nActive: 10 kB\nInactive: 5 kB\nUnevictable: 1 kB\n");
    EXPECT_EQ(parsed.physical, 102400u);
    // Used memory is Active + Inactive + Unevictable: 10 + 5 + 1 = 16 kB.
    EXPECT_EQ(parsed.used, 16u * 1024u);
}

TEST(StopwatchTest, StoppedAndResumed) {
    Stopwatch stopped(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // A watch created stopped has never run, so its time is exactly 0 even after the sleep.
    EXPECT_EQ(stopped.elapsed(), 0.0);
    EXPECT_TRUE(stopped.isStopped());

    Stopwatch watch;
    const auto wallStart = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    watch.stop();
    const double atStop = watch.elapsed();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    watch.stop();  // a second stop keeps the first stop time
    EXPECT_EQ(watch.elapsed(), atStop);
    // The first lap covers the time run so far. The watch is stopped, so the second lap has
    // nothing to add and is exactly 0.
    EXPECT_GT(watch.lap(), 0.0);
    EXPECT_EQ(watch.lap(), 0.0);
    watch.resume();
    EXPECT_FALSE(watch.isStopped());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    // The pause of at least 200 ms must not count. The limit of 0.19 s leaves 10 ms of slack,
    // because the wall clock starts just after the watch and is read just before it.
    EXPECT_LE(watch.elapsed(), wall - 0.19);
    EXPECT_GE(watch.elapsed(), atStop);
}

TEST(HalfFloatTest, KnownValues) {
    EXPECT_EQ(floatToHalf(1.0f), 0x3C00);
    EXPECT_EQ(floatToHalf(-0.0f), 0x8000);
    // 65520 lies halfway between 65504, the largest finite half, and 65536. Rounding to even takes
    // it up to infinity.
    EXPECT_EQ(floatToHalf(65520.0f), 0x7C00);
    const uint16_t halves[] = {0x3C00, 0x8000, 0x7C00, 0x0001};
    float floats[4];
    halvesToFloats(floats, halves, 4);
    EXPECT_EQ(floats[0], 1.0f);
    // -0.0f compares equal to 0.0f, so the sign has to be checked separately.
    EXPECT_TRUE(floats[1] == 0.0f && std::signbit(floats[1]));
    EXPECT_TRUE(std::isinf(floats[2]));
    // 0x0001 is the smallest subnormal half, 2 to the power -24.
    EXPECT_EQ(floats[3], std::ldexp(1.0f, -24));
}

TEST(HalfFloatTest, EveryHalfRoundTrips) {
    for (uint32_t h = 0; h < 65536; ++h) {
        const float f = halfToFloat(static_cast<uint16_t>(h));
        // A float holds every half exactly, so the way back must give the same bits. NaN is the
        // exception: it only has to stay NaN, whatever its payload.
        if (std::isnan(f))
            EXPECT_TRUE(std::isnan(halfToFloat(floatToHalf(f)))) << h;
        else
            ASSERT_EQ(floatToHalf(f), h) << h;
    }
}

TEST(HalfFloatTest, BlockPathEqualsScalarPath) {
    std::mt19937 random(7);
    // The range goes past 65520 on both sides, so some values become infinity.
    std::uniform_real_distribution<float> values(-70000.0f, 70000.0f);
    // Lengths from 0 to 40 cover empty input, whole blocks and every small remainder.
    for (size_t n = 0; n <= 40; ++n) {
        std::vector<float> source(n);
        for (auto& v : source) v = values(random);
        // The extra last element is a marker that shows a write beyond n.
        std::vector<uint16_t> block(n + 1, 0xABCD), scalar(n);
        floatsToHalves(block.data(), source.data(), n);
        for (size_t i = 0; i < n; ++i) scalar[i] = floatToHalf(source[i]);
        EXPECT_EQ(std::vector<uint16_t>(block.begin(), block.begin() + n), scalar) << n;
        EXPECT_EQ(block[n], 0xABCD) << "wrote past the end for n=" << n;
        std::vector<float> back(n + 1, 7.0f);
        halvesToFloats(back.data(), scalar.data(), n);
        for (size_t i = 0; i < n; ++i) EXPECT_EQ(back[i], halfToFloat(scalar[i]));
        EXPECT_EQ(back[n], 7.0f);
    }
}

// Compares a million random floats with an independent converter (Python's struct 'e').
TEST(HalfFloatTest, AgreesWithPythonStruct) {
    testsupport::TempDir dir;
    const size_t n = 1000000;
    std::vector<float> source(n);
    std::mt19937 random(42);
    // The lowest exponents give values below 2 to the power -24, so subnormal halves and rounding
    // to zero are covered too.
    std::uniform_int_distribution<int> exponent(-30, 14);
    std::uniform_real_distribution<float> mantissa(-3.99f, 3.99f);  // stays below 65504, where Python refuses to round to infinity
    for (auto& v : source) v = std::ldexp(mantissa(random), exponent(random));
    // The raw float bytes go to the file, and the script reads them as little-endian, so the test
    // needs a little-endian machine.
    testsupport::writeFileBytes(dir / "in.bin", std::string(reinterpret_cast<const char*>(source.data()), n * 4));
    const std::string script =
        "import struct,sys\n"
        "d=open(sys.argv[1],'rb').read()\n"
        "f=struct.unpack('<%df'%(len(d)//4),d)\n"
        "open(sys.argv[2],'wb').write(struct.pack('<%de'%len(f),*f))\n";
    testsupport::writeFileBytes(dir / "conv.py", script);
    const std::string command = "python3 " + (dir / "conv.py").string() + " " + (dir / "in.bin").string() + " " +
                                (dir / "out.bin").string();
    // The test needs python3 on the path; a missing interpreter or a failing script ends it here,
    // before the output is read.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string expected = testsupport::readFileBytes(dir / "out.bin");
    ASSERT_EQ(expected.size(), n * 2);
    std::vector<uint16_t> halves(n);
    floatsToHalves(halves.data(), source.data(), n);
    size_t mismatches = 0;
    for (size_t i = 0; i < n; ++i) {
        uint16_t want;
        // memcpy reads the two bytes without any demand on the alignment of the string's data.
        std::memcpy(&want, expected.data() + 2 * i, 2);
        // Every mismatch is counted, but only the first five are reported, so a broad failure does
        // not flood the log.
        if (want != halves[i] && mismatches++ < 5) ADD_FAILURE() << source[i] << " gives " << halves[i] << " not " << want;
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST(NumberUtilsTest, ByteOrderAndBits) {
    unsigned char two[] = {1, 2}, four[] = {1, 2, 3, 4}, one[] = {9};
    Veltra::reverseByteOrder(two, 2);
    Veltra::reverseByteOrder(four, 4);
    // Lengths 1 and 0 have nothing to swap and must leave the byte alone.
    Veltra::reverseByteOrder(one, 1);
    Veltra::reverseByteOrder(one, 0);
    EXPECT_EQ(two[0], 2);
    EXPECT_EQ(four[0], 4);
    EXPECT_EQ(four[3], 1);
    EXPECT_EQ(one[0], 9);
    EXPECT_EQ(Veltra::countTrailingZeros(1), 0);
    EXPECT_EQ(Veltra::countTrailingZeros(8), 3);
    EXPECT_EQ(Veltra::countTrailingZeros(0x80000000u), 31);
    // Zero has no set bit, so the result is the full width, 32.
    EXPECT_EQ(Veltra::countTrailingZeros(0), 32);
}

// In general the count is 2 to the number of host bits minus 2, so 8 bits give 256 - 2 = 254. The
// two longest masks are exceptions: no host bit counts as 1 host, and one host bit as 2.
TEST(NumberUtilsTest, MaxHosts) {
    const std::pair<uint32_t, int64_t> cases[] = {
        {0xFFFFFFFFu, 1}, {0xFFFFFFFEu, 2}, {0xFFFFFFFCu, 2}, {0xFFFFFF00u, 254}, {0xFFFF0000u, 65534}};
    for (auto [mask, hosts] : cases) {
        Veltra::NetInterfaceInfo info;
        info.netmask = mask;
        EXPECT_EQ(Veltra::maxHosts(info), hosts) << std::hex << mask;
    }
}

}  // namespace
