// The MTL library reader: keyword case, record boundaries, colour and value lines, texture map names, and
// the roughness made from the specular exponent.
#include <gtest/gtest.h>

#include <sstream>

#include "files/ObjReader.h"
#include "testsupport/TempDir.h"

namespace {

std::vector<ObjMaterial> parseMtlText(const std::string& text) {
    std::vector<ObjMaterial> materials;
    std::istringstream in(text);
    parseMtlStream(materials, in);
    return materials;
}

TEST(MtlReaderTest, KeywordsIgnoreLetterCase) {
    for (const char* keyword : {"KD", "Kd", "kd"}) {
        const auto m = parseMtlText(std::string("newmtl a\n") + keyword + " 0.1 0.2 0.3\n");
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].Kd, (Veltra::Vec3<float>{0.1f, 0.2f, 0.3f})) << keyword;
    }
}

TEST(MtlReaderTest, RecordsAndValues) {
    const auto m = parseMtlText(
        "\xEF\xBB\xBFNs 50\r\nnewmtl  first one \r\nKd 0.5\r\nKs 1 1 1\r\nd 0.3\r\nTr 0.8\r\nillum 7x\r\nNi 1.5\r\n"
        "newmtl second\nTr 0.8\nKa 0.1 0.2 0.3\n# Kd 1 1 1\nunknown 5\nNs\nKE 20 10 5\n");
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].name, "first one");
    EXPECT_EQ(m[0].Ns, 50.0f);  // given before the first newmtl
    EXPECT_EQ(m[0].Kd, (Veltra::Vec3<float>{0, 0, 0}));  // a single value is not spread
    EXPECT_EQ(m[0].Ks, (Veltra::Vec3<float>{1, 1, 1}));
    EXPECT_FLOAT_EQ(m[0].opacity, 0.3f);
    EXPECT_TRUE(m[0].opacityGiven);
    EXPECT_EQ(m[0].illum, 7);
    EXPECT_FLOAT_EQ(m[0].Ni, 1.5f);
    EXPECT_EQ(m[1].name, "second");
    EXPECT_FLOAT_EQ(m[1].opacity, 0.8f);
    EXPECT_FALSE(m[1].opacityGiven);
    EXPECT_EQ(m[1].Kd, (Veltra::Vec3<float>{0, 0, 0}));
    EXPECT_EQ(m[1].Ns, 0.0f);
    EXPECT_EQ(m[0].Ke, (Veltra::Vec3<float>{0, 0, 0}));
    EXPECT_EQ(m[1].Ke, (Veltra::Vec3<float>{20, 10, 5}));  // emission is not bounded to [0, 1]
}

TEST(MtlReaderTest, TextureMapNames) {
    const auto m = parseMtlText(
        "newmtl a\nmap_Ka ambient.png\nmap_Kd  diffuse file.png \nmap_Ka other.png\nbump -bm 0.5 bump.png\n"
        "map_bump\nmap_Ks spec.png\nmap_Ks\nmap_Ns rough.png\nmap_d alpha.png\n"
        "newmtl b\nmap_kd d.png\nmap_ka a.png\nmap_kd\n");
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].diffuseMap, "diffuse file.png");
    EXPECT_EQ(m[0].bumpMap, "-bm 0.5 bump.png");
    EXPECT_EQ(m[0].specularMap, "");
    EXPECT_EQ(m[0].roughnessMap, "rough.png");
    EXPECT_EQ(m[0].opacityMap, "alpha.png");
    EXPECT_EQ(m[1].diffuseMap, "d.png");
}

TEST(MtlReaderTest, TextWithoutNewmtlGivesOneUnnamedRecord) {
    for (const char* text : {"", "K", "Kd 1 0 0\n"}) {
        const auto m = parseMtlText(text);
        ASSERT_EQ(m.size(), 1u) << text;
        EXPECT_EQ(m[0].name, "");
    }
    EXPECT_EQ(parseMtlText("Kd 1 0 0\n")[0].Kd, (Veltra::Vec3<float>{1, 0, 0}));
}

TEST(MtlReaderTest, FileThatCannotBeOpenedChangesNothing) {
    testsupport::TempDir dir;
    ObjReadState state;
    state.materials.push_back(defaultObjMaterial());
    FileName missing;
    missing.set((dir.str() + "/none.mtl").c_str());
    EXPECT_FALSE(parseMtlFile(state, missing));
    EXPECT_EQ(state.materials.size(), 1u);

    // A file too short for a byte-order mark is an empty library.
    testsupport::writeFileBytes(dir / "short.mtl", "#");
    FileName shortFile;
    shortFile.set((dir.str() + "/short.mtl").c_str());
    state.lineNumber = 12;
    EXPECT_TRUE(parseMtlFile(state, shortFile));
    ASSERT_EQ(state.materials.size(), 1u);
    EXPECT_EQ(state.materials[0].Kd, (Veltra::Vec3<float>{0, 0, 0}));
    EXPECT_EQ(state.lineNumber, 12u);
}

TEST(MtlReaderTest, RoughnessFromSpecularExponent) {
    const std::pair<float, float> cases[] = {{4.0f, 0.75f},   {100.0f, 0.2f}, {1e6f, 0.002f}, {1e9f, 0.002f},
                                             {9.0f, 2.0f / 3}, {0.5f, 1.0f},  {0.0f, 1.0f}};
    for (const auto& [ns, roughness] : cases) EXPECT_NEAR(roughnessFromSpecularExponent(ns), roughness, 1e-5) << ns;
}

}  // namespace
