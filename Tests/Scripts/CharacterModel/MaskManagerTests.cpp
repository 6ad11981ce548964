/*
 * Follows clipping masks from grouping to drawing. Drawables with the same set of masks share a
 * clip context; the bounds of its clipped meshes decide whether it gets a cell, meaning a colour
 * channel and a rectangle of the mask texture, and bounds and cell together give the matrices used
 * for drawing. The first fixture runs these steps one at a time, in part on contexts made by hand,
 * while the second updates whole models and looks at what the mask pass drew. The texture pool is
 * static and shared by the models, and it goes by frame numbers, so its tests depend on the order
 * of requests.
 */
#include "Tests/Scripts/CharacterModel/DrawingFixture.h"
#include "Tests/Scripts/CharacterModel/EngineModelFixture.h"

#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Drawing/ClipContext.h"
#include "Scripts/CharacterModel/Drawing/EngineDrawSettings.h"
#include "Scripts/CharacterModel/Drawing/ImmediateDrawContext.h"
#include "Scripts/CharacterModel/Drawing/MaskManager.h"
#include "Scripts/CharacterModel/Drawing/MaskTexturePool.h"
#include "Scripts/CharacterModel/Runtime/DrawableState.h"
#include "Scripts/EngineAPI/Core/Object.h"
#include "Scripts/EngineAPI/Rendering/RenderTexture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace W = PuppetWriter;
using calvex::Ref;
using Puppet::ClipContext;
using Puppet::MaskManager;
using Puppet::MaskTexturePool;
using ScriptRenderTexture = OrvelEngine::RenderTexture;

// The helpers are public and static because MaskPassTest, which derives from another fixture,
// calls them too.
class MaskManagerTest : public EngineModelFixture
{
public:
    static Ref<MaskManager> ManagerOf(const Ref<Puppet::PuppetModel>& model)
    {
        // The state holds its manager under a general object type, so the class is checked before
        // the cast.
        const Ref<calvex::MObject>& manager = model->state->maskManager;
        EXPECT_TRUE(calvex::IsInstanceOf(manager.Get(), calvex::ClassOf<MaskManager>()));
        return Ref<MaskManager>(static_cast<MaskManager*>(manager.Get()));
    }
    // The reference points into an object the manager's list holds, so the manager has to be kept
    // alive while it is used.
    static ClipContext& Context(const Ref<MaskManager>& manager, int32_t i)
    {
        return *manager->clipContexts->At(i);
    }
    // A manager of n empty contexts, every one with bounds unless listed.
    static Ref<MaskManager> ManagerOfContexts(int32_t n, std::vector<int32_t> withoutBounds = {})
    {
        Ref<MaskManager> manager = calvex::New<MaskManager>();
        Ref<Puppet::PuppetState> state = calvex::New<Puppet::PuppetState>();
        for (int32_t i = 0; i < n; ++i)
        {
            Ref<ClipContext> context = calvex::New<ClipContext>(manager, state, ClipContext::Ids::New(0));
            // Set by hand in place of ComputeClipBounds; the contexts have no drawables that could
            // give them bounds.
            context->hasBounds =
                std::find(withoutBounds.begin(), withoutBounds.end(), i) == withoutBounds.end();
            manager->clipContexts->Add(context);
        }
        return manager;
    }
    // Writes a cell as "channel: x y width height". Four significant digits turn a third into
    // 0.3333, which lets the cases compare plain strings.
    static std::string CellOf(const ClipContext& context)
    {
        const Puppet::FloatRect& r = *context.layout;
        if (!context.HasCell())
            return "none";
        char text[96];
        std::snprintf(text, sizeof text, "%d: %.4g %.4g %.4g %.4g", context.channel, r.x, r.y, r.width,
                      r.height);
        return text;
    }
};

