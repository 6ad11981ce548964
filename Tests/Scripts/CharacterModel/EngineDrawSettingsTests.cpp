#include "Tests/Scripts/CharacterModel/DrawingFixture.h"

#include "Platform/Calvex/Heap.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Drawing/DrawBatch.h"
#include "Scripts/CharacterModel/Drawing/DrawableMesh.h"
#include "Scripts/CharacterModel/Drawing/EngineTextureSettings.h"
#include "Scripts/CharacterModel/Drawing/ImmediateDrawContext.h"
#include "Scripts/CharacterModel/Drawing/MaskManager.h"
#include "Scripts/CharacterModel/Drawing/ModelMaterials.h"
#include "Scripts/CharacterModel/Drawing/QueuedDrawContext.h"
#include "Scripts/EngineAPI/Core/Object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using OrvelEngine::Color;
using Puppet::DrawableMesh;
using Puppet::DrawBatch;
using Puppet::EngineDrawSettings;
using Puppet::ImmediateDrawContext;
using Puppet::ModelMaterials;
using Puppet::QueuedDrawContext;

const std::vector<float> kTriangle = {0, 0, 1, 0, 0, 1};

class EngineDrawSettingsTest : public DrawingFixture
{
protected:
    // Immediate settings with textures 0 and 1, drawing as if in a render message.
    Ref<ImmediateDrawContext> Immediate()
    {
        Ref<ImmediateDrawContext> settings = calvex::New<ImmediateDrawContext>(false);
        settings->renderCheckDone = true;
        settings->SetTexture(0, Texture());
        settings->SetTexture(1, Texture());
        return settings;
    }
    static Ref<DrawableMesh> MeshOf(const EngineDrawSettings& settings, const char* drawable)
    {
        for (int32_t i = 0; i < settings.meshes->Count(); ++i)
            if (settings.meshes->At(i)->id.Get() == Puppet::DrawableId::Get(drawable).Get())
                return settings.meshes->At(i);
        ADD_FAILURE() << "no mesh of " << drawable;
        return nullptr;
    }
    static int32_t UsedBatches(const EngineDrawSettings& settings)
    {
        int32_t used = 0;
        for (int32_t i = 0; i < settings.batches->Count(); ++i)
            used += !settings.batches->At(i)->IsEmpty();
        return used;
    }
};

// Each drawable joins the batch the one before it used while its whole state is the same, else the next
// one; drawables below the opacity floor or without a texture are not drawn (batch −1).
TEST_F(EngineDrawSettingsTest, ConsecutiveDrawablesOfOneStateShareABatchAndAnyDifferenceStartsTheNext)
{
    struct Step
    {
        int32_t texture = 0;
        int32_t blend = 0;
        bool culling = false;
        float opacity = 1.0f;
        int32_t clip = -1; // index into the case's two clip contexts
        int32_t option = -1;
        int32_t batch = 0;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"equal states", {{.batch = 0}, {.batch = 0}, {.batch = 0}}},
        {"culling differs", {{.batch = 0}, {.culling = true, .batch = 1}}},
        {"texture, blend, texture settings and clip each differ",
         {{.batch = 0},
          {.texture = 1, .batch = 1},
          {.texture = 1, .blend = 2, .batch = 2},
          {.texture = 1, .blend = 2, .option = 0, .batch = 3},
          {.texture = 1, .blend = 2, .clip = 0, .option = 0, .batch = 4},
          {.texture = 1, .blend = 2, .clip = 1, .option = 0, .batch = 5}}},
        {"never reordered", {{.batch = 0}, {.blend = 1, .batch = 1}, {.batch = 2}}},
        {"almost transparent",
         {{.batch = 0}, {.opacity = 0.005f, .batch = -1}, {.opacity = 0.01f, .batch = 0}}},
        {"texture number at the count",
         {{.texture = 2, .batch = -1}, {.texture = -1, .batch = -1}, {.batch = 0}}},
    };
    const Ref<Puppet::ClipContext> clips[] = {Context(0, 0, 0, 1, 1), Context(1, 0, 0, 1, 1)};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<ImmediateDrawContext> settings = Immediate();
        settings->BeginDraw();
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const Step& step = c.steps[i];
            settings->culling = step.culling;
            settings->optionNumber = step.option;
            settings->SetDrawClipContext(step.clip < 0 ? nullptr : clips[step.clip]);
            const int32_t drawn = settings->drawCount;
            Draw(*settings, ("d" + std::to_string(i)).c_str(), kTriangle, step.opacity, step.texture,
                 step.blend);
            if (step.batch < 0)
            {
                EXPECT_EQ(settings->drawCount, drawn) << "step " << i;
                continue;
            }
            EXPECT_EQ(settings->drawCount, drawn + 1) << "step " << i;
            EXPECT_EQ(settings->batchIndex, step.batch) << "step " << i;
        }
        settings->EndDraw();
    }
}

