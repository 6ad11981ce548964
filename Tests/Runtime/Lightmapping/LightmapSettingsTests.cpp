/*
 * Checks how one set of lightmap settings takes in and gives up the lightmaps of several scenes,
 * and how it limits, looks up, stores and converts its data. The fixture puts the first scene's
 * settings in the manager slot; a later scene's settings and renderers reach them through an
 * AfterLoadQueue, so LoadFirst has to run before LoadAdditive. Appending shifts the queued
 * renderers forward, while unloading shifts the ones in the renderer scene back. A log callback is
 * registered around each test, so errors can be compared word for word.
 */
#include "Runtime/Lightmapping/LightmapSettings.h"

#include "Runtime/BaseClasses/AfterLoadQueue.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Culling/BaseRenderer.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Transfer/TypeTree.h"
#include "Tests/Runtime/BaseClasses/ObjectTestSupport.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Graphics/Textures/Texture2DTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Load modes for OnSceneLoaded: LoadFirst passes kSingle, LoadAdditive passes kAdditive.
constexpr int32_t kAdditive = 1;
constexpr int32_t kSingle = 0;

// A renderer as lightmap settings see one: an object that is a BaseRenderer.
class LightmappedRenderer : public TestThing, public BaseRenderer
{
public:
    // The default 0xFFFF means no real-time lightmap; the append test shows that loading leaves
    // 0xFFFF unshifted.
    explicit LightmappedRenderer(uint16_t index, uint16_t dynamicIndex = 0xFFFF)
        : TestThing(kMemBaseObject, kCreationModeNormal), BaseRenderer(kRendererDefault)
    {
        SetLightmapIndex(index);
        SetDynamicLightmapIndex(dynamicIndex);
    }
    // Leaves the renderer scene (where other renderers' handles move).
    ~LightmappedRenderer() override
    {
        // Renderers that a test builds on its stack do not join the renderer scene, so only those
        // from Registered need removing. The handle is read here, not remembered, because an
        // earlier removal may have changed it.
        if (GetSceneHandle() >= 0)
            GetRendererScene().RemoveRenderer(GetSceneHandle());
    }
    // The overrides below are stubs that make the class concrete; these tests look only at the two
    // lightmap indices.
    void Render(int32_t, const ChannelAssigns&) override {}
    uint32_t GetLayer() const override { return 0; }
    int32_t GetMaterialCount() const override { return 0; }
    PPtr<Orvel::Material> GetMaterial(int32_t) const override { return {}; }
    void UpdateTransformInfo() override {}
};

class LightmapSettingsTest : public FreshObjectRegistry
{
protected:
    void SetUp() override
    {
        FreshObjectRegistry::SetUp();
        // The capture is set before the callback is registered, so the first message already has
        // somewhere to go. TearDown undoes the two in reverse order.
        LogCapture::Current() = &m_Capture;
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
    }
    void TearDown() override
    {
        // Renderers leave first, as their destructors still use the renderer scene. The settings
        // are then looked up by ID, not by a kept pointer, because LoadAdditive has already
        // destroyed the ones it made.
        m_Renderers.clear();
        for (int32_t id : s_Made)
            DestroyObjectInstance(Find(id));
        s_Made.clear();
        // The slot still holds the address of settings destroyed just above; left alone, it would
        // dangle into the next test.
        GetManagerTable().SetManager(kLightmapSettingsSlot, nullptr);
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        LogCapture::Current() = nullptr;
        FreshObjectRegistry::TearDown();
    }

