// The eight-way node's box test against exact slab distances (rational arithmetic): a ray enters every box it
// touches within [tMin, tMax], and the entry distance it gives is never beyond the exact one, on rays made to
// find rounding: origins on and just off box planes, large and tiny coordinates, tiny and zero direction components,
// boxes at large distances, boxes the ray only grazes and limits set to the exact distances. Both
// instruction-set builds of the test are checked (the AVX2 one where the processor has it), with negative tMin
// and origins beyond 1e20 too; and a ray that leaves a wall of the sample box pushed off by the scene's ray
// epsilon does not enter the wall's flat box again.
#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_int.hpp>
#include <xmmintrin.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "../../geometry/traversal/src/TraversalEntryPoints.h"
#include "../../geometry/traversal/src/WideLayout.h"

namespace {

using Rational = boost::multiprecision::cpp_rational;
using traversal::wide::kWidth;
using traversal::wide::WideNode;

constexpr float kHuge = 3.4028235e38f;

using NodeTest = unsigned (*)(const WideNode&, const traversal::Ray&, const float*, float*);

struct Build {
    const char* name;
    NodeTest test;
    bool available;
};

std::vector<Build> builds() {
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    return {{"sse4", traversal::sse4::wideNodeEntries, true}, {"avx2", traversal::avx2::wideNodeEntries, avx2}};
}

// Whether the test runs with subnormals flushed (inputs read as zero, results flushed), as the renderer runs it.
bool flushing = false;

Rational exact(float x) { return Rational(static_cast<double>(x)); }
// An input of the test as it reads it.
Rational input(float x) { return flushing && std::fpclassify(x) == FP_SUBNORMAL ? Rational(0) : exact(x); }

// The float nearest to x (ties to even), infinity beyond the largest float's rounding range.
float nearest(const Rational& x) {
    const Rational halfUlpOfHuge = Rational(std::ldexp(1.0, 103));
    if (x >= exact(kHuge) + halfUlpOfHuge) return INFINITY;
    if (x <= -(exact(kHuge) + halfUlpOfHuge)) return -INFINITY;
    float best = static_cast<float>(x.convert_to<double>());
    for (;;) {
        const float below = std::nextafter(best, -INFINITY), above = std::nextafter(best, INFINITY);
        const Rational distance = abs(x - exact(best));
        if (std::isfinite(below) && abs(x - exact(below)) < distance) {
            best = below;
        } else if (std::isfinite(above) && abs(x - exact(above)) < distance) {
            best = above;
        } else {
            // A tie keeps the even one.
            uint32_t bits;
            std::memcpy(&bits, &best, sizeof bits);
            if (bits & 1) {
                if (std::isfinite(below) && abs(x - exact(below)) == distance) return below;
                if (std::isfinite(above) && abs(x - exact(above)) == distance) return above;
            }
            return best;
        }
    }
}

// The exact slab intervals of the node's boxes along the ray (without its limits), with the direction's tiny
// components taken as the walk takes them, and their ends rounded to floats.
struct ExactSlabs {
    Rational near[kWidth], far[kWidth];
    float nearRounded[kWidth], farRounded[kWidth];
};

ExactSlabs exactSlabs(const WideNode& node, const traversal::Ray& ray) {
    ExactSlabs slabs;
    for (int lane = 0; lane < kWidth; ++lane) {
        for (int a = 0; a < 3; ++a) {
            float d = ray.direction[a];
            if (std::fabs(d) < 1e-18f) d = std::copysign(1e-18f, d);
            const Rational o = input(ray.origin[a]);
            const Rational tLo = (input(node.planes[a][lane]) - o) / exact(d);
            const Rational tHi = (input(node.planes[3 + a][lane]) - o) / exact(d);
            const Rational& nearT = d > 0 ? tLo : tHi;
            const Rational& farT = d > 0 ? tHi : tLo;
            if (a == 0 || nearT > slabs.near[lane]) slabs.near[lane] = nearT;
            if (a == 0 || farT < slabs.far[lane]) slabs.far[lane] = farT;
        }
        slabs.nearRounded[lane] = nearest(slabs.near[lane]);
        slabs.farRounded[lane] = nearest(slabs.far[lane]);
    }
    return slabs;
}

// A limit of the ray as the test reads it.
float asRead(float x) { return flushing && std::fpclassify(x) == FP_SUBNORMAL ? 0.0f : x; }

// Whether the ray within its limits touches the lane's box.
bool touches(const ExactSlabs& slabs, int lane, const traversal::Ray& ray) {
    const float tMin = asRead(ray.tMin), tMax = asRead(ray.tMax);
    if (!(slabs.near[lane] <= slabs.far[lane]) || !(tMin <= tMax)) return false;
    if (std::isfinite(tMin) && exact(tMin) > slabs.far[lane]) return false;
    if (std::isfinite(tMax) && slabs.near[lane] > exact(tMax)) return false;
    return true;
}

// Rays and boxes made to find the rounding of the test.
struct Adversary {
    std::mt19937 random;
    float largest;  // the largest scale of the origins' coordinates
    Adversary(uint32_t seed, float largest) : random(seed), largest(largest) {}