// While masks are drawn (a current clip context) or in a mask phase, an almost transparent drawable is
// drawn all the same.
TEST_F(EngineDrawSettingsTest, AnAlmostTransparentDrawableIsDrawnForMasksAndInAMaskPhase)
{
    Ref<ImmediateDrawContext> masks = calvex::New<ImmediateDrawContext>(true);
    masks->SetTexture(0, Texture());
    masks->BeginDraw();
    masks->SetCurrentClipContext(Context(0, 0, 0, 1, 1));
    Draw(*masks, "m", kTriangle, 0.005f);
    EXPECT_EQ(masks->drawCount, 1);
    masks->EndDraw();
    Ref<ImmediateDrawContext> phase = Immediate();
    phase->maskPhase = 1;
    phase->BeginDraw();
    Draw(*phase, "m", kTriangle, 0.005f);
    EXPECT_EQ(phase->drawCount, 1);
}

// A frame starts at batch 0: when its first drawable's state differs from what batch 0 kept from the frame
// before, batch 0 stays empty and is skipped.
TEST_F(EngineDrawSettingsTest, BatchZeroStaysEmptyWhenTheFramesFirstStateDiffersFromTheLastFrames)
{
    Ref<ImmediateDrawContext> settings = Immediate();
    settings->BeginDraw();
    settings->culling = true;
    Draw(*settings, "a", kTriangle);
    settings->EndDraw();
    settings->BeginDraw();
    settings->culling = false;
    Draw(*settings, "a", kTriangle);
    EXPECT_EQ(settings->batchIndex, 1);
    EXPECT_TRUE(settings->batches->At(0)->IsEmpty());
    settings->EndDraw();
    EXPECT_EQ(UsedBatches(*settings), 1);
}

// The engine combines at most 65,535 vertices into one mesh: a drawable that would take its batch past
// that starts the next one, so every batch's combined mesh holds all its drawables.
TEST_F(EngineDrawSettingsTest, ABatchNeverHoldsMoreVerticesThanOneCombinedMeshTakes)
{
    const auto fan = [](int32_t count)
    {
        std::vector<float> points;
        for (int32_t i = 0; i < count; ++i)
        {
            points.push_back(float(i % 200));
            points.push_back(float(i / 200));
        }
        return points;
    };
    Ref<ImmediateDrawContext> settings = Immediate();
    settings->BeginDraw();
    Draw(*settings, "big", fan(40000));
    Draw(*settings, "second", fan(40000));
    EXPECT_EQ(settings->batchIndex, 1);
    Draw(*settings, "small", fan(20000));
    EXPECT_EQ(settings->batchIndex, 1);
    settings->EndDraw();
    EXPECT_EQ(settings->batches->At(0)->mesh->get_vertexCount(), 40000);
    EXPECT_EQ(settings->batches->At(1)->mesh->get_vertexCount(), 60000);
}

