// The status line's texts: numbers in the line's formats and the pieces in the line's order.
#include "viewport/RenderViewStatusText.h"

#include <cmath>
#include <cstdio>

namespace Veltra::statustext {

namespace {

// The divisor is binary, so 1572864 bytes come out as 1.5.
constexpr double kMegabyte = 1024.0 * 1024.0;
// The placeholder of a figure that has no value yet.
constexpr const char* kDash = "\xE2\x80\x93";

// The format must take exactly one double. snprintf bounds the write, so a result longer than 63
// characters is cut and still terminated.
std::string formatted(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Up to six significant digits, without trailing zeros.
std::string defaultNumber(double value) { return formatted("%g", value); }

// This form rounds to one decimal while wholeMegabytes drops the fraction: 1992294 bytes read
// "1.9" here and "1" there.
std::string megabytes(uint64_t bytes) { return formatted("%.1f", double(bytes) / kMegabyte); }
std::string wholeMegabytes(uint64_t bytes) { return std::to_string(uint64_t(double(bytes) / kMegabyte)); }

// Zero, negative and NaN input fail the comparison and give 0, which keeps a value the unsigned
// type can't hold on that side out of the cast.
uint64_t wholeSeconds(double seconds) { return seconds > 0.0 ? uint64_t(std::trunc(seconds)) : 0; }

// Appends the parts in order (also keeps GCC's optimised builds from a false overflow warning on "text" + string).
template <typename... Parts>
void appendAll(std::string& text, const Parts&... parts) {
    (text.append(parts), ...);
}

}  // namespace

// Minutes and seconds wrap at 60 but hours don't: 3725 gives "01:02:05" and 360000 gives
// "100:00:00". The buffer has room for the hours of the largest uint64_t.
std::string durationText(uint64_t seconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%02llu:%02llu:%02llu", static_cast<unsigned long long>(seconds / 3600),
                  static_cast<unsigned long long>(seconds / 60 % 60), static_cast<unsigned long long>(seconds % 60));
    return text;
}

// The decimals shrink as the value grows: 3.14159 gives "3.14", 42.37 gives "42.4", 123.456 stays
// "123.456". The branch is chosen before rounding, so 9.999 reads "10.00".
std::string speedText(double speed) {
    if (speed < 10.0) return formatted("%.2f", speed);
    if (speed < 100.0) return formatted("%.1f", speed);
    return defaultNumber(speed);
}

// Two statistics are combined: live describes the running render and picks the layout, image
// describes the picture on display. A stopped render gives an empty line, whatever image holds.
std::string leftText(const RenderResultStatistics& live, const RenderResultStatistics& image, RenderPassId pass) {
    if (live.renderState == RENDER_STATE_STOPPED) return {};
    std::string text;
    if (live.regionSamplesPerPixel != 0.0) appendAll(text, "[", defaultNumber(live.regionSamplesPerPixel), "] ");
    switch (live.renderState) {
        case RENDER_STATE_RENDERING:
        case RENDER_STATE_PAUSING:
            // With 120 samples in the image, 128 live, a maximum of 1000 and 2.5 million samples
            // per second this adds "120/128/1000 s/px, 2.50 Ms/sec, ".
            appendAll(text, std::to_string(image.samplesPerPixel(pass)), "/",
                      std::to_string(live.samplesPerPixel(pass)), "/", std::to_string(live.maxSamplesPerPixel(pass)),
                      " s/px, ", speedText(live.samplesPerSecond(pass) * 1e-6), " Ms/sec, ");
            break;
        case RENDER_STATE_PAUSED:
        case RENDER_STATE_FINISHED:
            // Both figures come from image here, and the speed is left out because the render
            // isn't advancing.
            appendAll(text, std::to_string(image.samplesPerPixel(pass)), "/",
                      std::to_string(image.maxSamplesPerPixel(pass)), " s/px, ");
            break;
        default: break;
    }
    // Adding 0.5 before the truncation rounds to the nearest second, so 59.6 shows as 00:01:00.
    // The estimate below is truncated instead.
    text += durationText(wholeSeconds(live.renderTime + 0.5));
    // The test reads the image's state, not the live one, so the estimate stays until the
    // displayed image itself is finished.
    if (image.renderState != RENDER_STATE_FINISHED)
        appendAll(text, "/", durationText(wholeSeconds(live.estimatedRenderTime)));
    switch (live.renderState) {
        case RENDER_STATE_RENDERING: text += " (rendering...)"; break;
        case RENDER_STATE_PAUSING: text += " (pausing...)"; break;
        case RENDER_STATE_PAUSED: text += " (paused)"; break;
        case RENDER_STATE_FINISHED: text += " (finished)"; break;
        default: break;
    }
    return text;
}

// Zero counts are skipped and each part carries its own trailing ", ", which lets rightText put
// the device text straight behind it. Two textures and one mesh give "2 tex., 1 mesh, "; all zeros
// give an empty string.
std::string counterText(const SceneCounters& c) {
    std::string text;
    auto add = [&text](uint32_t count, const char* suffix) {
        if (count != 0) text += std::to_string(count) + suffix;
    };
    add(c.textures, " tex., ");
    add(c.triangles, " tri., ");
    add(c.displacedTriangles, " disp. tri., ");
    add(c.hairSegments, " hair seg., ");
    add(c.voxels, " vox., ");
    add(c.spheres, " sph., ");
    add(c.meshes, c.meshes == 1 ? " mesh, " : " meshes, ");
    return text;
}

// Here failed is a number of devices, not an index. A single device is shown by name, several by
// their count.
StatusText deviceText(const std::vector<std::string>& names, uint32_t failed) {
    if (names.empty()) return {"no CUDA GPUs", StatusTone::ERROR};
    if (names.size() == 1) {
        if (failed != 0) return {names.front() + " (failed)", StatusTone::ERROR};
        return {names.front(), StatusTone::NORMAL};
    }
    const std::string count = std::to_string(names.size()) + " GPUs";
    // This test must precede the partial one, which would also match. With >= a failed count above
    // the number of names still reads as all failed.
    if (failed >= names.size()) return {count + " (all failed)", StatusTone::ERROR};
    if (failed != 0) return {count + " (" + std::to_string(failed) + " failed)", StatusTone::WARNING};
    return {count, StatusTone::NORMAL};
}

// Zero used bytes count as "no figures yet": used and usable both become dashes, while the total
// is still shown.
std::string memoryText(const DeviceMemoryUsage& memory, uint64_t usable) {
    if (memory.used == 0) return std::string(kDash) + "/" + kDash + "/" + wholeMegabytes(memory.total) + " MB";
    return megabytes(memory.used) + "/" + wholeMegabytes(usable) + "/" + wholeMegabytes(memory.total) + " MB";
}

// The tone comes from deviceText alone. The right-hand side reads the old device text before the
// assignment replaces it, giving for example "2 tex., 2 GPUs (1 failed), " followed by the memory
// figures, with the WARNING tone.
StatusText rightText(const SceneCounters& counters, const std::vector<std::string>& names, uint32_t failed,
                     const DeviceMemoryUsage& memory, uint64_t usable) {
    StatusText devices = deviceText(names, failed);
    devices.text = counterText(counters) + devices.text + ", " + memoryText(memory, usable);
    return devices;
}

// Unlike memoryText, a used amount of zero is printed as "0.0MB" here, and the total keeps its
// decimal.
std::string memoryPopupText(const DeviceMemoryUsage& memory, uint64_t usable, uint64_t outOfCoreUsed,
                            uint64_t outOfCoreLimit) {
    std::string text = "GPU Memory:\n";
    text += " \xE2\x80\xA2 Used: " + megabytes(memory.used) + "MB\n";
    text += " \xE2\x80\xA2 Available: " + megabytes(usable) + "MB\n";
    text += " \xE2\x80\xA2 Total: " + megabytes(memory.total) + "MB\n";
    text += "\nTextures used:\n";
    text += " \xE2\x80\xA2 LDR RGB: " + std::to_string(memory.ldrRgbTextureCount) + "\n";
    text += " \xE2\x80\xA2 HDR RGB: " + std::to_string(memory.hdrRgbTextureCount) + "\n";
    text += " \xE2\x80\xA2 LDR greyscale: " + std::to_string(memory.ldrGreyTextureCount) + "\n";
    text += " \xE2\x80\xA2 HDR greyscale: " + std::to_string(memory.hdrGreyTextureCount);
    // A limit of zero leaves the section out, even if outOfCoreUsed isn't zero. The last texture
    // line has no newline, so the first of the two here ends it and the second makes the blank
    // line.
    if (outOfCoreLimit != 0)
        text += "\n\nOut of core memory used: " + megabytes(outOfCoreUsed) + "/" + megabytes(outOfCoreLimit) + "MB";
    return text;
}

}  // namespace Veltra::statustext