TEST_F(MaskManagerTest, ContextsWithBoundsAreDealtCellsChannelByChannelInListOrder)
{
    struct Case
    {
        int32_t contexts;
        std::vector<int32_t> withoutBounds;
        // Context index and its cell.
        std::vector<std::pair<int32_t, std::string>> cells;
        size_t overfullLines;
    };
    const std::string half0 = "0: 0 0 0.5 1", half1 = "0: 0.5 0 0.5 1";
    // Contexts are spread evenly over the four channels, and the lowest channels take the
    // remainder: 5 become 2, 1, 1, 1 and 13 become 4, 3, 3, 3. The number in a channel picks its
    // split: whole, two halves, quarters for 3 or 4, ninths above that. With 37, channel 1 starts
    // at context 10, so context 14 is its fifth and lands in the middle ninth.
    const Case cases[] = {
        {5, {}, {{0, half0}, {1, half1}, {2, "1: 0 0 1 1"}, {3, "2: 0 0 1 1"}, {4, "3: 0 0 1 1"}}, 0},
        {13,
         {},
         {{0, "0: 0 0 0.5 0.5"},
          {1, "0: 0.5 0 0.5 0.5"},
          {2, "0: 0 0.5 0.5 0.5"},
          {3, "0: 0.5 0.5 0.5 0.5"},
          {4, "1: 0 0 0.5 0.5"},
          {6, "1: 0 0.5 0.5 0.5"},
          {12, "3: 0 0.5 0.5 0.5"}},
         0},
        // 10 in channel 0 do not fit: logged once, no cells; the others take ninths row by row.
        {37,
         {},
         {{0, "none"},
          {9, "none"},
          {10, "1: 0 0 0.3333 0.3333"},
          {14, "1: 0.3333 0.3333 0.3333 0.3333"},
          {18, "1: 0.6667 0.6667 0.3333 0.3333"},
          {36, "3: 0.6667 0.6667 0.3333 0.3333"}},
         1},
        // A context without bounds gets no cell; the next with bounds takes the cell it would have had.
        {3, {1}, {{0, "0: 0 0 1 1"}, {1, "none"}, {2, "1: 0 0 1 1"}}, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.contexts);
        m_Log.clear();
        Ref<MaskManager> manager = ManagerOfContexts(c.contexts, c.withoutBounds);
        // Cells of an earlier frame do not linger.
        for (int32_t i = 0; i < c.contexts; ++i)
            Context(manager, i).layout->width = 0.25f;
        // Takes the number of contexts with bounds, not the length of the list, because the spread
        // over the channels is worked out from it.
        MaskManager::LayoutClipContexts(manager, c.contexts - int32_t(c.withoutBounds.size()));
        for (const auto& [index, cell] : c.cells)
            EXPECT_EQ(CellOf(Context(manager, index)), cell) << "context " << index;
        // Both searches must find one line: the warning comes once for the channel, not once for
        // each of its contexts, and it names the number 10.
        EXPECT_EQ(LogsContaining("clip contexts share one mask channel").size(), c.overfullLines);
        EXPECT_EQ(LogsContaining("10 clip contexts").size(), c.overfullLines);
    }
}

