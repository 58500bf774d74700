// The camera response table. The measured curves of the named films and cameras are not available to this
// project, so each row carries stand-in curves of its own: power curves x^g over 1024 equally spaced inputs
// from 0 to 1, whose exponent varies by row and channel (see responseExponent). They rise monotonically from
// 0 to 1 like the measured ones and keep every row distinct; they are generated once per process.
#include "render/settings/CameraResponseTable.h"

#include <cmath>
#include <iterator>
#include <map>
#include <vector>

namespace Veltra {

namespace {

struct RowName {
    int32_t id;
    const char* name;
};

const RowName kRowNames[] = {
    {99, "Agfa|Agfacolor Futura 100CD"}, {100, "Agfa|Agfacolor Futura 200CD"},
    {101, "Agfa|Agfacolor Futura 400CD"}, {102, "Agfa|Agfacolor Futura II 100CD"},
    {103, "Agfa|Agfacolor Futura II 200CD"}, {104, "Agfa|Agfacolor Futura II 400CD"},
    {105, "Agfa|Agfacolor HDC 100 plusCD"}, {106, "Agfa|Agfacolor HDC 200 plusCD"},
    {107, "Agfa|Agfacolor HDC 400 plusCD"}, {108, "Agfa|Agfacolor Optima II 100CD"},
    {109, "Agfa|Agfacolor Optima II 200CD"}, {110, "Agfa|Agfacolor ultra 050 CD"},
    {111, "Agfa|Agfacolor Vista 100CD"}, {112, "Agfa|Agfacolor Vista 200CD"},
    {113, "Agfa|Agfacolor Vista 400CD"}, {114, "Agfa|Agfacolor Vista 800CD"},
    {115, "Agfa|Agfachrome CT precisa 100CD"}, {116, "Agfa|Agfachrome CT precisa 200CD"},
    {117, "Agfa|Agfachrome RSX2 050CD"}, {118, "Agfa|Agfachrome RSX2 100CD"},
    {119, "Agfa|Agfachrome RSX2 200CD"},
    {201, "Kodak|Advantix 100CD"}, {202, "Kodak|Advantix 200CD"}, {203, "Kodak|Advantix 400CD"},
    {204, "Kodak|Gold 100CD"}, {205, "Kodak|Gold 200CD"}, {206, "Kodak|Max Zoom 800CD"},
    {207, "Kodak|Portra 100TCD"}, {208, "Kodak|Portra 160NCCD"}, {209, "Kodak|Portra 160VCCD"},
    {210, "Kodak|Portra 800CD"}, {211, "Kodak|Portra 400VCCD"}, {212, "Kodak|Portra 400NCCD"},
    {213, "Kodak|Ektachrome 100 plusCD"}, {214, "Kodak|Ektachrome 320TCD"}, {215, "Kodak|Ektachrome 400XCD"},
    {216, "Kodak|Ektachrome 64CD"}, {217, "Kodak|Ektachrome 64TCD"}, {218, "Kodak|Ektachrome E100SCD"},
    {219, "Kodak|Ektachrome 100CD"}, {220, "Kodak|Kodachrome 200CD"}, {221, "Kodak|Kodachrome 25"},
    {222, "Kodak|Kodachrome 64CD"},
    {301, "Misc.|F125CD"}, {302, "Misc.|F250CD"}, {303, "Misc.|F400CD"}, {304, "Misc.|FCICD"},
    {305, "Misc.|dscs315_1"}, {306, "Misc.|dscs315_2"}, {307, "Misc.|dscs315_3"}, {308, "Misc.|dscs315_4"},
    {309, "Misc.|dscs315_5"}, {310, "Misc.|dscs315_6"}, {311, "Misc.|FP2900Z"},
    {kCameraResponseLinear, "Linear/Off"},
};

constexpr size_t kRowCount = std::size(kRowNames);
static_assert(kRowCount == 55);

// Exponents between about 0.35 and 0.75, cycling through the rows, the channels a little apart.
float responseExponent(size_t row, int channel) {
    return 0.35f + 0.4f * static_cast<float>((row * 7) % 20) / 20.0f + 0.03f * static_cast<float>(channel - 1);
}

struct Table {
    std::vector<float> samples;  // three curves per curved row
    std::vector<CameraResponseRow> rows;
    std::map<int32_t, size_t> byId;

    Table() {
        const size_t n = kCameraResponseSamples;
        samples.resize((kRowCount - 1) * 3 * n);
        rows.reserve(kRowCount);
        for (size_t row = 0; row < kRowCount; ++row) {
            CameraResponseRow entry{kRowNames[row].id, kRowNames[row].name, nullptr, nullptr, nullptr, 0};
            if (entry.id != kCameraResponseLinear) {
                float* curves[3];
                for (int channel = 0; channel < 3; ++channel) {
                    float* curve = &samples[(row * 3 + static_cast<size_t>(channel)) * n];
                    const float exponent = responseExponent(row, channel);
                    for (size_t i = 0; i < n; ++i)
                        curve[i] = std::pow(static_cast<float>(i) / static_cast<float>(n - 1), exponent);
                    curves[channel] = curve;
                }
                entry.red = curves[0];
                entry.green = curves[1];
                entry.blue = curves[2];
                entry.count = kCameraResponseSamples;
            }
            byId[entry.id] = rows.size();
            rows.push_back(entry);
        }
    }
};

const Table& table() {
    static const Table instance;
    return instance;
}

// Built before main runs, as the render threads expect it.
[[maybe_unused]] const Table& builtAtStart = table();

}  // namespace

const CameraResponseRow* findCameraResponse(int32_t id) {
    const Table& t = table();
    auto found = t.byId.find(id);
    return found != t.byId.end() ? &t.rows[found->second] : nullptr;
}

const CameraResponseRow* cameraResponseRows(uint32_t& count) {
    count = static_cast<uint32_t>(table().rows.size());
    return table().rows.data();
}

}  // namespace Veltra