    float uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); }
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    float nudge(float x, int steps) {
        for (; steps > 0; --steps) x = std::nextafter(x, INFINITY);
        for (; steps < 0; ++steps) x = std::nextafter(x, -INFINITY);
        return x;
    }

    traversal::Ray ray() {
        const float scales[] = {1.0f, 556.0f, 1e5f, largest};
        const float scale = scales[pick(4)];
        traversal::Ray r{};
        for (int a = 0; a < 3; ++a) {
            // Zero, whole, tiny (down to subnormal) or any coordinates.
            const int kind = pick(10);
            r.origin[a] = kind == 0   ? 0.0f
                          : kind == 1 ? std::round(uniform(-scale, scale))
                          : kind == 2 ? uniform(-1.0f, 1.0f) * std::array<float, 3>{1e-44f, 1e-39f, 1e-36f}[pick(3)]
                                      : uniform(-scale, scale);
        }
        float length = 0;
        for (int a = 0; a < 3; ++a) {
            r.direction[a] = uniform(-1, 1);
            length += r.direction[a] * r.direction[a];
        }
        const float magnitude = std::array<float, 4>{1.0f, 1.0f, 1e-3f, 1e3f}[pick(4)] / std::sqrt(length);
        for (float& d : r.direction) d *= magnitude;
        // Tiny, zero and signed-zero components.
        static const float tiny[] = {0.0f, -0.0f, 1e-20f, -1e-12f, 1e-7f, -3e-5f};
        if (pick(3) == 0) r.direction[pick(3)] = tiny[pick(6)];
        if (pick(8) == 0) r.direction[pick(3)] = tiny[pick(6)];
        r.tMin = 0.0f;
        r.tMax = INFINITY;
        return r;
    }

    // A box about a point of the ray at distance t0: flat along some axes, its planes rounded either way or a
    // few floats off, some exactly on the origin's coordinate or just off it.
    void box(const traversal::Ray& r, WideNode& node, int lane) {
        static const float distances[] = {0.0f, 1e-30f, 1e-6f, 1e-4f, 0.37f, 3.0f, 1e3f, 1e6f, -0.5f, -1e3f};
        const float t0 = distances[pick(10)] * (pick(4) == 0 ? uniform(0.5f, 2.0f) : 1.0f);
        for (int a = 0; a < 3; ++a) {
            const float centre = r.origin[a] + t0 * r.direction[a];
            float lo, hi;
            switch (pick(6)) {
                case 0:  // flat
                    lo = hi = nudge(centre, pick(5) - 2);
                    break;
                case 1:  // on the origin's plane or just off it
                    lo = nudge(r.origin[a], pick(3) - 1);
                    hi = pick(2) ? lo : nudge(centre, pick(5) - 2);
                    break;
                case 2: {  // a few floats wide
                    lo = nudge(centre, -pick(4));
                    hi = nudge(centre, pick(4));
                    break;
                }
                default: {
                    const float half = std::fabs(centre) * std::array<float, 4>{1e-6f, 1e-3f, 0.1f, 1.0f}[pick(4)];
                    lo = nudge(centre - half, pick(5) - 2);
                    hi = nudge(centre + half, pick(5) - 2);
                }
            }
            if (lo > hi) std::swap(lo, hi);
            node.planes[a][lane] = lo;
            node.planes[3 + a][lane] = hi;
        }
    }
};