TEST_F(MaskManagerTest, TheMatricesMapTheGrownBoundsOntoTheCell)
{
    using OrvelEngine::Vector3;
    struct Rect
    {
        float x, y, width, height;
    };
    struct Case
    {
        Rect bounds;
        Rect cell;
        Vector3 model;
        Vector3 texture;
    };
    // The bounds grow by 5 % of their size on each side before they are mapped. A width of 10 from
    // 0 becomes -0.5 to 10.5, and a width of 100 from 10 becomes 5 to 115. The corners of the
    // grown rectangle must meet the corners of the cell, and its centre the centre.
    const Case cases[] = {
        {{0, 0, 10, 20}, {0.5f, 0.5f, 0.5f, 0.5f}, {-0.5f, -1, 0}, {0.5f, 0.5f, 0}},
        {{0, 0, 10, 20}, {0.5f, 0.5f, 0.5f, 0.5f}, {10.5f, 21, 0}, {1, 1, 0}},
        {{10, 20, 100, 50}, {0, 0, 1, 1}, {5, 17.5f, 0}, {0, 0, 0}},
        {{10, 20, 100, 50}, {0, 0, 1, 1}, {115, 72.5f, 0}, {1, 1, 0}},
        {{10, 20, 100, 50}, {0, 0, 1, 1}, {60, 45, 0}, {0.5f, 0.5f, 0}},
    };
    const auto set = [](Puppet::FloatRect& to, const Rect& from)
    {
        to.x = from.x;
        to.y = from.y;
        to.width = from.width;
        to.height = from.height;
    };
    Ref<MaskManager> manager = ManagerOfContexts(1);
    ClipContext& context = Context(manager, 0);
    for (const Case& c : cases)
    {
        set(*context.bounds, c.bounds);
        set(*context.layout, c.cell);
        // Reads bounds and layout and replaces both matrices, so the two rectangles have to be set
        // first; the one context can then serve for all cases.
        MaskManager::PlaceMasks(context);
        const Vector3 texture = context.textureMatrix.MultiplyPointAffine(c.model);
        EXPECT_NEAR(texture.x, c.texture.x, 1e-5f) << c.model.x;
        EXPECT_NEAR(texture.y, c.texture.y, 1e-5f) << c.model.y;
        // The mask matrix is the same placement in the target's −1 … 1 space.
        const Vector3 target = context.maskMatrix.MultiplyPointAffine(c.model);
        // A texture coordinate t from 0 to 1 becomes 2t - 1, so 0.5 falls on 0.
        EXPECT_NEAR(target.x, 2 * c.texture.x - 1, 1e-5f) << c.model.x;
        EXPECT_NEAR(target.y, 2 * c.texture.y - 1, 1e-5f) << c.model.y;
    }
}

TEST(MaskChannels, EachChannelHasItsOwnColourAndAnyOtherNumberNone)
{
    struct Case
    {
        int32_t channel;
        float r, g, b, a;
    };
    // Channels 0 to 3 select red, green, blue and alpha. The numbers on either side of that range
    // give a colour of all zeros, not an error.
    const Case cases[] = {{0, 1, 0, 0, 0}, {1, 0, 1, 0, 0},  {2, 0, 0, 1, 0},
                          {3, 0, 0, 0, 1}, {-1, 0, 0, 0, 0}, {4, 0, 0, 0, 0}};
    for (const Case& c : cases)
    {
        const OrvelEngine::Color color = MaskManager::GetChannelColor(c.channel);
        EXPECT_EQ(color.r, c.r) << c.channel;
        EXPECT_EQ(color.g, c.g) << c.channel;
        EXPECT_EQ(color.b, c.b) << c.channel;
        EXPECT_EQ(color.a, c.a) << c.channel;
    }
}

TEST_F(MaskManagerTest, OneClipListInAnyOrderSharesAContextAndASubsetGetsItsOwn)
{
    const std::string root = Puppet::kRootDeformerName;
    // Drawables are numbered in this order: m1 is 0, m2 is 1, and a, b, c, d are 2 to 5. The index
    // checks below depend on it.
    const W::PuppetData data =
        OnePart({}, {Triangle("m1", root), Triangle("m2", root), Clipped("a", {"m1", "m2"}),
                     Clipped("b", {"m2", "m1"}), Clipped("c", {"m1"}), Triangle("d", root)});
    Ref<Puppet::EnginePuppetModel> model = MakeEngine(data);
    Ref<MaskManager> manager = ManagerOf(model);
    ASSERT_EQ(manager->clipContexts->Count(), 2);
    const ClipContext& shared = Context(manager, 0);
    EXPECT_EQ(shared.owner.Get(), manager.Get());
    ASSERT_EQ(shared.clippedIndices->Count(), 2);
    EXPECT_EQ(shared.clippedIndices->At(0), 2);
    EXPECT_EQ(shared.clippedIndices->At(1), 3);
    // The ids run parallel to the indices: entry 1 is drawable 3 in one list and "b" in the other.
    EXPECT_EQ(shared.clippedIds->At(1)->text->ToUtf8(), "b");
    EXPECT_EQ((*shared.maskIndices)[0], 0);
    EXPECT_EQ((*shared.maskIndices)[1], 1);
    ASSERT_EQ(Context(manager, 1).clippedIndices->Count(), 1);
    EXPECT_EQ(Context(manager, 1).clippedIndices->At(0), 4);
    // Drawables that are not clipped, which includes the masks themselves, have a null context.
    const auto contextOf = [&](int32_t i) { return model->state->GetDrawableState(i)->clipContext.Get(); };
    EXPECT_EQ(contextOf(0), nullptr);
    EXPECT_EQ(contextOf(2), manager->clipContexts->At(0).Get());
    EXPECT_EQ(contextOf(3), manager->clipContexts->At(0).Get());
    EXPECT_EQ(contextOf(4), manager->clipContexts->At(1).Get());
    EXPECT_EQ(contextOf(5), nullptr);
    // A model that does not draw through the engine, or has nothing clipped, has no masks.
    EXPECT_TRUE(Make(data)->state->maskManager.IsNull());
    EXPECT_TRUE(MakeEngine(OnePart({}, {Triangle("m1", root)}))->state->maskManager.IsNull());
}

