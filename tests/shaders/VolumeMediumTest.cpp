// Volume ramps and media: the ramp rows and their position repair, the medium and extension words, and the
// flag bits that one update record owns after the compile and after every edit.
#include <cmath>

#include "ShaderFixture.h"
#include "nodetypes/nodes/TextureNodes.h"

namespace shaders_test {
namespace {

// Builds ramp nodes, compiles them through a medium and reads back their blocks of floats. A block
// has 73 rows of 7 floats: t, then colour A in floats 1 to 3 and colour B in floats 4 to 6. That
// makes 511 floats, and one last float at index 511 follows them.
class VolumeMediumTest : public ShaderTest {
protected:
    Node* makeRamp(const std::vector<float>& positions, int32_t interpolation, Vec3<float> start = {1, 1, 1},
                   Vec3<float> end = {0, 0, 0}) {
        Node* r = make(NT_VOLUME_RAMP);
        // All points are added before any pin is written. Each point owns two neighbouring dynamic
        // pins, position then colour, so point 2 uses pins 4 and 5.
        for (size_t i = 0; i < positions.size(); ++i) static_cast<GradientTextureNode*>(r)->addControlPoint(false);
        for (size_t i = 0; i < positions.size(); ++i) {
            r->dynamicPins()[2 * i]->setFloat(positions[i], 3, false);
            // Distinct point colours, so that every segment shows in the rows.
            r->dynamicPins()[2 * i + 1]->setFloat3({0.01f * float(i + 1), 0.5f, 0.5f}, 3, false);
        }
        setInt(r, P_GRADIENT_INTERP_TYPE, interpolation);
        r->pin(P_MIN)->setFloat3(start, 3, false);
        r->pin(P_MAX)->setFloat3(end, 3, false);
        return r;
    }
    // Compiles a volume medium with the ramp on its absorption ramp pin; the ramp's node index.
    uint16_t compileRamp(Node* ramp) {
        Node* medium = make(NT_MED_VOLUME);
        connect(medium, P_ABSORPTION_RAMP, ramp);
        // The ramp gets its entry as part of compiling the medium that refers to it, so its index
        // can be asked for only after this call.
        system->addMedium(medium, nullptr);
        return entryIndex(ramp);
    }
    const float* row(uint16_t ramp, int i) const {
        // Word 1 counts in steps of 256 floats. With word 1 equal to 2, row 72 starts at 512 + 504
        // = 1016 and its last float is 1022; lastFloat then reads 1023.
        return &system->gradients()[size_t(word(ramp, 1)) * 256 + size_t(i) * 7];
    }
    float lastFloat(uint16_t ramp) const { return system->gradients()[size_t(word(ramp, 1)) * 256 + 511]; }
    // The row index at which t restarts at 0 or 1 (a segment start), for every row.
    std::vector<int> segmentStarts(uint16_t ramp) const {
        std::vector<int> starts;
        for (int i = 0; i < 72; ++i) {
            const float* r = row(ramp, i);
            const float* p = i > 0 ? row(ramp, i - 1) : nullptr;
            // A segment start is recognised by a change in the red or green of A or B; t itself is
            // not read. Row 0 has no predecessor and therefore counts as a start. Row 72 closes
            // the ramp and is not examined.
            if (p == nullptr || r[1] != p[1] || r[4] != p[4] || r[2] != p[2] || r[5] != p[5]) starts.push_back(i);
        }
        return starts;
    }
    void expectFinite(uint16_t ramp) const {
        // ASSERT_TRUE leaves only this helper at the first bad value; the calling test goes on.
        for (int i = 0; i < 73; ++i)
            for (int k = 0; k < 7; ++k) ASSERT_TRUE(std::isfinite(row(ramp, i)[k])) << i << " " << k;
    }
};

TEST_F(VolumeMediumTest, RampWithoutPointsRisesFromStartToEnd) {
    const uint16_t r = compileRamp(makeRamp({}, 2));
    EXPECT_EQ(word(r, 0), OP_GRADIENT);
    EXPECT_NE(word(r, 2), kNone);
    EXPECT_EQ(word(r, 3), 2);
    float t = 0.0f;
    for (int i = 0; i < 72; ++i) {
        // The expected t is summed up step by step because the comparison is exact: i / 72.0f can
        // differ from the running sum in its last bits.
        EXPECT_EQ(row(r, i)[0], t) << i;
        EXPECT_EQ(row(r, i)[1], 0.0f);  // A = black
        // Without points, the start colour (P_MIN, white) is in B and the end colour (P_MAX,
        // black) is in A.
        EXPECT_EQ(row(r, i)[4], 1.0f);  // B = white
        t += 1.0f / 72.0f;
    }
    // Row 72 must be exactly 1, which the running sum need not reach.
    EXPECT_EQ(row(r, 72)[0], 1.0f);
    EXPECT_EQ(lastFloat(r), 0.0f);
}

TEST_F(VolumeMediumTest, RampPointsLandOnTheirRows) {
    struct Case {
        std::vector<float> positions;
        int32_t interpolation;
        std::vector<int> starts;
        float lastT;
    };
    // A position p lands on row p * 72, so 0.5 gives row 36, and a second point at the same place
    // moves on to row 37. With interpolation 2, t runs up and down in turn: three segments end at
    // 1, two end at 0. With interpolation 1, two segments still end at 1.
    const Case cases[] = {
        {{0.5f, 0.5f}, 2, {0, 36, 37}, 1.0f},
        {{0.5f}, 2, {0, 36}, 0.0f},
        {{0.5f}, 1, {0, 36}, 1.0f},
        {{0.0f}, 2, {0}, 1.0f},       // the start record is dropped: one segment from the point to the end
        {{1.0f}, 2, {0, 71}, 0.0f},   // a point at 1 moves to row 71
        {{0.0f, 0.0f}, 2, {0}, 1.0f}, // two at 0: the last of them is kept
    };
    for (const Case& c : cases) {
        const uint16_t r = compileRamp(makeRamp(c.positions, c.interpolation, {1, 1, 1}, {0, 0, 0}));
        expectFinite(r);
        EXPECT_EQ(segmentStarts(r), c.starts) << c.positions.size() << " " << c.interpolation;
        EXPECT_EQ(row(r, 72)[0], c.lastT);
        EXPECT_EQ(lastFloat(r), 0.0f);
    }
}

TEST_F(VolumeMediumTest, LinearRampRunsDownwardAfterAnOddPoint) {
    Node* ramp = makeRamp({0.5f}, 2, {1, 1, 1}, {0, 0, 0});
    // Dynamic pin 1 is the colour of the first point; pin 0 is its position.
    ramp->dynamicPins()[1]->setFloat3({0.5f, 0.25f, 0.125f}, 3, false);
    const uint16_t r = compileRamp(ramp);
    // The second segment runs downward, so it starts at t = 1, where B would stand for 0 in the
    // sense of its direction: A holds the point and B the end.
    EXPECT_EQ(row(r, 36)[0], 1.0f);
    EXPECT_EQ(row(r, 36)[1], 0.5f);   // A = the point colour
    EXPECT_EQ(row(r, 36)[3], 0.125f);
    EXPECT_EQ(row(r, 36)[4], 0.0f);   // B = the end colour
    // The segment spans rows 36 to 72, which is 36 steps, so one row lowers t by 1/36.
    EXPECT_FLOAT_EQ(row(r, 37)[0], 1.0f - 1.0f / 36.0f);
}

TEST_F(VolumeMediumTest, TooManyRampPointsStayFinite) {
    // 90 points are more than the 73 rows can hold. Every third one, 30 in all, is at 0 and the
    // other 60 share 0.4, so the positions are also unsorted and full of duplicates.
    std::vector<float> positions(90, 0.4f);
    for (size_t i = 0; i < positions.size(); i += 3) positions[i] = 0.0f;
    const uint16_t r = compileRamp(makeRamp(positions, 2));
    expectFinite(r);
    // A row written past the end would begin at float 511, which is the one checked here.
    EXPECT_EQ(lastFloat(r), 0.0f);
}

TEST_F(VolumeMediumTest, RampEditRebuildsTheBlockInPlace) {
    Node* ramp = makeRamp({}, 2);
    const uint16_t r = compileRamp(ramp);
    const size_t floats = system->gradients().size();
    ramp->pin(P_MIN)->setFloat3({0.25f, 0.25f, 0.25f}, 3, false);
    system->update(2);
    // An unchanged size shows that the edit reused the ramp's block and did not append another.
    EXPECT_EQ(system->gradients().size(), floats);
    EXPECT_EQ(row(r, 10)[4], 0.25f);
}

TEST_F(VolumeMediumTest, AbsorptionMediumWords) {
    Node* medium = make(NT_MED_ABSORPTION);
    Node* absorption = make(NT_TEX_RGB);
    absorption->attributes().attribute(A_VALUE).setFloat3({0.5f, 0.5f, 0.5f});
    connect(medium, P_ABSORPTION, absorption);
    // Inversion is switched off so that word 0 can be compared as a whole with the absorption flag
    // alone.
    setBool(medium, P_INVERT_ABSORPTION, false);
    system->addMedium(medium, nullptr);
    const uint16_t m = entryIndex(medium);
    EXPECT_EQ(word(m, 0), MEDIUM_FLAG_ABSORPTION);
    EXPECT_EQ(word(m, 1), entryIndex(absorption));
    EXPECT_NE(word(m, 2), kNone);
    for (int w : {3, 4, 5, 7}) EXPECT_EQ(word(m, w), kNone) << w;
    // Word 6 of a medium is the index of its extension entry, which lives in the same node table.
    // For this medium only its words 3 and 4 are filled, and word 4 is the index of a colour.
    const uint16_t e = word(m, 6);
    ASSERT_NE(e, kNone);
    for (int w : {0, 1, 2, 5, 6, 7}) EXPECT_EQ(word(e, w), kNone) << w;
    EXPECT_NE(word(e, 3), kNone);
    EXPECT_EQ(colorAt(word(e, 4)).x, 0.5f);
}

TEST_F(VolumeMediumTest, ScatteringAndVolumeMediumWords) {
    Node* scattering = make(NT_MED_SCATTERING);
    // The phase pin is emptied first, so word 5 must fall back to the default zero texture and not
    // to kNone.
    scattering->pin(P_PHASE)->connectTo(nullptr, 0);
    system->addMedium(scattering, nullptr);
    const uint16_t s = entryIndex(scattering);
    EXPECT_EQ(word(s, 5), system->defaults().zeroTextureValue);
    EXPECT_EQ(word(s, 4), kNone);
    EXPECT_EQ(word(s, 0) & MEDIUM_FLAG_VOLUME, 0);

    Node* phased = make(NT_MED_SCATTERING);
    Node* phase = make(NT_PHASE_SCHLICK);
    connect(phased, P_PHASE, phase);
    system->addMedium(phased, nullptr);
    // Word 5 refers to the node on the phase function's direction pin, not to the phase node
    // itself.
    EXPECT_EQ(word(entryIndex(phased), 5), entryIndex(phase->pin(P_SCATTERING_DIRECTION)->inputNode()));

    Node* volume = make(NT_MED_VOLUME);
    system->addMedium(volume, nullptr);
    const uint16_t v = entryIndex(volume);
    EXPECT_EQ(word(v, 0) & MEDIUM_FLAG_VOLUME, MEDIUM_FLAG_VOLUME);
    const uint16_t e = word(v, 6);
    for (int w : {0, 1, 2}) EXPECT_EQ(word(e, w), kNone) << w;
    // Word 5 of the extension is filled here, whereas the absorption medium above leaves it at
    // kNone.
    EXPECT_NE(word(e, 5), kNone);
}

TEST_F(VolumeMediumTest, EmissionAndImageScatteringSetTheirBits) {
    Node* medium = make(NT_MED_SCATTERING);
    Node* image = make(NT_TEX_IMAGE);
    connect(medium, P_SCATTERING, image);
    Node* emission = make(NT_EMIS_BLACKBODY);
    connect(medium, P_EMISSION, emission);
    system->addMedium(medium, nullptr);
    const uint16_t m = entryIndex(medium);
    // The flags are masked because other bits of word 0 are of no interest here.
    EXPECT_EQ(word(m, 0) & MEDIUM_FLAG_SCATTERING, MEDIUM_FLAG_SCATTERING);
    EXPECT_EQ(word(m, 0) & MEDIUM_FLAG_EMISSION, MEDIUM_FLAG_EMISSION);
    EXPECT_EQ(word(m, 4), entryIndex(emission));
}

// The flag word after a sequence of edits equals that of a fresh compile of the same values.
TEST_F(VolumeMediumTest, MediumFlagsAfterEditsEqualAFreshCompile) {
    Node* medium = make(NT_MED_SCATTERING);
    Node* absorption = make(NT_TEX_RGB);
    absorption->attributes().attribute(A_VALUE).setFloat3({1, 1, 1});
    connect(medium, P_ABSORPTION, absorption);
    setBool(medium, P_INVERT_ABSORPTION, true, 0);
    system->addMedium(medium, nullptr);
    const uint16_t m = entryIndex(medium);
    // Inverted white is 1 - 1 = 0, no absorption, so the invert bit is set and the absorption bit
    // is not.
    EXPECT_EQ(word(m, 0) & (MEDIUM_FLAG_ABSORPTION | MEDIUM_FLAG_INVERT_ABSORPTION), MEDIUM_FLAG_INVERT_ABSORPTION);

    auto setColour = [&](Vec3<float> c) {
        Attribute& a = absorption->attributes().attribute(A_VALUE);
        a.setFloat3(c);
        absorption->attributes().markDirty(a.changed());
        absorption->evaluate(false, true);
    };
    struct Edit {
        int kind;  // 0 colour, 1 invert
        Vec3<float> colour;
        bool invert;
    };
    // Starting from inverted white, the steps give plain white, plain black, inverted black, an
    // inverted colour with only red below 1, inverted white, plain white and plain black. The
    // absorption thus passes between zero and non-zero through both kinds of edit.
    const Edit edits[] = {{1, {}, false}, {0, {0, 0, 0}, false}, {1, {}, true}, {0, {0.5f, 1, 1}, false},
                          {0, {1, 1, 1}, false}, {1, {}, false}, {0, {0, 0, 0}, false}};
    uint64_t level = 2;
    for (const Edit& edit : edits) {
        if (edit.kind == 0)
            setColour(edit.colour);
        else
            setBool(medium, P_INVERT_ABSORPTION, edit.invert);
        system->update(level++);
        const uint16_t edited = word(m, 0);

        // A second system compiles the same node from its present values, so the expected flags
        // need not be listed for each step.
        ShaderSystem fresh;
        ShaderEntry* entry = nullptr;
        ASSERT_TRUE(fresh.findOrAddEntry(medium, entry, false));
        fresh.compileScatteringMedium(*entry);
        // The level has already been raised when it is printed: a failure in the first edit shows
        // 3.
        EXPECT_EQ(edited, fresh.nodes()[entry->index].words[0]) << level;
    }
}

}  // namespace
}  // namespace shaders_test
