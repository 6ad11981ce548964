/*
 * Checks how the script mapper finds shaders by name: through old names, with two shaders under
 * one name, past entries whose object is gone, and after being written and read back. Each test
 * adds shaders as instance-ID references and then looks them up. The shaders are never loaded,
 * since only their ID, hide flags and the name given to the mapper count.
 */
#include "Runtime/Shaders/ScriptMapper.h"

#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
using ScriptMapperLookup = ShaderAssetTesting::ShaderAssetTest;

TEST_F(ScriptMapperLookup, OldNamesFindTheShaderUnderItsNewName)
{
    Shader* diffuse = Produce<Shader>();
    mapper->AddShader(PPtr<Shader>(diffuse->GetInstanceID()), "Legacy Shaders/Diffuse");
    EXPECT_EQ(mapper->FindShader("Legacy Shaders/Diffuse"), diffuse);
    EXPECT_EQ(mapper->FindShader("Diffuse"), diffuse);
    // The leading space is part of the old name.
    EXPECT_EQ(mapper->FindShader(" Diffuse"), diffuse);
    // Names are compared with case, for old names too.
    EXPECT_EQ(mapper->FindShader("diffuse"), nullptr);
    EXPECT_EQ(mapper->FindShader("Nothing/Like/It"), nullptr);
    EXPECT_STREQ(ScriptMapper::GetNewShaderName("Hidden/TerrainEngine/Splatmap/Lightmap-AddPass"),
                 "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass");
    EXPECT_EQ(ScriptMapper::GetNewShaderName("Legacy Shaders/Diffuse"), nullptr);
}

TEST_F(ScriptMapperLookup, OfTwoShadersUnderOneNameTheLaterWinsUnlessItIsAHiddenBuiltin)
{
    struct Case
    {
        const char* what;
        uint32_t laterHideFlags;
        bool laterWins;
    };
    // The later shader loses only when all bits of 61 are set: 63 & 61 is 61, but 1 & 61 is just
    // 1.
    const Case cases[] = {
        {"both plain", 0, true},
        {"later hidden and unsaved (61)", 61, false},
        {"later with only some of the bits of 61", 1, true},
        {"later with more than 61", 63, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptMapper* local = Produce<ScriptMapper>();
        // Indexed in instance-ID order: "later" is the higher ID.
        Shader* earlier = Produce<Shader>();
        Shader* later = Produce<Shader>();
        if (later->GetInstanceID() < earlier->GetInstanceID())
            std::swap(earlier, later);
        later->SetHideFlags(c.laterHideFlags);
        // The later one is added first, so a lookup that followed the order of adding would pick
        // the wrong shader.
        local->AddShader(PPtr<Shader>(later->GetInstanceID()), "Tests/Same");
        local->AddShader(PPtr<Shader>(earlier->GetInstanceID()), "Tests/Same");
        EXPECT_EQ(local->FindShader("Tests/Same"), c.laterWins ? later : earlier);
    }
}

TEST_F(ScriptMapperLookup, AnEntryThatNoLongerResolvesIsSkipped)
{
    Shader* kept = Produce<Shader>();
    Shader* gone = Produce<Shader>();
    // Taken while the object exists, because the pointer cannot be followed after the destroy
    // below.
    const int32_t goneID = gone->GetInstanceID();
    mapper->AddShader(PPtr<Shader>(kept->GetInstanceID()), "Tests/Same");
    mapper->AddShader(PPtr<Shader>(goneID), "Tests/Same");
    mapper->AddShader(PPtr<Shader>(goneID + 1000), "Tests/Only/Missing");
    DestroyObjectInstance(gone);
    // Without this, TearDown would destroy the object a second time.
    ForgetProduced(gone);
    EXPECT_EQ(mapper->FindShader("Tests/Same"), kept);
    EXPECT_EQ(mapper->FindShader("Tests/Only/Missing"), nullptr);
}

TEST_F(ScriptMapperLookup, TheStoredListIsReadBackAndReindexedAndLeftOutUnderTheOption)
{
    Shader* shader = Produce<Shader>();
    mapper->AddShader(PPtr<Shader>(shader->GetInstanceID()), "Tests/Stored");
    ScriptMapper* copy = Produce<ScriptMapper>();
    ASSERT_TRUE(ReadFromBytes<BinaryStreamReader>(*copy, WriteToBytes(*mapper)));
    // The name is found only if the copy rebuilt its index from the list it read.
    EXPECT_EQ(copy->FindShader("Tests/Stored"), shader);

    // Under the option only the preload flag is stored.
    EXPECT_EQ(WriteToBytes(*mapper, ScriptMapper::kLeaveOutShaderList).size(), 1u);
    // With preloading on, the list is stored even under the option.
    mapper->SetPreloadShaders(true);
    EXPECT_GT(WriteToBytes(*mapper, ScriptMapper::kLeaveOutShaderList).size(), 1u);
}
} // namespace