    // Builds settings with the given number of default lightmaps and a consistent scene mapping:
    // system i names atlas i, and atlas i starts at system i. With systems = 2 the atlas indices
    // are 0 and 1. The indices start at 0 in each settings object, so appending one scene to
    // another has to shift them.
    static LightmapSettings* MakeSettings(int32_t lightmaps, int32_t systems = 0)
    {
        auto* settings = static_cast<LightmapSettings*>(
            ProduceObject<LightmapSettings>(kMemBaseObject, kCreationModeNormal));
        Object::RegisterWithNewInstanceID(settings);
        s_Made.push_back(settings->GetInstanceID());
        settings->Reset();
        settings->SetLightmaps(std::vector<LightmapData>(size_t(lightmaps)));
        EnlightenSceneMapping& mapping = settings->GetSceneMapping();
        for (int32_t i = 0; i < systems; ++i)
        {
            EnlightenSystemInformation system;
            system.atlasIndex = i;
            mapping.m_Systems.push_back(system);
            EnlightenSystemAtlasInformation atlas;
            atlas.firstSystemId = i;
            mapping.m_SystemAtlases.push_back(atlas);
        }
        return settings;
    }
    // The first scene, loaded alone.
    LightmapSettings* LoadFirst(int32_t scene, int32_t lightmaps, int32_t systems = 0)
    {
        LightmapSettings* settings = MakeSettings(lightmaps, systems);
        // The slot is filled before the load is reported, and LoadAdditive later finds these
        // settings through it. A second call puts new settings in the slot; the earlier ones live
        // on until TearDown.
        GetManagerTable().SetManager(kLightmapSettingsSlot, settings);
        AfterLoadQueue objects(kMemTempAlloc);
        settings->OnSceneLoaded(scene, objects, kSingle);
        return settings;
    }
    // An additive scene with its settings and renderers.
    void LoadAdditive(int32_t scene, int32_t lightmaps, int32_t systems,
                      std::vector<LightmappedRenderer*> renderers)
    {
        // The scene's own settings travel in the queue under their class ID, next to its
        // renderers, and the settings already in the manager slot do the merging. The loaded
        // object is destroyed straight afterwards, so whatever a test checks later must have been
        // taken over by the first settings.
        LightmapSettings* loaded = MakeSettings(lightmaps, systems);
        AfterLoadQueue objects(kMemTempAlloc);
        objects.Add(loaded, loaded->GetInstanceID(), LightmapSettings::kClassID);
        for (LightmappedRenderer* renderer : renderers)
            objects.Add(renderer, 0, TestThing::kClassID);
        GetLightmapSettingsIfExists()->OnSceneLoaded(scene, objects, kAdditive);
        DestroyObjectInstance(loaded);
    }
    // Puts the renderer into the renderer scene, which is where OnSceneUnloaded has to find it,
    // since that call gets no queue. The returned reference stays valid while m_Renderers grows,
    // because the vector moves the unique_ptrs and not the renderers.
    LightmappedRenderer& Registered(uint16_t index, uint16_t dynamicIndex = 0xFFFF)
    {
        m_Renderers.push_back(std::make_unique<LightmappedRenderer>(index, dynamicIndex));
        GetRendererScene().AddRenderer(*m_Renderers.back());
        return *m_Renderers.back();
    }
    // Keeps the order of logging, so a test can compare the whole list and notice an extra
    // message.
    std::vector<std::string> Messages(LogType type) const
    {
        std::vector<std::string> messages;
        for (const LogCapture::Entry& entry : m_Capture.entries)
            if (entry.type == type)
                messages.push_back(entry.message);
        return messages;
    }

    // What MakeSettings made, destroyed at the end unless a test did.
    static inline std::vector<int32_t> s_Made;
    LogCapture m_Capture;
    std::vector<std::unique_ptr<LightmappedRenderer>> m_Renderers;
};