void emptyNode(WideNode& node) {
    for (int lane = 0; lane < kWidth; ++lane) {
        for (int a = 0; a < 3; ++a) {
            node.planes[a][lane] = kHuge;
            node.planes[3 + a][lane] = -kHuge;
        }
        node.child[lane] = 0;
    }
}

void extentOf(const WideNode& node, float extent[3]) {
    for (int a = 0; a < 3; ++a) {
        extent[a] = 0.0f;
        for (int lane = 0; lane < kWidth; ++lane)
            if (node.planes[a][lane] <= node.planes[3 + a][lane])
                extent[a] = std::max({extent[a], std::fabs(node.planes[a][lane]), std::fabs(node.planes[3 + a][lane])});
    }
}

std::string describe(const traversal::Ray& r, const WideNode& node, int lane) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "origin (%a, %a, %a) direction (%a, %a, %a) tMin %a tMax %a box [%a %a] [%a %a] [%a %a]", r.origin[0],
                  r.origin[1], r.origin[2], r.direction[0], r.direction[1], r.direction[2], r.tMin, r.tMax,
                  node.planes[0][lane], node.planes[3][lane], node.planes[1][lane], node.planes[4][lane],
                  node.planes[2][lane], node.planes[5][lane]);
    return text;
}

// Checks every touched lane of the node for the ray: entered, with an entry distance no larger than the exact
// one rounded. Counts the failures (reported up to a few) and the touched lanes.
void checkNode(const Build& build, const WideNode& node, const ExactSlabs& slabs, const traversal::Ray& ray,
               int& failures, int& reported, int& touched) {
    float extent[3];
    extentOf(node, extent);
    alignas(32) float entry[kWidth];
    const unsigned csr = _mm_getcsr();
    if (flushing) _mm_setcsr(csr | 0x8040u);
    const unsigned mask = build.test(node, ray, extent, entry);
    _mm_setcsr(csr);
    for (int lane = 0; lane < kWidth; ++lane) {
        if (!touches(slabs, lane, ray)) continue;
        ++touched;
        const bool entered = mask >> lane & 1;
        // Rounding is monotonic: the exact entry max(near, tMin) rounds to max(rounded near, tMin).
        const float entryBound = std::max(slabs.nearRounded[lane], asRead(ray.tMin));
        if (entered && (entry[lane] <= entryBound || (flushing && entry[lane] == 0.0f && entryBound < FLT_MIN)))
            continue;
        ++failures;
        if (reported++ < 5)
            ADD_FAILURE() << build.name << ": " << (entered ? "entry beyond the exact one" : "box missed") << ", "
                          << describe(ray, node, lane) << " entry " << entry[lane] << " exact " << entryBound;
    }
}

// Every probe of a ray: the whole ray, then the limits set to each touched lane's exact entry and exit distances
// (and the floats next to them), where the rounding decides.
template <typename Probe>
void probeLimits(const ExactSlabs& slabs, const traversal::Ray& ray, Probe&& probe) {
    probe(ray);
    for (int lane = 0; lane < kWidth; ++lane) {
        if (!touches(slabs, lane, ray)) continue;
        const float nearT = std::max(slabs.nearRounded[lane], ray.tMin);
        const float farT = std::min(slabs.farRounded[lane], ray.tMax);
        for (const float tMax : {nearT, std::nextafter(nearT, -INFINITY)})
            if (tMax >= ray.tMin) {
                traversal::Ray limited = ray;
                limited.tMax = tMax;
                probe(limited);
            }
        for (const float tMin : {farT, std::nextafter(farT, INFINITY)})
            if (std::isfinite(tMin) && (tMin >= 0.0f || ray.tMin < 0.0f)) {
                traversal::Ray limited = ray;
                limited.tMin = tMin;
                probe(limited);
            }
    }
}