TEST_F(MaskManagerTest, BoundsCoverTheAvailableClippedMeshesOnly)
{
    const std::string root = Puppet::kRootDeformerName;
    // "hidden" lies outside its keys while p is 0: never available.
    W::MeshDrawable hidden = Clipped("hidden", {"m"}, 50, 50);
    hidden.keys = OnP({0.5f});
    // The only drawable in its context, and outside its keys like "hidden", so that context has no
    // mesh to take bounds from.
    W::MeshDrawable alone = Clipped("alone", {"a", "b"}, 70, 70);
    alone.keys = OnP({0.5f});
    Ref<Puppet::EnginePuppetModel> model =
        MakeEngine(OnePart({}, {Triangle("m", root), Clipped("x", {"m"}, 2, 3), Clipped("y", {"m"}, -1, 0.5f),
                                hidden, Triangle("a", root), Triangle("b", root), alone}));
    // Has to come before the bounds are computed, as it evaluates the meshes and settles which of
    // them are available.
    model->Update();
    Ref<MaskManager> manager = ManagerOf(model);
    ASSERT_EQ(manager->clipContexts->Count(), 2);
    MaskManager::ComputeClipBounds(model->state, manager->clipContexts->At(0));
    const ClipContext& seen = Context(manager, 0);
    // The meshes at (2, 3) and (-1, 0.5) are one unit in size, so together they span -1 to 3 and
    // 0.5 to 4, giving 4 by 3.5. Had "hidden" at (50, 50) been counted, the size would be far
    // larger.
    EXPECT_TRUE(seen.hasBounds);
    EXPECT_EQ(seen.bounds->x, -1.0f);
    EXPECT_EQ(seen.bounds->y, 0.5f);
    EXPECT_EQ(seen.bounds->width, 4.0f);
    EXPECT_EQ(seen.bounds->height, 3.5f);
    ClipContext& unseen = Context(manager, 1);
    // A left-over width, to show that a context without available meshes has its old bounds reset
    // as well as its flag.
    unseen.bounds->width = 3.0f;
    MaskManager::ComputeClipBounds(model->state, manager->clipContexts->At(1));
    EXPECT_FALSE(unseen.hasBounds);
    EXPECT_EQ(unseen.bounds->width, 0.0f);
}

