// The fixed contents of a module and the module descriptor's reader and writer.
#include "ModuleLayout.h"

#include "cuda_driver/CpuModuleImage.h"

#include <cstring>
#include <unordered_map>

namespace cpudriver {
namespace {

// An entry's position is its index in a Module's per-global vectors, and the number is its default
// size in bytes. The names are matched exactly, including case.
constexpr GlobalLayout globals[] = {
    {"cuParams", 888},  {"cu_cam", 552},     {"cuGeo", 120},    {"cuEnvironment", 28}, {"cuVisibleEnvironment", 28},
    {"cuSunSky", 168},  {"cuVisibleSunSky", 168}, {"cuFilm", 88}, {"cuImager", 216},  {"cuXyzToRgbMatrix", 36},
    {"TRANSFER_X", 680}, {"TRANSFER_Y", 680}, {"TRANSFER_Z", 680}, {"WHITE", 128},     {"CYAN", 128},
    {"MAGENTA", 128},   {"YELLOW", 128},     {"RED", 128},      {"GREEN", 128},        {"BLUE", 128},
    {"cuQueues", 192},  {"cuDeep", 64},
};

// A kernel's position here ends up inside function handles and indexes kernelOmitted and
// cacheConfigs.
constexpr const char* kernels[] = {
    "kInitSpectrum1", "kInitSpectrum2", "kPrefixSumScan", "kPrefixSumAdd", "kPick", "kPickWhitePoint",
    "kMatPreview", "kTexPreview", "kCameraTonemap", "kInfoTonemap", "kPreviewTonemap", "kPostProcBloomX",
    "kPostProcBloomY", "kPostProcGlareX", "kPostProcGlareY", "kPostProcAccumulate", "kPostProcHotPixel",
    "kPostProcToHalf", "kBakedTextureCleanEdges", "kBakedTexturePadding", "kPaddingAccumulate",
    "kSampleForEnvironmentCdf", "kFillMarginalEnvironmentCdf", "kNormalizeEnvironmentCdf", "kPrepareIntegration",
    "kCalcQmc", "kReportQueueSize", "kResetQueueCounter", "kCamera", "kRayMarch", "kLoadBrdf", "kEvalDirt",
    "kSampleLight", "kLightExtend", "kSampleBrdf", "kSortBlocks", "kExtendInfo", "kCompactSamples",
    "kWireframeCamera", "kExtendWireframe", "kMltPrefixSum", "kMltSelectSeedingSamples", "kMltCopySeedingSamples",
    "kDeepTonemap", "kDeepCreateBins", "kTraceGeometry_mem", "kTraceGeometry_tex", "kTraceGeometry_simple",
    "kTraceLight_mem", "kTraceLight_tex", "kTraceLight_simple",
};

// These 34 names take texture indices 0 to 33; the generated image names follow them.
constexpr const char* dataTextures[] = {
    "noiseperm_tex", "bvh_tex", "bvh_id_tex", "instance_mats", "tri_primitive_tex", "tri_displacement_index",
    "tri_displacement_tex", "tri_extra_data_tex", "obj_index_tex", "obj_layers_tex", "uv_bvh_tex", "uv_bvh_id_tex",
    "uv_primitive_tex", "emit_cdf_tex", "emit_items_tex", "emit_matinfo_tex", "volumes_tex", "volume_leaves_tex",
    "volume_bvh_tex", "volume_bvh_id_tex", "volume_instance_mats", "volume_nodes_tex", "nodes_tex", "matinfo_tex",
    "rgbdata_tex", "floatdata_tex", "matrixdata_tex", "gradient_tex", "imageptr_tex", "volume_media_tex",
    "sky_cdf_tex", "cam_response_R_tex", "cam_response_G_tex", "cam_response_B_tex",
};

struct ImageFamily {
    const char* prefix;
    int count;
};
// Each family expands to its prefix plus 0 to count - 1. The 32RGBA names take indices 34 to 177,
// so image_texture_8Y_0 has index 178. Changing a count or the order shifts the indices of all
// later names.
constexpr ImageFamily imageFamilies[] = {
    {"image_texture_32RGBA_", 144},
    {"image_texture_8Y_", 68},
    {"image_texture_64RGBA_", 10},
    {"image_texture_16Y_", 10},
};

// The keys are views, not copies, so the characters behind the names must outlive the map. The
// callers pass string literals or the static texture list for that reason.
template <typename Names>
std::unordered_map<std::string_view, int> indexOf(const Names& names) {
    std::unordered_map<std::string_view, int> map;
    int i = 0;
    for (const auto& name : names) map.emplace(std::string_view(name), i++);
    return map;
}

int indexIn(const std::unordered_map<std::string_view, int>& map, std::string_view name) {
    const auto it = map.find(name);
    return it == map.end() ? -1 : it->second;
}

constexpr char magic[] = "VELTRA_CPU_MODULE";
constexpr size_t maxImageBytes = 64 * 1024;

}  // namespace

bool isModuleNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
}

std::span<const GlobalLayout> moduleGlobals() { return globals; }
std::span<const char* const> moduleKernelNames() { return kernels; }

const std::vector<std::string>& moduleTextureNames() {
    // Built once on first use, and never changed afterwards. moduleTextureIndex keeps views into
    // these strings, so the list must stay alive and unmodified.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list(std::begin(dataTextures), std::end(dataTextures));
        for (const ImageFamily& family : imageFamilies)
            for (int i = 0; i < family.count; ++i) list.push_back(family.prefix + std::to_string(i));
        return list;
    }();
    return names;
}

