/*
 * Checks the global slots through which modules publish their implementation of an interface: a
 * setter stores a pointer and the matching getter hands it back, or null when nothing is
 * registered. Small fakes serve the interfaces that need one, and CheckSlot drives a getter and
 * setter pair through registering, replacing and unregistering. The slots are state shared by the
 * whole process, so the tests put back null, or the earlier pointer, before the registered locals
 * go out of scope.
 */
#include "Runtime/Interfaces/IAnimation.h"
#include "Runtime/Interfaces/IAnimationStateNetworkProvider.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/IEnlighten.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Interfaces/IPhysics2D.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Interfaces/ITextRendering.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"

#include <gtest/gtest.h>

namespace
{
// The fakes do nothing and return empty values, because the tests compare their addresses and
// never call through them.
struct FakeAudio : IAudio
{
    void SetPause(bool) override {}
};

struct FakeRaycast : IRaycast
{
    bool Raycast(const Ray&, uint32_t, int32_t, RaycastHit*, float) override { return false; }
    Orvel::GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }
};

struct FakePhysics2D : IPhysics2D
{
    void FixedUpdate() override {}
    void DynamicUpdate() override {}
    void* CreateCollision2D(const void*) override { return nullptr; }
    bool GetRayIntersection(const Ray&, int32_t, RaycastHit2D&, float) override { return false; }
    Orvel::GameObject* GetHitGameObject(const RaycastHit2D&) override { return nullptr; }
    int32_t CircleCastBatch(const CircleCast2D*, int32_t, CircleCast2DResult*, int32_t, int32_t) override
    {
        return 0;
    }
};

struct FakeEnlighten : IEnlighten
{
    bool UpdateRendererEmissiveColor(const BaseRenderer&, const ColorRGBAf&) override { return false; }
    bool UpdateRendererAlbedo(int32_t) override { return false; }
    void LoadSceneGIData(int32_t) override {}
    void UpdateGIData(const std::string&) override {}
    void UpdateAllAlbedo() override {}
};

struct FakeTextRendering : TextRendering::ITextRendering
{
    TextRenderingPrivate::TextMeshCacheEntry* GetTextMesh(const uint16_t*, int32_t,
                                                          TextRenderingPrivate::Font*, int32_t, int32_t, bool,
                                                          bool, const ColorRGBA32&, int32_t, float, float,
                                                          float, float, int32_t) override
    {
        return nullptr;
    }
    Vector2f GetTextMeshCursorPosition(const TextRenderingPrivate::TextMeshCacheEntry&, const Rectf&,
                                       int32_t) override
    {
        return Vector2f();
    }
    int32_t GetTextMeshCursorIndex(const TextRenderingPrivate::TextMeshCacheEntry&, const Rectf&,
                                   const Vector2f&) override
    {
        return 0;
    }
    void ClearCache() override {}
    int32_t GetCharacterIndexAtWidth(TextRenderingPrivate::Font&, const uint16_t*, int32_t, int32_t, int32_t,
                                     float) override
    {
        return 0;
    }
};

// Registers two implementations in turn through the setter and checks every step
// through the getter; the slot ends empty, as a module leaves it at shutdown.
template <typename Interface, typename Impl = Interface>
void CheckSlot(Interface* (*get)(), void (*set)(Interface*))
{
    // Stops this slot's check if something is already registered, as the steps below would
    // overwrite that pointer and leave null in its place. ASSERT returns from CheckSlot alone, so
    // the calling test goes on to the next slot.
    ASSERT_EQ(get(), nullptr) << "empty before any module registers";
    // Both objects are alive together, so their addresses differ and a setter that ignored the
    // second call would be noticed. They die with this function, which is why the last call has to
    // store null.
    Impl first, second;
    set(&first);
    EXPECT_EQ(get(), &first);
    set(&second);
    EXPECT_EQ(get(), &second) << "a later registration replaces the earlier one";
    set(nullptr);
    EXPECT_EQ(get(), nullptr) << "null unregisters";
}
} // namespace

TEST(ModuleInterfaces, EverySlotRegistersReplacesAndUnregistersOnItsOwn)
{
    // Each slot is checked with the others left as they are, so a getter that
    // answered a neighbour's pointer would show as a non-null start.
    CheckSlot(&GetIAnimation, &SetIAnimation);
    CheckSlot(&GetIAnimationStateNetworkProvider, &SetIAnimationStateNetworkProvider);
    // Interface is named here because Impl, the second template argument, can't be given without
    // it. The calls without template arguments deduce Interface and instantiate it directly.
    CheckSlot<IAudio, FakeAudio>(&GetIAudio, &SetIAudio);
    {
        // The GI module, once an engine started in this process, keeps its manager
        // registered until the engine's clean-up: held aside while the slot is checked.
        IEnlighten* const live = GetIEnlighten();
        SetIEnlighten(nullptr);
        CheckSlot<IEnlighten, FakeEnlighten>(&GetIEnlighten, &SetIEnlighten);
        // Reached even when the check fails, since a failed ASSERT inside CheckSlot returns here.
        // Without it a running manager would stay unregistered for the tests that follow.
        SetIEnlighten(live);
    }
    CheckSlot(&GetIIMGUI, &SetIIMGUI);
    CheckSlot(&GetIPhysics, &SetIPhysics);
    CheckSlot<IPhysics2D, FakePhysics2D>(&GetIPhysics2D, &SetIPhysics2D);
    CheckSlot<IRaycast, FakeRaycast>(&GetIRaycast, &SetIRaycast);
    CheckSlot<TextRendering::ITextRendering, FakeTextRendering>(&GetITextRendering, &SetITextRendering);
}

TEST(ModuleInterfaces, SlotsDoNotShareStorage)
{
    FakeAudio audio;
    IIMGUI gui;
    SetIAudio(&audio);
    SetIIMGUI(&gui);
    // These two must be null while other slots are filled, which relies on earlier tests having
    // emptied them.
    EXPECT_EQ(GetIAnimation(), nullptr);
    EXPECT_EQ(GetIPhysics(), nullptr);
    EXPECT_EQ(GetIAudio(), &audio);
    EXPECT_EQ(GetIIMGUI(), &gui);
    SetIAudio(nullptr);
    EXPECT_EQ(GetIIMGUI(), &gui);
    SetIIMGUI(nullptr);
}

TEST(ModuleInterfaces, ModulesWithoutImplementationAreAlwaysAbsent)
{
    // A registered neighbour gives the test its point: a getter wired to the audio slot would
    // answer this address instead of null.
    FakeAudio audio;
    SetIAudio(&audio);
    EXPECT_EQ(GetITerrainManager(), nullptr);
    EXPECT_EQ(GetICullingModule(), nullptr);
    EXPECT_EQ(GetIVRDevice(), nullptr);
    EXPECT_EQ(GetIAudioPauseQuery(), nullptr);
    EXPECT_EQ(GetIFrameTimeHook(), nullptr);
    EXPECT_EQ(GetIPostRenderHook(), nullptr);
    SetIAudio(nullptr);
}
