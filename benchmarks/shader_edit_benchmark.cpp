// Latency of one value edit in the shader system when its tables hold about 65,000 entries: with a snapshot
// holding the tables (the edit copies the whole float table before it writes) and without one (the edit
// writes in place). There is no outside peer for this figure; the two cases are each other's reference.
//
// Usage: shader_edit_benchmark [value count] [edits]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/NodeGraph.h"
#include "shaders/ShaderSystem.h"

using namespace Veltra;

namespace {

using Clock = std::chrono::steady_clock;

// Median nanoseconds of one edit (value write and the update of its item), snapshot filled before each edit
// when hold is set.
double medianEditNanoseconds(ShaderSystem& system, const std::vector<Node*>& values, int edits, bool hold) {
    std::vector<double> times;
    times.reserve(edits);
    for (int i = 0; i < edits; ++i) {
        Node* value = values[(static_cast<size_t>(i) * 7919) % values.size()];
        ShaderSystemData snapshot;
        if (hold) system.fillShaderSystemData(snapshot);
        value->attributes().attribute(A_VALUE).setFloat(static_cast<float>(i % 97) * 0.01f);
        const Clock::time_point start = Clock::now();
        system.updateItem(value);
        times.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 65000;
    const int edits = argc > 2 ? std::atoi(argv[2]) : 2000;
    RootNodeGraph root(standardGraphInfo(), "Scene", kCurrentSceneVersion);
    std::vector<Node*> values;
    values.reserve(count);
    for (int i = 0; i < count; ++i) {
        Node* value = root.createNode(NT_TEX_FLOAT, 0, "", false, false, {0, 0});
        value->attributes().attribute(A_VALUE).setFloat(static_cast<float>(i) * 1e-5f);
        values.push_back(value);
    }
    ShaderSystem system;
    system.compile(1);
    for (Node* value : values) system.compileNode(nullptr, value, kNoShaderIndex);
    std::printf("shader tables: %zu nodes, %zu floats\n", system.nodes().size(), system.floats().size());

    const double inPlace = medianEditNanoseconds(system, values, edits, false);
    const double copied = medianEditNanoseconds(system, values, edits, true);
    std::printf("value edit without snapshot: %10.0f ns (median of %d)\n", inPlace, edits);
    std::printf("value edit with snapshot:    %10.0f ns (median of %d, copies %zu floats)\n", copied, edits,
                system.floats().size());
    std::printf("ratio with / without: %.1f\n", copied / inPlace);
    return 0;
}