int moduleGlobalIndex(std::string_view name) {
    static const auto map = [] {
        std::vector<std::string_view> names;
        // The vector of views is temporary, but the views point at the literals in globals, so the
        // finished map stays valid after it is gone.
        for (const GlobalLayout& g : globals) names.emplace_back(g.name);
        return indexOf(names);
    }();
    return indexIn(map, name);
}

int moduleKernelIndex(std::string_view name) {
    static const auto map = indexOf(kernels);
    return indexIn(map, name);
}

int moduleTextureIndex(std::string_view name) {
    static const auto map = indexOf(moduleTextureNames());
    return indexIn(map, name);
}

bool readModuleImage(const void* image, ModuleImage& result) {
    const char* text = static_cast<const char*>(image);
    // The magic is compared byte by byte, so bytes of another kind are never read past their first mismatch.
    for (size_t i = 0; i < sizeof magic - 1; ++i)
        if (text[i] != magic[i]) return false;
    // sizeof magic counts the terminating zero: 17 characters give 18, so the newline is expected
    // at index 17 and the body starts at index 18.
    if (text[sizeof magic - 1] != '\n') return false;
    // The driver is not told the image's size, so the text is checked while it is scanned: the first byte that
    // cannot continue a descriptor ends the read, and nothing after it is looked at.
    size_t end = sizeof magic;
    for (;; ++end) {
        // The limit is tested before the byte is read, so a descriptor with no terminator within
        // 65536 bytes is refused without reading past them.
        if (end == maxImageBytes) return false;
        const char c = text[end];
        if (c == '\0') {
            // The last line must be complete. With an empty body this looks at the newline after
            // the magic and passes, and the missing kernels line then causes the refusal.
            if (text[end - 1] != '\n') return false;
            break;
        }
        if (c != ' ' && c != '\n' && !isModuleNameChar(c)) return false;
    }

    std::string_view rest(text + sizeof magic, end - sizeof magic);
    bool haveVersion = false, haveKernels = false;
    ModuleImage parsed;
    while (!rest.empty()) {
        const size_t newline = rest.find('\n');
        if (newline == std::string_view::npos) return false;
        const std::string_view line = rest.substr(0, newline);
        rest.remove_prefix(newline + 1);
        const size_t space = line.find(' ');
        // The key ends at the first space and the value must not be empty, so blank lines and lone
        // keys are refused. The value itself may hold more spaces, which resize needs.
        if (space == std::string_view::npos || space + 1 == line.size()) return false;
        const std::string_view key = line.substr(0, space), value = line.substr(space + 1);
        // The two flags enforce the order: version first, then kernels, then any number of omit
        // and resize lines. A repeated or misplaced line matches no branch and reaches the final
        // refusal.
        if (key == "version" && !haveVersion) {
            if (value != std::to_string(cpuModuleImageVersion)) return false;
            haveVersion = true;
        } else if (key == "kernels" && haveVersion && !haveKernels) {
            // Whether such a kernel set exists is not checked here; moduleLoadData does that after
            // parsing.
            parsed.kernelSet = value;
            haveKernels = true;
        } else if (key == "omit" && haveKernels) {
            // A name found in none of the three tables refuses the whole descriptor, so a misspelt
            // omission is not silently ignored.
            if (moduleGlobalIndex(value) < 0 && moduleKernelIndex(value) < 0 && moduleTextureIndex(value) < 0)
                return false;
            parsed.omittedNames.emplace_back(value);
        } else if (key == "resize" && haveKernels) {
            // "resize <global> <bytes>": a global of another size than the host expects.
            const size_t gap = value.find(' ');
            if (gap == std::string_view::npos) return false;
            const std::string_view global = value.substr(0, gap), count = value.substr(gap + 1);
            // Six digits allow at most 999999, which keeps the sum below from overflowing 32 bits.
            // The check of the name is what lets moduleLoadData use its index directly.
            if (moduleGlobalIndex(global) < 0 || count.empty() || count.size() > 6) return false;
            uint32_t bytes = 0;
            for (char c : count) {
                if (c < '0' || c > '9') return false;
                // Builds the number digit by digit: "48" gives 4, then 4 * 10 + 8 = 48. A second
                // space in the value would be refused just above as a non-digit.
                bytes = bytes * 10 + uint32_t(c - '0');
            }
            if (bytes == 0) return false;
            parsed.resizedGlobals.emplace_back(global, bytes);
        } else {
            return false;
        }
    }
    // A kernels line is accepted only after a version line, so this one test covers both.
    if (!haveKernels) return false;
    // The caller's result is written only on success; a refused descriptor leaves it untouched.
    result = std::move(parsed);
    return true;
}

}  // namespace cpudriver

std::string encodeCpuModuleImage(std::string_view kernelSet, const std::vector<std::string>& omittedNames,
                                 const std::vector<std::pair<std::string, uint32_t>>& resizedGlobals) {
    // Writes the lines in the order readModuleImage insists on: version, kernels, then the
    // optional entries.
    std::string text = "VELTRA_CPU_MODULE\nversion " + std::to_string(cpuModuleImageVersion) + "\nkernels ";
    text += kernelSet;
    text += '\n';
    // Names are written as given, without being looked up. An unknown one is noticed only when the
    // descriptor is read.
    for (const std::string& name : omittedNames) text += "omit " + name + '\n';
    for (const auto& [name, bytes] : resizedGlobals) text += "resize " + name + ' ' + std::to_string(bytes) + '\n';
    // The zero becomes part of the string's own length, so copying size() bytes also carries the
    // terminator at which the reader stops.
    text += '\0';
    return text;
}