// A drawable's mesh gets the base colour times its texture's tint with alpha times opacity on every vertex,
// (u, 1 − v), the triangles as given, and z 0 when drawn at once; rewritten when the colour changes.
TEST_F(EngineDrawSettingsTest, AMeshCarriesItsColourFlippedCoordinatesAndTrianglesAndIsRewrittenInPlace)
{
    Ref<ImmediateDrawContext> settings = Immediate();
    settings->baseAlpha = 0.5f;
    settings->baseRed = 1.0f;
    settings->baseGreen = 0.5f;
    settings->baseBlue = 1.0f;
    settings->BeginDraw();
    Draw(*settings, "a", {0, 0, 2, 0, 2, 3, 0, 3}, 0.5f, 0, 0, {0.25f, 0.0f, 1, 0, 1, 1, 0, 1});
    const Ref<DrawableMesh> mesh = MeshOf(*settings, "a");
    const Ref<OrvelEngine::Mesh> engine = mesh->mesh;
    ASSERT_EQ(engine->get_vertexCount(), 4);
    const Ref<OrvelEngine::Mesh::Colors> colors = engine->get_colors();
    for (uint32_t i = 0; i < 4; ++i)
    {
        const Color c = (*colors)[i];
        EXPECT_EQ((std::vector<float>{c.r, c.g, c.b, c.a}), (std::vector<float>{1, 0.5f, 1, 0.25f}));
    }
    EXPECT_EQ((*engine->get_uv())[0].x, 0.25f);
    EXPECT_EQ((*engine->get_uv())[0].y, 1.0f);
    EXPECT_EQ((*engine->get_vertices())[2].x, 2.0f);
    EXPECT_EQ((*engine->get_vertices())[2].y, 3.0f);
    EXPECT_EQ((*engine->get_vertices())[2].z, 0.0f);
    const Ref<OrvelEngine::Mesh::Ints> triangles = engine->get_triangles();
    EXPECT_EQ((std::vector<int32_t>{(*triangles)[0], (*triangles)[1], (*triangles)[2], (*triangles)[3],
                                    (*triangles)[4], (*triangles)[5]}),
              (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
    settings->EndDraw();

    // The next frame moves the points in place and, for a new tint, rewrites the colours.
    settings->GetTextureSlot(0);
    (*settings->tints)[0]->green = 0.5f;
    settings->BeginDraw();
    Draw(*settings, "a", {1, 0, 2, 0, 2, 3, 0, 3}, 0.5f);
    EXPECT_EQ(mesh->mesh.Get(), engine.Get());
    EXPECT_EQ((*engine->get_vertices())[0].x, 1.0f);
    EXPECT_EQ((*engine->get_colors())[3].g, 0.25f);
}

// Queued, each drawable of a frame lies 0.01 further along z than the one before, from 0.
TEST_F(EngineDrawSettingsTest, QueuedTheThirdDrawableOfAFrameLiesAtDepthPoint02)
{
    Ref<QueuedDrawContext> settings = calvex::New<QueuedDrawContext>();
    settings->SetTexture(0, Texture());
    for (int frame = 0; frame < 2; ++frame)
    {
        settings->BeginDraw();
        for (const char* id : {"a", "b", "c"})
            Draw(*settings, id, kTriangle);
        const Ref<OrvelEngine::Mesh::Vector3s> third = MeshOf(*settings, "c")->mesh->get_vertices();
        EXPECT_NEAR((*third)[1].z, 0.02f, 1e-6f) << "frame " << frame;
        settings->EndDraw();
    }
}

// Batches keep their combined meshes through steady frames, so each must still hold what its drawables
// are: every frame, whether drawables stay, move, change colour, change batch or sit a frame out.
TEST_F(EngineDrawSettingsTest, EveryFramesCombinedMeshesHoldItsDrawablesAsTheyAre)
{
    struct Drawn
    {
        const char* id;
        float x = 0;
        int32_t texture = 0;
        float opacity = 1;
    };
    const std::vector<std::vector<Drawn>> frames = {
        {{"a"}, {"b", 2}},
        {{"a"}, {"b", 2}},                       // steady
        {{"a"}, {"b", 5, 1}},                    // b moves into a batch of its own
        {{"a"}, {"b", 5}},                       // back, as in the first frame's batch, but moved
        {{"a"}, {"b", 5}},                       // steady
        {{"a"}, {"b", 5, 0, 0.005f}},            // b sits out
        {{"a"}, {"b", 7}},                       // and comes back moved
        {{"a", 0, 0, 0.5f}, {"b", 7}},           // a fades
        {{"a", 0, 0, 0.5f}, {"b", 7}, {"c"}},    // a third joins
        {{"a", 0, 1}, {"b", 9, 1}, {"c", 0, 1}}, // all in the next batch, b moved; the first stays empty
        {{"a"}, {"b", 9}, {"c"}},                // the first batch again, as two frames before but for b
    };
    Ref<ImmediateDrawContext> settings = Immediate();
    for (size_t f = 0; f < frames.size(); ++f)
    {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        settings->BeginDraw();
        // Per texture run (one batch each), the positions and alphas its mesh should hold.
        std::vector<std::vector<float>> runs;
        int32_t lastTexture = -1;
        for (const Drawn& d : frames[f])
        {
            Draw(*settings, d.id, {d.x, 0, d.x + 1, 0, d.x, 1}, d.opacity, d.texture);
            if (d.opacity < EngineDrawSettings::kMinOpacity)
                continue;
            if (d.texture != lastTexture)
                runs.emplace_back();
            lastTexture = d.texture;
            runs.back().insert(runs.back().end(), {d.x, d.x + 1, d.x, d.opacity, d.opacity, d.opacity});
        }
        settings->EndDraw();
        std::vector<std::vector<float>> held;
        for (int32_t i = 0; i < settings->batches->Count(); ++i)
        {
            const Ref<DrawBatch>& batch = settings->batches->At(i);
            if (batch->IsEmpty())
                continue;
            const Ref<OrvelEngine::Mesh::Vector3s> vertices = batch->mesh->get_vertices();
            const Ref<OrvelEngine::Mesh::Colors> colors = batch->mesh->get_colors();
            std::vector<float>& values = held.emplace_back();
            for (uint32_t v = 0; v < vertices->Length(); v += 3)
            {
                values.insert(values.end(), {(*vertices)[v].x, (*vertices)[v + 1].x, (*vertices)[v + 2].x});
                for (uint32_t k = 0; k < 3; ++k)
                    values.push_back(std::round((*colors)[v + k].a * 2.0f) / 2.0f);
            }
        }
        EXPECT_EQ(held, runs);
    }
}

TEST_F(EngineDrawSettingsTest, ADestroyedMeshIsMadeAgainOnTheNextDraw)
{
    Ref<ImmediateDrawContext> settings = Immediate();
    settings->BeginDraw();
    Draw(*settings, "a", kTriangle);
    const Ref<OrvelEngine::Mesh> first = MeshOf(*settings, "a")->mesh;
    OrvelEngine::Object::DestroyImmediate(first);
    settings->BeginDraw();
    Draw(*settings, "a", kTriangle);
    const Ref<OrvelEngine::Mesh> again = MeshOf(*settings, "a")->mesh;
    EXPECT_NE(again.Get(), first.Get());
    EXPECT_TRUE(OrvelEngine::Object::Exists(again));
    EXPECT_EQ(again->get_vertexCount(), 3);
    EXPECT_EQ(settings->meshes->Count(), 1);
}

// A steady frame, drawn and combined, keeps the number of managed objects as it was, however many
// drawables it has.
TEST_F(EngineDrawSettingsTest, ASteadyFrameMakesNoManagedObjectPerDrawable)
{
    for (const int32_t drawables : {4, 32})
    {
        SCOPED_TRACE(drawables);
        struct Mesh
        {
            Ref<Puppet::DrawableId> id;
            Ref<calvex::Array<float>> points = calvex::Array<float>::New(6);
            Ref<calvex::Array<uint16_t>> indices = calvex::Array<uint16_t>::New(3);
        };
        std::vector<Mesh> meshes(static_cast<size_t>(drawables));
        for (int32_t i = 0; i < drawables; ++i)
        {
            meshes[size_t(i)].id = Puppet::DrawableId::Get("steady" + std::to_string(i));
            (*meshes[size_t(i)].indices)[1] = 1;
            (*meshes[size_t(i)].indices)[2] = 2;
        }
        Ref<ImmediateDrawContext> settings = Immediate();
        const auto frame = [&](float shift)
        {
            settings->BeginDraw();
            for (int32_t i = 0; i < drawables; ++i)
            {
                const Mesh& mesh = meshes[size_t(i)];
                (*mesh.points)[2] = 1.0f + shift;
                (*mesh.points)[5] = 1.0f;
                settings->culling = i % 8 == 7;
                settings->SetDrawable(mesh.id);
                settings->DrawTexture(0, 3, mesh.indices, mesh.points, mesh.points, 1.0f, 0);
            }
            settings->EndDraw();
        };
        frame(0.0f);
        frame(0.5f);
        const size_t live = calvex::Heap::LiveObjectCount();
        frame(1.0f);
        EXPECT_EQ(calvex::Heap::LiveObjectCount(), live);
    }
}

// The material of a batch: culling, clipping and the blend mode choose among the twenty, texture settings
// of mode 3 (and of mode 2 when their texture is set) win over the blend mode.
TEST_F(EngineDrawSettingsTest, ABatchsStateChoosesItsMaterial)
{
    struct Case
    {
        bool culling;
        bool clipped;
        int32_t blend;
        int32_t mode; // of texture settings 0; −1: the batch has none
        bool modeTexture;
        int32_t material;
    };
    const Case cases[] = {
        {true, true, 1, -1, false, 7},   {true, false, 1, -1, false, 5}, {false, false, 0, -1, false, 0},
        {false, true, 2, -1, false, 10}, {false, false, 2, 2, false, 8}, {false, false, 2, 2, true, 16},
        {true, false, 1, 3, false, 13},  {false, false, 0, 1, false, 0},
    };
    const Ref<OrvelEngine::Texture> texture = Texture();
    for (const bool queued : {false, true})
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.material) + (queued ? " queued" : " immediate"));
            Ref<EngineDrawSettings> settings;
            if (queued)
                settings = calvex::New<QueuedDrawContext>();
            else
                settings = calvex::New<ImmediateDrawContext>(false);
            Ref<DrawBatch> batch = calvex::New<DrawBatch>();
            batch->culling = c.culling;
            batch->blendMode = c.blend;
            if (c.clipped)
                batch->clipContext = Context(1, 0, 0, 1, 1);
            if (c.mode >= 0)
            {
                batch->optionNumber = 0;
                settings->GetTextureSettings(0)->mode = c.mode;
                if (c.modeTexture)
                    settings->GetTextureSettings(0)->texture = texture;
            }
            EXPECT_EQ(Puppet::MaterialIndex(c.culling, c.clipped, c.blend, c.mode, c.modeTexture),
                      c.material);
            const Ref<ModelMaterials> materials = ModelMaterials::GetInstance();
            materials->Prepare(settings, batch, texture);
            EXPECT_EQ(materials->current.Get(), materials->GetMaterial(c.material).Get());
            EXPECT_EQ(materials->immediate, !queued);
        }
}