struct Case {
    const char* name;
    bool negativeTMin;
    bool flushed;
    float largestOrigin;
    uint32_t seed;
};

class TraversalWideBoxes : public testing::TestWithParam<Case> {};

TEST_P(TraversalWideBoxes, NeverMissABoxTheRayTouchesNorEnterItBeyondTheExactDistance) {
    const Case& c = GetParam();
    flushing = c.flushed;
    for (const Build& build : builds()) {
        if (!build.available) continue;
        Adversary adversary(c.seed, c.largestOrigin);
        int failures = 0, reported = 0, touched = 0;
        alignas(64) WideNode node;
        for (int n = 0; n < 400; ++n) {
            traversal::Ray ray = adversary.ray();
            if (c.negativeTMin) ray.tMin = std::array<float, 3>{-INFINITY, -1.0f, -1e-3f}[adversary.pick(3)];
            emptyNode(node);
            const int boxes = 1 + adversary.pick(kWidth);
            for (int lane = 0; lane < boxes; ++lane) adversary.box(ray, node, lane);
            const ExactSlabs slabs = exactSlabs(node, ray);
            probeLimits(slabs, ray, [&](const traversal::Ray& probe) {
                checkNode(build, node, slabs, probe, failures, reported, touched);
            });
        }
        EXPECT_EQ(failures, 0) << build.name;
        // The rays are made to touch boxes: most probes have some.
        EXPECT_GT(touched, 1500) << build.name;
    }
    flushing = false;
}

INSTANTIATE_TEST_SUITE_P(Cases, TraversalWideBoxes,
                         testing::Values(Case{"rays_from_their_origin", false, false, 3e7f, 11},
                                         Case{"more_rays", false, false, 3e7f, 12},
                                         Case{"negative_tmin", true, false, 3e7f, 13},
                                         // o / d beyond the float range along the tiny direction components
                                         Case{"huge_origins", false, false, 1e25f, 14},
                                         Case{"huge_origins_negative_tmin", true, false, 1e25f, 15},
                                         Case{"subnormals_flushed", false, true, 3e7f, 16},
                                         Case{"subnormals_flushed_negative_tmin", true, true, 3e7f, 17}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A bounce ray leaves a wall of the sample box's size (556 units) pushed off by 1e-4 along the normal: it must not
// enter the wall's flat box again, whatever the ray's angle, wherever on the wall it starts.
TEST(TraversalWideBoxesMargin, ARayThatHasLeftAFlatBoxDoesNotEnterItAgain) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> onWall(0.0f, 556.0f), unit(-1.0f, 1.0f);
    for (const Build& build : builds()) {
        if (!build.available) continue;
        int entered = 0;
        alignas(64) WideNode node;
        for (int n = 0; n < 2000; ++n) {
            emptyNode(node);
            // The far wall x = 556, the ray leaving it towards -x.
            node.planes[0][0] = node.planes[3][0] = 556.0f;
            node.planes[1][0] = node.planes[2][0] = 0.0f;
            node.planes[4][0] = node.planes[5][0] = 556.0f;
            traversal::Ray ray{};
            ray.origin[0] = 556.0f - 1e-4f;
            ray.origin[1] = onWall(random);
            ray.origin[2] = onWall(random);
            ray.direction[0] = -std::fabs(unit(random)) - 1e-3f;
            ray.direction[1] = unit(random);
            ray.direction[2] = unit(random);
            ray.tMin = 0.0f;
            ray.tMax = INFINITY;
            float extent[3];
            extentOf(node, extent);
            alignas(32) float entry[kWidth];
            entered += build.test(node, ray, extent, entry) & 1;
        }
        EXPECT_EQ(entered, 0) << build.name;
    }
}

}  // namespace