TEST_F(MaskManagerTest, ThePoolHandsEachRequestOfAFrameItsOwnTextureAndReleasesUnaskedOnes)
{
    struct Step
    {
        int32_t frame;
        // The texture handed out: a letter names it, a new letter is a new texture.
        char texture;
        int32_t inUse;
    };
    // The first request of a new frame releases what was last asked for before the previous frame.
    // In frame 8, A from frame 7 stays while B and C from frame 6 go. In frame 12 both A and D,
    // last used in frame 8, are gone. The first step expects one texture in use, so the pool must
    // be empty when the test starts.
    const Step steps[] = {
        {5, 'A', 1}, {5, 'B', 2},               // two models in one frame: two textures
        {6, 'A', 2}, {6, 'B', 2},  {6, 'C', 3}, // both reused the next frame; a third model gets a new one
        {7, 'A', 3},                            // B and C were last asked for in frame 6: kept
        {8, 'A', 1},                            // B and C not asked for in frame 7: released
        {8, 'D', 2}, {12, 'E', 1},              // all released after a pause
    };
    std::map<char, Ref<ScriptRenderTexture>> named;
    // A texture given back may come out of the engine's pool again later, but
    // never twice in one frame.
    std::vector<Ref<ScriptRenderTexture>> thisFrame;
    int32_t frame = -1;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::string(1, step.texture) + " in frame " + std::to_string(step.frame));
        if (step.frame != frame)
            thisFrame.clear();
        frame = step.frame;
        Ref<ScriptRenderTexture> texture = MaskTexturePool::Acquire(step.frame);
        ASSERT_FALSE(texture.IsNull());
        for (const Ref<ScriptRenderTexture>& other : thisFrame)
            EXPECT_NE(other.Get(), texture.Get());
        thisFrame.push_back(texture);
        // For a letter already known, emplace leaves the entry as it was, so the iterator leads to
        // the texture handed out earlier. A new letter is not compared with textures of past
        // frames, which the engine may give out again.
        auto [it, isNew] = named.emplace(step.texture, texture);
        if (!isNew)
        {
            EXPECT_EQ(it->second.Get(), texture.Get());
        }
        EXPECT_EQ(MaskTexturePool::get_InUse(), step.inUse);
        EXPECT_EQ(texture->get_width(), 256);
    }
}

// The mask pass drawn with the library's shaders on the recording device.
class MaskPassTest : public DrawingFixture
{
protected:
    // Passes the call on, since the two fixture classes don't derive from each other.
    static Ref<MaskManager> ManagerOf(const Ref<Puppet::PuppetModel>& model)
    {
        return MaskManagerTest::ManagerOf(model);
    }
    // The contexts whose masks the last pass drew, one per non-empty batch, with the instances of each.
    static std::vector<std::pair<ClipContext*, int32_t>> DrawnMasks(const MaskManager& manager)
    {
        std::vector<std::pair<ClipContext*, int32_t>> drawn;
        const Puppet::EngineDrawSettings& masks = *manager.maskSettings;
        // Empty batches are passed over, so a position in the result is not a batch index. The
        // pointers don't own the contexts and are good only while the manager lives.
        for (int32_t i = 0; i < masks.batches->Count(); ++i)
            if (const Puppet::DrawBatch& batch = *masks.batches->At(i); !batch.IsEmpty())
                drawn.emplace_back(batch.maskContext.Get(), batch.instances->Count());
        return drawn;
    }
};