// Immediate, a clipped batch's material gets the mask texture, the clip matrix and its channel's colour.
TEST_F(EngineDrawSettingsTest, AClippedBatchsMaterialReadsTheMaskOfItsChannel)
{
    const Ref<Puppet::ClipContext> clip = Context(2, 0, 0, 1, 1);
    clip->owner->maskTexture = calvex::New<OrvelEngine::RenderTexture>(8, 8, 0, 0);
    clip->textureMatrix.m[12] = 0.25f;
    Ref<DrawBatch> batch = calvex::New<DrawBatch>();
    batch->clipContext = clip;
    const Ref<ModelMaterials> materials = ModelMaterials::GetInstance();
    materials->Prepare(calvex::New<ImmediateDrawContext>(false), batch, Texture());
    const Ref<OrvelEngine::Material>& material = materials->current;
    const auto text = [](const char* name) { return calvex::NewString(std::string_view(name)); };
    EXPECT_EQ(material->GetTexture(text(Puppet::kClipTextureProperty)).Get(), clip->owner->maskTexture.Get());
    const Color channel = material->GetColor(text(Puppet::kChannelColorProperty));
    EXPECT_EQ((std::vector<float>{channel.r, channel.g, channel.b, channel.a}),
              (std::vector<float>{0, 0, 1, 0}));
    OrvelEngine::Object::DestroyImmediate(clip->owner->maskTexture);
}

