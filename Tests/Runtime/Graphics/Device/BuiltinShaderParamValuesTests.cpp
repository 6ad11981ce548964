/*
 * Checks the tables that map builtin shader parameter names to indices, and the value block those
 * indices address. The find functions work only between BuildBuiltinParamNameTables and
 * DestroyBuiltinParamNameTables, so tests that look names up either use the fixture, which builds
 * the tables first, or build them themselves. The remaining tests pin down the block's starting
 * values and its byte layout, which need no tables.
 */
#include "Runtime/Graphics/Device/BuiltinShaderParamValues.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace
{
// Builds the tables before each test and does not destroy them afterwards. That works because
// building over existing tables leaves the lookups usable.
class BuiltinParamNamesTest : public testing::Test
{
protected:
    void SetUp() override { BuildBuiltinParamNameTables(); }
};

TEST_F(BuiltinParamNamesTest, NamesAndAliasesFindTheirIndex)
{
    using Finder = bool (*)(const char*, int32_t*);
    struct Case
    {
        Finder find;
        const char* name;
        int32_t index;
    };
    // Several names may share one index. orvel_World2Shadow and orvel_World2Shadow0 both give 5
    // and orvel_World2Shadow2 gives 7; glstate_light3_diffuse gives 3, three past
    // orvel_LightColor0. The indices are written as plain numbers, so reordering a table shows up
    // here.
    const Case cases[] = {
        {&FindBuiltinVector, "glstate_light2_position", 10},
        {&FindBuiltinVector, "_ProjectionParams", 38},
        {&FindBuiltinVector, "orvel_LODFade", 60},
        {&FindBuiltinVector, "orvel_LightColor0", 0},
        {&FindBuiltinVector, "glstate_light3_diffuse", 3},
        {&FindBuiltinVector, "glstate_light0_attenuation", 24},
        {&FindBuiltinVector, "glstate_light3_spotDirection", 19},
        {&FindBuiltinVector, "orvel_BillboardCameraParams", 117},
        {&FindBuiltinMatrix, "orvel_World2Shadow", 5},
        {&FindBuiltinMatrix, "orvel_World2Shadow0", 5},
        {&FindBuiltinMatrix, "orvel_World2Shadow2", 7},
        {&FindBuiltinMatrix, "glstate_matrix_projection", 1},
        {&FindBuiltinMatrix, "orvel_CameraInvProjection", 16},
        {&FindBuiltinTexture, "white", 0},
        {&FindBuiltinTexture, "_PlanarReflectionTex2", 23},
        {&FindBuiltinPerObjectMatrix, "glstate_matrix_mvp", 0},
        {&FindBuiltinPerObjectMatrix, "glstate_matrix_invtrans_modelview0", 5},
    };
    for (const Case& c : cases)
    {
        // No case expects -1, so a find that reports success without storing an index fails the
        // next check.
        int32_t index = -1;
        EXPECT_TRUE(c.find(c.name, &index)) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
        // The index pointer is optional: null asks only whether the name exists.
        EXPECT_TRUE(c.find(c.name, nullptr)) << c.name;
    }
}

TEST_F(BuiltinParamNamesTest, MissesLeaveTheIndexAlone)
{
    using Finder = bool (*)(const char*, int32_t*);
    struct Case
    {
        Finder find;
        const char* name;
    };
    const Case cases[] = {
        {&FindBuiltinVector, "_time"},                   // case differs
        {&FindBuiltinVector, "_ProjectionParam"},        // a prefix
        {&FindBuiltinVector, "_ProjectionParamsX"},      // longer
        {&FindBuiltinVector, "glstate_light4_position"}, // no such alias
        {&FindBuiltinVector, "orvel_MatrixV"},           // another family
        {&FindBuiltinMatrix, "_object2world"},
        {&FindBuiltinTexture, "White"},
        {&FindBuiltinTexture, ""},
        {&FindBuiltinPerObjectMatrix, "_Object2world"},
    };
    for (const Case& c : cases)
    {
        // A miss must return false and not write, so callers can keep a default in the variable;
        // 77 shows any write.
        int32_t index = 77;
        EXPECT_FALSE(c.find(c.name, &index)) << c.name;
        EXPECT_EQ(index, 77) << c.name;
    }
}

TEST_F(BuiltinParamNamesTest, EveryCanonicalNameIsFoundAtItsOwnPositionAndOnlyOnce)
{
    using Finder = bool (*)(const char*, int32_t*);
    using Namer = const char* (*)(int32_t);
    struct Family
    {
        Finder find;
        Namer name;
        int32_t count;
    };
    const Family families[] = {
        {&FindBuiltinPerObjectMatrix, &GetBuiltinPerObjectMatrixName, kBuiltinPerObjectMatrixCount},
        {&FindBuiltinVector, &GetBuiltinVectorName, kBuiltinVectorCount},
        {&FindBuiltinMatrix, &GetBuiltinMatrixName, kBuiltinMatrixCount},
        {&FindBuiltinTexture, &GetBuiltinTextureName, kBuiltinTextureCount},
    };
    // Shared by all four families, so a name that occurs in two of them fails as well, not just a
    // repeat within one.
    std::set<std::string> seen;
    for (const Family& family : families)
    {
        for (int32_t i = 0; i < family.count; ++i)
        {
            const char* name = family.name(i);
            // Has to stop the test at a null name, because the next line builds a std::string from
            // it.
            ASSERT_NE(name, nullptr) << i;
            EXPECT_TRUE(seen.insert(name).second) << name;
            int32_t index = -1;
            EXPECT_TRUE(family.find(name, &index)) << name;
            EXPECT_EQ(index, i) << name;
        }
        // Positions just outside the family, -1 and count, must give null and not read past the
        // table.
        EXPECT_EQ(family.name(-1), nullptr);
        EXPECT_EQ(family.name(family.count), nullptr);
    }
}

// Manages the tables itself instead of using the fixture. After the destroy a lookup must simply
// miss. The double build at the end shows that a second call does no harm, and it leaves the
// tables in place for tests that run later.
TEST(BuiltinParamNames, NothingIsFoundOnceTheTablesAreGone)
{
    BuildBuiltinParamNameTables();
    DestroyBuiltinParamNameTables();
    EXPECT_FALSE(FindBuiltinVector("_Time", nullptr));
    BuildBuiltinParamNameTables();
    BuildBuiltinParamNameTables();
    EXPECT_TRUE(FindBuiltinVector("_Time", nullptr));
}

TEST(BuiltinShaderParamValues, ANewBlockHoldsTheStartingValues)
{
    const BuiltinShaderParamValues values;
    for (int32_t i = 0; i < kBuiltinVectorCount; ++i)
    {
        // The eight light positions start as (1, 0, 0, 0); every other vector starts at zero.
        const bool lightPosition = i >= kShaderVecLightPosition0 && i < kShaderVecLightPosition0 + 8;
        EXPECT_EQ(values.GetVector(i), (Vector4f{lightPosition ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f})) << i;
    }
    // Matrices start with all elements zero, not as the identity, so one that was never set maps
    // everything to zero.
    for (int32_t i = 0; i < kBuiltinMatrixCount; ++i)
        for (float element : values.GetMatrix(i).m_Data)
            EXPECT_EQ(element, 0.0f) << i;
    for (int32_t i = 0; i < kBuiltinTextureCount; ++i)
    {
        const BuiltinTextureValue& texture = values.GetTexture(i);
        EXPECT_EQ(texture.texture, TextureID());
        EXPECT_EQ(texture.dimension, 5);
        EXPECT_EQ(texture.samplerValue, -1);
    }
}

// The block is addressed by raw byte offsets, so its layout must not move. Vectors take 16 bytes
// each and 118 of them fill 1888; matrices take 64 bytes, and 17 of them end at 1888 + 1088 =
// 2976, where the 16-byte texture entries begin.
TEST(BuiltinShaderParamValues, EntriesLieAtTheirFixedOffsets)
{
    BuiltinShaderParamValues values;
    const auto* base = reinterpret_cast<const unsigned char*>(&values);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&values.GetVector(117)) - base, 16 * 117);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&values.GetMatrix(16)) - base, 1888 + 64 * 16);
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(&values.GetTexture(23)) - base, 2976 + 16 * 23);
}

TEST_F(BuiltinParamNamesTest, PerObjectMatrixParametersAreRecordedByName)
{
    BuiltinPerObjectMatrixParams table;
    // The name is looked up in the per-object family and its index, 2, selects the slot that
    // receives the numbers.
    EXPECT_TRUE(AddBuiltinPerObjectMatrixParam(table, "_Object2World", 12, 4, 4, 3));
    EXPECT_EQ(table.params[2].location, 12);
    EXPECT_EQ(table.params[2].rowCount, 4);
    EXPECT_EQ(table.params[2].columnCount, 4);
    EXPECT_EQ(table.params[2].constantBufferValue, 3);
    // This name belongs to another family, so the call must return false. The loop below shows
    // that location 20 did not land in another slot, and that untouched slots hold -1.
    EXPECT_FALSE(AddBuiltinPerObjectMatrixParam(table, "orvel_MatrixV", 20, 4, 4, 0));
    for (int32_t i = 0; i < kBuiltinPerObjectMatrixCount; ++i)
    {
        if (i != 2)
        {
            EXPECT_EQ(table.params[i].location, -1) << i;
        }
    }
}
} // namespace
