#include "Tests/Scripts/CharacterModel/CharacterInputFixture.h"

#include "Scripts/CharacterModel/Character/ModelDebugFlags.h"
#include "Scripts/CharacterModel/Character/ModelInputUpdater.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Tweens/TweenWave.h"

#include <gtest/gtest.h>

namespace
{
using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::Vector3;
using Puppet::ModelDebugFlags;
using Puppet::ModelInputUpdater;
using Puppet::ModelManager;

// The updater on its own object, feeding one active recording character, with
// a touch effect widget of width 100 on the UI; touch lines logged.
class CharacterPointer : public CharacterInputFixture
{
protected:
    void SetUp() override
    {
        CharacterInputFixture::SetUp();
        ModelDebugFlags::TouchLogEnabled = true;
        character = Character();
        Activate(character);
        effect = Widget("Effect", 0.0f, 0.0f, 100, 100, 1);
    }
    // Added after the event camera, so it runs after it in a frame; its start runs in the next frame.
    void AddUpdater()
    {
        const Ref<GameObject> object = Object("Input");
        updater = AddCharacterScript<ModelInputUpdater>(object, "ModelInputUpdater");
        updater->touchEffect = effect;
    }
    size_t Lines(const char* text) const { return LogsContaining(text).size(); }
    // One frame of the pointer at kit pixels (x, y), as a device gives it: the
    // first finger in its phase (none when -1) and, emulated from it, mouse button 0.
    void Pointer(float x, float y, bool held, int32_t phase)
    {
        SetMouse(x, y, held);
        if (phase < 0)
            Frame();
        else
            Frame({{0, phase, x, y}});
    }

    Ref<RecordingCharacter> character;
    Ref<WidgetKit::UIWidget> effect;
    Ref<ModelInputUpdater> updater;
};

// Press, hold still, move, hold still, release: began once, moved once per
// moving frame, ended once; a tap on the character needs no move.
TEST_F(CharacterPointer, ButtonZeroMakesOneTouchWithMovesOnlyWhenThePointerMoves)
{
    AddUpdater();
    struct Step
    {
        float x, y;
        bool held;
        int32_t phase;
        size_t began, moved, ended;
    };
    const Step steps[] = {
        {10, 20, true, 0, 1, 0, 0},  {10, 20, true, 2, 1, 0, 0},   {10, 20, true, 2, 1, 0, 0},
        {14, 20, true, 1, 1, 1, 0},  {14, 20, true, 2, 1, 1, 0},   {14, 26, true, 1, 1, 2, 0},
        {14, 26, false, 3, 1, 2, 1}, {14, 26, false, -1, 1, 2, 1}, {-30, 5, true, 0, 2, 2, 1},
        {-30, 5, false, 3, 2, 2, 2},
    };
    int frame = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE(frame++);
        Pointer(step.x, step.y, step.held, step.phase);
        EXPECT_EQ(Lines("touch began: "), step.began);
        EXPECT_EQ(Lines("touch moved: "), step.moved);
        EXPECT_EQ(Lines(Puppet::kTouchEndedLine), step.ended);
    }
    EXPECT_EQ(updater->lastMouseX, -1.0f);
    // The first touch moved in both axes; the second is a tap.
    const std::vector<std::string> gestures = TakeGestures();
    ASSERT_EQ(gestures.size(), 1u);
    EXPECT_EQ(gestures[0].rfind("tap ", 0), 0u);
    EXPECT_TRUE(Exceptions().empty());
}

// The effect goes to the press's world point through the kit's event camera
// and its wave tween grows it from 256 to 400 wide while it fades, over 0.3 s.
TEST_F(CharacterPointer, APressMovesTheTouchEffectAndStartsItsWave)
{
    AddUpdater();
    Frame();
    Pointer(40, -60, true, 0);
    const Vector3 expected =
        WidgetKit::UICamera::currentCamera->ScreenToWorldPoint(Vector3{568.0f + 40.0f, 320.0f - 60.0f, 0.0f});
    const Vector3 at = effect->get_transform()->get_position();
    EXPECT_NEAR(at.x, expected.x, 1e-5f);
    EXPECT_NEAR(at.y, expected.y, 1e-5f);
    EXPECT_NEAR(at.z, expected.z, 1e-5f);
    const Ref<WidgetKit::TweenWave> wave = effect->GetComponent<WidgetKit::TweenWave>();
    ASSERT_FALSE(wave.IsNull());
    EXPECT_EQ(wave->from.y, 256.0f);
    EXPECT_EQ(wave->to.y, 400.0f);
    EXPECT_EQ(wave->to.x, 0.0f);
    Pointer(40, -60, false, 3);
    for (int i = 0; i < 12; ++i)
        Frame();
    EXPECT_EQ(effect->GetWidth(), 400);
    EXPECT_TRUE(Exceptions().empty());
}

// The touch camera decides the location method at start: orthographic, the
// screen method; perspective, the ray method and one line; without it the
// default (ray) stays, silently.
TEST_F(CharacterPointer, TheTouchCameraChoosesTheLocationMethod)
{
    struct Case
    {
        const char* name;
        bool orthographic;
        bool screenSpace;
        size_t lines;
    };
    for (const Case& c : {Case{Puppet::kTouchCameraName, true, true, 0},
                          Case{Puppet::kTouchCameraName, false, false, 1}, Case{"Camera", true, false, 0}})
    {
        SCOPED_TRACE(testing::Message() << c.name << c.orthographic);
        ModelManager::instance = calvex::New<ModelManager>();
        m_Camera->get_gameObject()->set_name(calvex::NewString(c.name));
        m_Camera->set_orthographic(c.orthographic);
        const size_t before = Lines(Puppet::kPerspectiveTouchCameraMessage);
        AddUpdater();
        Frame();
        EXPECT_EQ(ModelManager::GetInstance()->IsScreenSpaceTouch(), c.screenSpace);
        EXPECT_EQ(Lines(Puppet::kPerspectiveTouchCameraMessage) - before, c.lines);
        updater->set_enabled(false);
    }
}
} // namespace