// Drawing a mask uses the mask material and sets its channel and cell on the material itself, queued too:
// the cell (0.5, 0, 0.5, 0.5) of the texture is (0, −1, 1, 0) of the target.
TEST_F(EngineDrawSettingsTest, AMasksBatchSetsTheMaskMaterialsOwnPropertiesAlsoWhenQueued)
{
    for (const bool queued : {false, true})
    {
        SCOPED_TRACE(queued ? "queued" : "immediate");
        Ref<EngineDrawSettings> settings;
        if (queued)
            settings = calvex::New<QueuedDrawContext>();
        else
            settings = calvex::New<ImmediateDrawContext>(true);
        Ref<DrawBatch> batch = calvex::New<DrawBatch>();
        batch->maskContext = Context(3, 0.5f, 0.0f, 0.5f, 0.5f);
        batch->culling = true;
        const Ref<ModelMaterials> materials = ModelMaterials::GetInstance();
        materials->Prepare(settings, batch, Texture());
        ASSERT_EQ(materials->current.Get(), materials->GetMaskMaterial().Get());
        const auto text = [](const char* name) { return calvex::NewString(std::string_view(name)); };
        const Color cell = materials->current->GetColor(text(Puppet::kMaskCellProperty));
        EXPECT_EQ((std::vector<float>{cell.r, cell.g, cell.b, cell.a}), (std::vector<float>{0, -1, 1, 0}));
        const Color channel = materials->current->GetColor(text(Puppet::kChannelColorProperty));
        EXPECT_EQ((std::vector<float>{channel.r, channel.g, channel.b, channel.a}),
                  (std::vector<float>{0, 0, 0, 1}));
    }
}