// Scene 1 holds lightmaps 0-2, so index 1 of scene 2 becomes 3 + 1 = 4. The values 0xFFFE and
// 0xFFFF are markers, not positions, and have to come through unchanged.
TEST_F(LightmapSettingsTest, AnAdditiveSceneAppendsItsLightmapsAndShiftsItsRenderers)
{
    LightmapSettings* settings = LoadFirst(1, 3);
    LightmappedRenderer one(1), none(0xFFFF), reserved(0xFFFE), dynamic(0xFFFF, 0);
    LoadAdditive(2, 2, 1, {&one, &none, &reserved, &dynamic});
    EXPECT_EQ(one.GetLightmapIndex(), 4);
    EXPECT_EQ(none.GetLightmapIndex(), 0xFFFF);
    EXPECT_EQ(reserved.GetLightmapIndex(), 0xFFFE);
    EXPECT_EQ(dynamic.GetDynamicLightmapIndex(), 0) << "no atlas before";
    ASSERT_EQ(settings->GetLightmapRanges().size(), 2u);
    // Scene, first and count are packed into one decimal number: 1 * 100 + 0 * 10 + 3 = 103 here,
    // and 2 * 100 + 3 * 10 + 2 = 232 for the second range.
    EXPECT_EQ(settings->GetLightmapRanges()[0].scene * 100 + settings->GetLightmapRanges()[0].first * 10 +
                  settings->GetLightmapRanges()[0].count,
              103);
    EXPECT_EQ(settings->GetLightmapRanges()[1].scene * 100 + settings->GetLightmapRanges()[1].first * 10 +
                  settings->GetLightmapRanges()[1].count,
              232);
    EXPECT_EQ(settings->GetLightmapCount(), 5);
    // Scene 1 brought no GI systems and takes no place in the mapping, so scene 2 is found at 0
    // there although it is second among the lightmap ranges.
    EXPECT_EQ(settings->GetSceneMapping().FindSceneRange(2), 0);

    // A third scene's real-time index moves past the atlas of the second.
    LightmappedRenderer third(0, 0);
    // Five lightmaps and one atlas are present by now, so the baked index goes from 0 to 5 and the
    // real-time index from 0 to 1. The two are shifted by separate counts.
    LoadAdditive(3, 1, 1, {&third});
    EXPECT_EQ(third.GetLightmapIndex(), 5);
    EXPECT_EQ(third.GetDynamicLightmapIndex(), 1);
}

