// Cost of one attribute value getter of the exported API with the diagnostic flag off: getFloat by id, by
// name and by index, and getFloatArray by id (an array of 100,000 floats, handed out as a view). There is no
// outside peer; the figures are for spotting regressions, such as a getter that formats, allocates or
// copies.
//
// Usage: api_benchmark [calls per run]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ApiHandles.h"
#include "ApiLogFlags.h"
#include "nodes/Attribute.h"
#include "nodes/Node.h"
#include "nodes/TypeRegistry.h"
#include "veltra/ApiItem.h"

using namespace Veltra;

namespace {

using Clock = std::chrono::steady_clock;

// An item of sixteen attributes, as many as a typical node has, the float read being one in the middle.
const AttributeInfo kAttributes[] = {
    {A_ASPECT_RATIO, "", 1.0f, 0, kEndVersionNever},          {A_BUFFER, "", 0, 0, kEndVersionNever},
    {A_CAN_WRAP_X, "", false, 0, kEndVersionNever},           {A_CAN_WRAP_Y, "", false, 0, kEndVersionNever},
    {A_CLAY_MODE, "", 0, 0, kEndVersionNever},                {A_COLOR, "", Vec3<float>{0, 0, 0}, 0, kEndVersionNever},
    {A_CONSTANT_TOPOLOGY, "", false, 0, kEndVersionNever},    {A_EXECUTE, "", 0, 0, kEndVersionNever},
    {A_SCALE, "", 0.5f, 0, kEndVersionNever},                 {A_FIT_RESOLUTION, "", false, 0, kEndVersionNever},
    {A_FRAMES_PER_SECOND, "", 24.0f, 0, kEndVersionNever},    {A_HAIR_THICKNESS, AT_FLOAT, true, "", 0, kEndVersionNever},
    {A_INHERIT, "", false, 0, kEndVersionNever},              {A_INDEX, "", 0, 0, kEndVersionNever},
    {A_SIZE, "", Vec3<int>{1, 1, 1}, 0, kEndVersionNever},    {A_VALUE, "", 0.0f, 0, kEndVersionNever},
};
const NodeInfo kInfo(NT_TEX_FLOAT, PT_FLOAT, "|Benchmark|Values", "Values", 1, 0, nullptr, nullptr, 0, kAttributes,
                     static_cast<uint32_t>(std::size(kAttributes)));

// Best nanoseconds per call over five runs of `calls` calls.
template <typename Call>
double nanosecondsPerCall(long calls, Call call) {
    double best = 1e30;
    for (int run = 0; run < 5; ++run) {
        const Clock::time_point start = Clock::now();
        for (long i = 0; i < calls; ++i) call();
        best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - start).count() / double(calls));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    const long calls = argc > 1 ? std::atol(argv[1]) : 10000000;
    if (calls <= 0) {
        std::fprintf(stderr, "api_benchmark: the number of calls must be positive\n");
        return 2;
    }
    apiNodeSystem = 0;
    Node node(kInfo);
    std::vector<float> values(100000, 1.0f);
    node.attributes().attribute(A_HAIR_THICKNESS).setFloatArray(
        makeRef<ConstRefArray<float>>(values.data(), values.size()));
    const ApiItem* item = apiHandle(static_cast<NodeItem*>(&node));
    const char* name = TypeRegistry::instance().attributeName(A_SCALE);
    uint32_t index = 0;
    if (!item->findAttr(A_SCALE, index) || item->getFloat(A_SCALE) != 0.5f ||
        item->getFloatArray(A_HAIR_THICKNESS).size != values.size()) {
        std::fprintf(stderr, "api_benchmark: the item does not read as built\n");
        return 1;
    }

    volatile float sink = 0;
    const double byId = nanosecondsPerCall(calls, [&] { sink = item->getFloat(A_SCALE); });
    const double byName = nanosecondsPerCall(calls, [&] { sink = item->getFloat(name); });
    const double byIndex = nanosecondsPerCall(calls, [&] { sink = item->getFloatIx(index); });
    const double array = nanosecondsPerCall(calls, [&] { sink = item->getFloatArray(A_HAIR_THICKNESS).data[7]; });
    std::printf("getFloat by id:              %6.1f ns per call\n", byId);
    std::printf("getFloat by name:            %6.1f ns per call\n", byName);
    std::printf("getFloatIx:                  %6.1f ns per call\n", byIndex);
    std::printf("getFloatArray (100000):      %6.1f ns per call\n", array);
    return 0;
}