// A model's immediate settings drawing outside a render message, as the application plays, log once that
// nothing shows; the mask settings, drawn from the update, never check.
TEST_F(EngineDrawSettingsTest, ImmediateSettingsOutsideARenderMessageLogOnceAndMaskSettingsNever)
{
    for (const bool masks : {false, true})
    {
        SCOPED_TRACE(masks ? "masks" : "model");
        m_Log.clear();
        Ref<ImmediateDrawContext> settings = calvex::New<ImmediateDrawContext>(masks);
        settings->SetTexture(0, Texture());
        for (int frame = 0; frame < 2; ++frame)
        {
            settings->BeginDraw();
            Draw(*settings, "a", kTriangle);
            settings->EndDraw();
        }
        EXPECT_EQ(LogsContaining(Puppet::kNotInRenderMessage).size(), masks ? 0u : 1u);
    }
}

// A bundle without the library's shaders: the batches are collected but nothing is drawn, and the missing
// shader is logged once.
TEST_F(EngineDrawSettingsTest, WithoutTheLibrarysShadersNothingIsDrawnAndThatIsLoggedOnce)
{
    GetManagerTable().SetManager(kScriptMapperSlot, nullptr);
    m_Log.clear();
    Ref<ImmediateDrawContext> settings = Immediate();
    for (int frame = 0; frame < 2; ++frame)
    {
        settings->BeginDraw();
        Draw(*settings, "a", kTriangle);
        Draw(*settings, "b", kTriangle, 1.0f, 0, 1);
        settings->EndDraw();
        EXPECT_EQ(UsedBatches(*settings), 2);
        EXPECT_TRUE(ModelMaterials::GetInstance()->current.IsNull());
    }
    EXPECT_EQ(LogsContaining("is not in the bundle").size(), 1u);
}
} // namespace
