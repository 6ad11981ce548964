/*
 * Tests of managed style states, which reach a native record through m_Ptr, and of the defaults of
 * the GUI settings. A state made with New owns its record and frees it in Finalize; one made by
 * FromStyle or FromStyleWhileLoading points into a record that belongs to someone else and must
 * leave it alive. The background is stored as an instance id and looked up among the objects in
 * memory. The state tests need a texture, so their fixture installs a recording graphics device
 * first; the settings test does without.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Mono/GUIStyleRecord.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Scripts/EngineAPI/GUI/GUISettings.h"
#include "Scripts/EngineAPI/GUI/GUIStyle.h"
#include "Scripts/EngineAPI/GUI/GUIStyleState.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"

#include <array>

namespace
{
using calvex::New;
using calvex::Ref;
using OrvelEngine::GUISettings;
using OrvelEngine::GUIStyleState;

// Style states over a record holding a texture that is in memory.
class GUIStyleStateHandles : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        // Remembered so TearDown can put it back; other tests share the current device.
        m_Previous = PeekGfxDevice();
        m_Device = OrvelNew<RecordingGfxDevice>(kMemGfxDevice, RecordingGfxDevice::Options{});
        SetGfxDevice(m_Device);
        m_Texture = CreateTexture2DObject();
    }
    void TearDown() override
    {
        // The texture goes while the device it was created under is still current, and the device
        // is deleted only once it is no longer the current one.
        DestroyObjectInstance(m_Texture);
        SetGfxDevice(m_Previous);
        OrvelDelete(m_Device, kMemGfxDevice);
        ScriptFixture::TearDown();
    }

    ::Texture2D* m_Texture = nullptr;

private:
    GfxDevice* m_Previous = nullptr;
    RecordingGfxDevice* m_Device = nullptr;
};

TEST_F(GUIStyleStateHandles, AnOwnedStateStartsBlackWithoutBackgroundAndIsFreedOnce)
{
    const Ref<GUIStyleState> state = New<GUIStyleState>();
    ASSERT_NE(state->m_Ptr, nullptr);
    // Compares the whole record, background included, with a default one.
    EXPECT_EQ(*state->m_Ptr, ::GUIStyleState{});
    EXPECT_EQ(state->m_Ptr->m_TextColor, ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
    state->set_textColor(OrvelEngine::Color{0.25f, 0.5f, 0.75f, 1.0f});
    EXPECT_EQ(state->m_Ptr->m_TextColor, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f));

    // Finalize frees the record and clears the pointer. The second call therefore finds nothing to
    // free, and a later write raises instead of touching freed memory.
    state->Finalize();
    EXPECT_EQ(state->m_Ptr, nullptr);
    EXPECT_EQ(Raised([&] { state->Finalize(); }), "<nothing raised>");
    EXPECT_EQ(Raised(
                  [&] {
                      state->set_textColor(OrvelEngine::Color{1.0f, 1.0f, 1.0f, 1.0f});
                  }),
              "System.NullReferenceException: GetRef");
}

TEST_F(GUIStyleStateHandles, AStateOverAStyleReadsItsBackgroundWritesThroughAndFreesNothing)
{
    ::GUIStyle record;
    // The record is a local variable, so a state that wrongly freed it would hand stack memory to
    // the allocator.
    record.m_States[::GUIStyle::kHover].m_Background.instanceID = m_Texture->GetInstanceID();
    // Has a record of its own. It is passed as the style behind the states, although they point
    // into `record`.
    const Ref<calvex::MObject> style = New<OrvelEngine::GUIStyle>();
    // Created up front, so there is a managed object whose address both lookups must return.
    const calvex::MObject* managedTexture = GetOrCreateScriptingObject(m_Texture);
    ASSERT_NE(managedTexture, nullptr);

    // Both lookups find a texture already in memory; a state without one reads null.
    for (const bool whileLoading : {false, true})
    {
        const Ref<GUIStyleState> hover =
            whileLoading ? GUIStyleState::FromStyleWhileLoading(style, &record.m_States[::GUIStyle::kHover])
                         : GUIStyleState::FromStyle(style, &record.m_States[::GUIStyle::kHover]);
        EXPECT_EQ(static_cast<const calvex::MObject*>(hover->m_Background.Get()), managedTexture)
            << whileLoading;
        const Ref<GUIStyleState> normal =
            whileLoading ? GUIStyleState::FromStyleWhileLoading(style, &record.m_States[::GUIStyle::kNormal])
                         : GUIStyleState::FromStyle(style, &record.m_States[::GUIStyle::kNormal]);
        EXPECT_TRUE(normal->m_Background.IsNull()) << whileLoading;
        hover->set_textColor(OrvelEngine::Color{1.0f, 0.0f, 0.0f, 1.0f});
        // Ends the hover state by hand in both rounds; the second round then writes the same
        // record again, which must still be there.
        hover->Finalize();
    }
    // The normal states were not finalized by hand, so the collector may reach them here, while
    // `record` is still in scope.
    calvex::CollectGarbage();
    EXPECT_EQ(record.m_States[::GUIStyle::kHover].m_TextColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f))
        << "the state wrote the style's record and left it alive";
}

TEST_F(GUIStyleStateHandles, ABackgroundThatIsNoLongerInMemoryReadsNull)
{
    ::GUIStyleState record;
    record.m_Background.instanceID = m_Texture->GetInstanceID();
    // The record keeps the id of the destroyed texture, which now leads to nothing.
    DestroyObjectInstance(m_Texture);
    // TearDown destroys whatever m_Texture points to, so it needs a live texture in place of the
    // one just destroyed.
    m_Texture = CreateTexture2DObject();
    const Ref<calvex::MObject> style = New<OrvelEngine::GUIStyle>();
    EXPECT_TRUE(GUIStyleState::FromStyleWhileLoading(style, &record)->m_Background.IsNull());
    EXPECT_TRUE(GUIStyleState::FromStyle(style, &record)->m_Background.IsNull());
}

using GUISettingsRecords = ScriptFixture;

TEST_F(GUISettingsRecords, ANegativeFlashSpeedDefersToTheRuntime)
{
    const Ref<GUISettings> settings = New<GUISettings>();
    EXPECT_TRUE(settings->m_DoubleClickSelectsWord);
    EXPECT_TRUE(settings->m_TripleClickSelectsLine);
    const OrvelEngine::Color cursor = settings->get_cursorColor();
    const OrvelEngine::Color selection = settings->get_selectionColor();
    EXPECT_EQ((std::array{cursor.r, cursor.g, cursor.b, cursor.a}), (std::array{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ((std::array{selection.r, selection.g, selection.b, selection.a}),
              (std::array{0.5f, 0.5f, 1.0f, 1.0f}));

    struct Case
    {
        float stored;
        float read;
    };
    // Any value below zero reads as 2, shown by -1 and -0.5. Zero is a real setting and stays 0,
    // and 3.5 is passed on unchanged.
    for (const Case& c : {Case{-1.0f, 2.0f}, Case{-0.5f, 2.0f}, Case{0.0f, 0.0f}, Case{3.5f, 3.5f}})
    {
        settings->m_CursorFlashSpeed = c.stored;
        EXPECT_EQ(settings->get_cursorFlashSpeed(), c.read) << c.stored;
    }
}
} // namespace