TEST_F(MaskPassTest, EachContextWithBoundsDrawsItsMasksIntoItsCellAndTheTargetIsLeftAsFound)
{
    const std::string root = Puppet::kRootDeformerName;
    // The only user of its mask list and outside its keys, so its context ends up without bounds,
    // cell or drawn masks.
    W::MeshDrawable hidden = Clipped("hidden", {"n"}, 50, 50);
    hidden.keys = OnP({0.5f});
    // An almost transparent mask still draws.
    const W::MeshDrawable faint = Triangle("m", root, 500, 0.005f);
    Ref<Puppet::EnginePuppetModel> model = MakeEngine(OnePart(
        {}, {faint, Triangle("n", root), Clipped("x", {"m", "n"}), Clipped("y", {"n", "m"}, 3, 0), hidden}));
    // The main settings lend the mask settings their textures; without one nothing draws.
    model->SetTexture(0, Texture());
    // Stands in for whatever target the caller had active, so the check after Update can tell that
    // the mask pass put it back.
    Ref<ScriptRenderTexture> before = calvex::New<ScriptRenderTexture>(16, 16, 0, 0);
    ScriptRenderTexture::set_active(before);
    EXPECT_EQ(Raised([&] { model->Update(); }), "<nothing raised>");
    EXPECT_EQ(ScriptRenderTexture::get_active().Get(), before.Get());
    Ref<MaskManager> manager = ManagerOf(model);
    ASSERT_FALSE(manager->maskTexture.IsNull());
    ClipContext& shared = *manager->clipContexts->At(0);
    // One context has bounds, so it gets the whole of channel 0 to itself.
    EXPECT_EQ(MaskManagerTest::CellOf(shared), "0: 0 0 1 1");
    EXPECT_EQ(MaskManagerTest::CellOf(*manager->clipContexts->At(1)), "none");
    // "x" and "y" name the same masks in a different order and share a context, so m and n are
    // drawn once each: two instances, not four.
    EXPECT_EQ(DrawnMasks(*manager), (std::vector<std::pair<ClipContext*, int32_t>>{{&shared, 2}}));
    EXPECT_TRUE(manager->maskSettings->currentClipContext.IsNull());
    // The clipped drawables are drawn with their context.
    model->Draw();
    EXPECT_TRUE(LogsContaining(Puppet::kLogErrorSuffix).empty());
    // The texture is taken out of use before it is destroyed, so that no destroyed target stays
    // active.
    ScriptRenderTexture::set_active(nullptr);
    OrvelEngine::Object::DestroyImmediate(before);
}

TEST_F(MaskPassTest, TwoModelsInOneFrameGetTwoTexturesBothKeptTheNextFrame)
{
    const std::string root = Puppet::kRootDeformerName;
    const W::PuppetData data = OnePart({}, {Triangle("m", root), Clipped("x", {"m"})});
    Ref<Puppet::EnginePuppetModel> models[] = {MakeEngine(data), MakeEngine(data)};
    for (const Ref<Puppet::EnginePuppetModel>& model : models)
        model->SetTexture(0, Texture());
    Ref<ScriptRenderTexture> first[2];
    for (int frame = 0; frame < 2; ++frame)
    {
        // Moves to the next frame before the models update, so both requests of a round fall in
        // the same frame.
        RunFrame();
        for (int i = 0; i < 2; ++i)
        {
            // The models update in the same order each frame. The pool hands its textures out in
            // the order of the requests, which is why each model can expect its own one back.
            models[i]->Update();
            const Ref<ScriptRenderTexture>& texture = ManagerOf(models[i])->maskTexture;
            ASSERT_FALSE(texture.IsNull());
            if (frame == 0)
                first[i] = texture;
            else
                EXPECT_EQ(texture.Get(), first[i].Get()) << i;
        }
        EXPECT_NE(first[0].Get(), first[1].Get());
    }
    // Two after two frames: the second frame reused the textures and added none.
    EXPECT_EQ(MaskTexturePool::get_InUse(), 2);
}

TEST_F(MaskManagerTest, ADeviceWithoutRenderTexturesIsReportedOnceAtTheFirstClippedModel)
{
    // Switched off before any model is made, because support is looked at while a model is being
    // built.
    GetGraphicsCaps().hasRenderTextures = false;
    const std::string root = Puppet::kRootDeformerName;
    const W::PuppetData plain = OnePart({}, {Triangle("m", root)});
    const W::PuppetData clipped = OnePart({}, {Triangle("m", root), Clipped("x", {"m"})});
    // Nothing is clipped here, so the missing support does not matter and is not reported.
    MakeEngine(plain);
    EXPECT_TRUE(LogsContaining(Puppet::kMasksUnsupportedMessage).empty());
    MakeEngine(clipped);
    MakeEngine(clipped);
    // Two clipped models were made, but the second adds no further line.
    EXPECT_EQ(LogsContaining(Puppet::kMasksUnsupportedMessage).size(), 1u);
    EXPECT_FALSE(MaskManager::IsMaskSupported());
}
} // namespace