// Unloading a scene subtracts its lightmap count from the indices after its range. Without scene
// 1, index 5 becomes 5 - 3 = 2; without scene 2 it becomes 5 - 2 = 3, and 0 and 2 stay because
// they lie before the gap.
TEST_F(LightmapSettingsTest, UnloadingAnEarlierSceneShiftsTheLaterScenesRenderersBack)
{
    struct Case
    {
        const char* name;
        int32_t unloaded;
        // The two lists run in parallel: the renderer given before[i] must end at after[i]. In the
        // last-loaded case index 5 belonged to the unloaded scene itself and is kept, since only
        // later scenes' renderers move.
        std::vector<uint16_t> before, after;
    };
    // Scenes 1, 2, 3 with 3, 2 and 1 lightmaps: indices 0-2, 3-4 and 5.
    const Case cases[] = {
        {"first", 1, {3, 4, 5, 0xFFFE, 0xFFFF}, {0, 1, 2, 0xFFFE, 0xFFFF}},
        {"middle", 2, {0, 2, 5, 0xFFFE}, {0, 2, 3, 0xFFFE}},
        {"last-loaded", 3, {0, 3, 4, 5}, {0, 3, 4, 5}},
        {"unknown", 9, {0, 3, 5}, {0, 3, 5}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LightmapSettings* settings = LoadFirst(1, 3);
        LoadAdditive(2, 2, 0, {});
        LoadAdditive(3, 1, 0, {});
        std::vector<LightmappedRenderer*> renderers;
        for (uint16_t index : c.before)
            renderers.push_back(&Registered(index));
        settings->OnSceneUnloaded(c.unloaded);
        for (size_t i = 0; i < renderers.size(); ++i)
            EXPECT_EQ(renderers[i]->GetLightmapIndex(), c.after[i]) << i;
        // The renderers must leave the renderer scene here, or the next case's unload would shift
        // them as well.
        m_Renderers.clear();
    }
}

// What the real-time GI runtime is told of scenes, in order.
class RecordingEnlighten : public IEnlighten
{
public:
    // The renderer and albedo calls are ignored. Loads and updates share one list, so their order
    // relative to each other is checked too.
    bool UpdateRendererEmissiveColor(const BaseRenderer&, const ColorRGBAf&) override { return false; }
    bool UpdateRendererAlbedo(int32_t) override { return false; }
    void LoadSceneGIData(int32_t scene) override { calls.push_back("load " + std::to_string(scene)); }
    void UpdateGIData(const std::string& folder) override { calls.push_back("update '" + folder + "'"); }
    void UpdateAllAlbedo() override {}
    std::vector<std::string> calls;
};

// Each loaded scene's GI data is asked for by its handle; a scene whose GI
// systems leave the mapping has the runtime reconcile with an empty folder,
// and a scene that brought none changes nothing.
TEST_F(LightmapSettingsTest, TheRealtimeGIRuntimeHearsOfLoadedScenesAndOfSystemsThatLeave)
{
    RecordingEnlighten enlighten;
    IEnlighten* previous = GetIEnlighten();
    SetIEnlighten(&enlighten);
    LightmapSettings* settings = LoadFirst(1, 0, 1);
    LoadAdditive(2, 0, 1, {});
    LoadAdditive(3, 1, 0, {});
    // Scene 2 brought one system, so its unload adds the single update. Scene 3 had only a
    // lightmap and its unload adds nothing, though its load was reported like the others: three
    // loads and two unloads make four calls.
    settings->OnSceneUnloaded(2);
    settings->OnSceneUnloaded(3);
    // The previous runtime is put back before the recorder goes out of scope, as the global
    // pointer would outlive it.
    SetIEnlighten(previous);
    EXPECT_EQ(enlighten.calls, (std::vector<std::string>{"load 1", "load 2", "load 3", "update ''"}));
}

// The limit is inclusive: 65523 + 10 = 65533 is accepted. The highest index is then 65532, which
// stays below the markers 0xFFFE and 0xFFFF.
TEST_F(LightmapSettingsTest, AtMost65533LightmapsAreKept)
{
    LightmapSettings* settings = LoadFirst(1, 65523);
    settings->AppendLightmaps(2, std::vector<LightmapData>(10));
    EXPECT_EQ(settings->GetLightmapCount(), 65533);
    settings->AppendLightmaps(3, std::vector<LightmapData>(1));
    EXPECT_EQ(settings->GetLightmapCount(), 65533);
    EXPECT_EQ(Messages(kLogTypeError),
              std::vector<std::string>{
                  "Can't append 1 lightmaps, since that would exceed the 65533 lightmaps limit. "});
    LightmapSettings* fresh = LoadFirst(1, 65523);
    // 65523 + 11 = 65534 is one too many, and the whole batch is refused instead of being cut to
    // the ten that would fit.
    fresh->AppendLightmaps(2, std::vector<LightmapData>(11));
    EXPECT_EQ(fresh->GetLightmapCount(), 65523);
    // An empty append succeeds quietly but adds no range, so scene 2 leaves no zero-length entry
    // behind.
    fresh->AppendLightmaps(2, {});
    EXPECT_EQ(fresh->GetLightmapRanges().size(), 1u);
}

TEST_F(LightmapSettingsTest, AMissingLightmapTextureIsTheBlackOne)
{
    LightmapSettings* settings = MakeSettings(0);
    LightmapData data;
    // An ID under which this test has made no texture. Index 0 is therefore a valid entry whose
    // texture is missing, which gives black, while index 1 below is past the end and gives an
    // empty ID.
    data.m_Lightmap.instanceID = 123456;
    settings->SetLightmaps({data});
    EXPECT_EQ(settings->GetLightmapTextureIDs(0).first, GetBlackTextureID());
    EXPECT_EQ(settings->GetLightmapTextureIDs(1).first, TextureID());
    EXPECT_FALSE(settings->HasLightProbes());
    EXPECT_FALSE(settings->HasLightProbeTetrahedra());
    const Vector4f decode = settings->GetLightmapDecodeValues();
    EXPECT_FLOAT_EQ(decode.x, 1.0f);
    const Vector4f dynamic = LightmapSettings::GetDynamicLightmapDecodeValues();
    EXPECT_FLOAT_EQ(dynamic.x, 5.0f);
    EXPECT_FLOAT_EQ(dynamic.y, 0.4545455f);
}

TEST_F(LightmapSettingsTest, RealtimeTriplesAreReplacedWholeAndIndicesBeyondThemAreEmpty)
{
    LightmapSettings* settings = MakeSettings(0);
    using Triple = LightmapSettings::RealtimeLightmapTextureIDs;
    EXPECT_EQ(settings->GetRealtimeLightmapTextureIDs(0), Triple{}) << "none before the GI runtime sets them";
    const Triple triples[2] = {{TextureID(11), TextureID(12), TextureID(13)},
                               {TextureID(21), TextureID(22), TextureID(23)}};
    settings->SetRealtimeLightmapTextureIDs(triples, 2);
    EXPECT_EQ(settings->GetRealtimeLightmapTextureIDs(0), triples[0]);
    EXPECT_EQ(settings->GetRealtimeLightmapTextureIDs(1), triples[1]);
    // 2 is one past the end, -1 is negative, and the last two are the markers a renderer can
    // carry. A renderer's index can thus be looked up without checking it first.
    for (const int32_t beyond : {2, -1, 0xFFFE, 0xFFFF})
        EXPECT_EQ(settings->GetRealtimeLightmapTextureIDs(beyond), Triple{}) << beyond;
    settings->SetRealtimeLightmapTextureIDs(triples + 1, 1);
    EXPECT_EQ(settings->GetRealtimeLightmapTextureIDs(0), triples[1]) << "replaced, not appended";
    EXPECT_EQ(settings->GetRealtimeLightmapTextureIDs(1), Triple{});
    // A null array counts as no triples whatever the count says, and it clears those set before.
    settings->SetRealtimeLightmapTextureIDs(nullptr, 5);
    EXPECT_EQ(settings->GetRealtimeLightmapTextureIDs(0), Triple{});
}

// The same bytes are read twice: once with the current layout, and once through a type tree
// altered to claim version 1, which makes the reader convert them.
TEST_F(LightmapSettingsTest, StoredSettingsReadBackAndVersionOneDataIsConverted)
{
    LightmapSettings* written = MakeSettings(2, 1);
    // The mode 2 here and the environment mode 1 below differ from the 1 and 0 that conversion
    // yields, so a stored value cannot pass for a converted one.
    written->m_LightmapsMode = 2;
    written->m_RuntimeCPUUsage = 50;
    written->m_GISettings.m_EnvironmentLightingMode = 1;
    written->m_GISettings.m_BounceScale = 3.0f;
    const dynamic_array<uint8_t> bytes = WriteObjectBytes(*written);
    TypeTree tree(kMemTypeTree);
    GenerateObjectTypeTree(*written, tree, 0);
    EXPECT_EQ(tree.Root().GetNode().m_Version, 6);

    LightmapSettings* plain = MakeSettings(0);
    ReadObjectBytes<BinaryStreamReader>(*plain, bytes);
    plain->AfterLoad(0);
    EXPECT_EQ(plain->GetLightmapCount(), 2);
    EXPECT_EQ(plain->m_LightmapsMode, 2);
    EXPECT_EQ(plain->m_RuntimeCPUUsage, 50);
    EXPECT_EQ(plain->GetSceneMapping().m_Systems.size(), 1u);

    // Only the tree's description changes; the bytes stay as written. Both the root and the nested
    // GI settings need the old version, as each carries its own.
    tree.GetNode(tree.Root()).m_Version = 1;
    TypeTreeIterator gi = TypeTree::FindChildByPath(tree.Root(), "m_GISettings");
    tree.GetNode(gi).m_Version = 1;
    // The flag that came before the mode is absent here: a dynamic environment, mode 0.
    tree.SetFieldName(TypeTree::FindChildByPath(gi, "m_EnvironmentLightingMode"), "m_Unknown");
    LightmapSettings* old = MakeSettings(0);
    ReadObjectTolerantly(*old, tree, bytes);
    EXPECT_EQ(old->m_LightmapsMode, 1);
    EXPECT_TRUE(old->m_GISettings.m_EnableBakedLightmaps);
    EXPECT_FALSE(old->m_GISettings.m_EnableRealtimeLightmaps);
    EXPECT_EQ(old->m_GISettings.m_EnvironmentLightingMode, 0u);
    // A field that conversion leaves alone still arrives with its stored value.
    EXPECT_FLOAT_EQ(old->m_GISettings.m_BounceScale, 3.0f);
}

TEST_F(LightmapSettingsTest, ADamagedSceneMappingIsDroppedWithOneError)
{
    LightmapSettings* settings = MakeSettings(0, 2);
    // With two systems the atlases are 0 and 1, so 7 names none. One bad system costs the whole
    // mapping: system 0 was valid and goes too.
    settings->GetSceneMapping().m_Systems[1].atlasIndex = 7;
    settings->AfterLoad(0);
    EXPECT_TRUE(settings->GetSceneMapping().m_Systems.empty());
    const std::vector<std::string> errors = Messages(kLogTypeError);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("scene mapping is damaged (system 1 names atlas 7 of 2)"), std::string::npos)
        << errors[0];
}
} // namespace
