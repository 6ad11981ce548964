/*
 * Runs the game's small components on kit widgets and checks what they leave in the sprite, the
 * label or the screen manager. The fixture loads the game's assembly once for the suite and opens
 * it with the kit's for each test, before script components are enabled. Most tests advance the
 * components by whole frames of a given length, while the fill driver's cases call its update
 * directly to see one change at a time. The resolution test swaps the global screen manager for a
 * recording one and puts a normal one back at the end.
 */
#include "Tests/Scripts/Game/GameTestSupport.h"
#include "Tests/Scripts/WidgetKit/TweenFixture.h"

#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/ResolutionSetter.h"
#include "Scripts/Game/SpriteFillDriver.h"
#include "Scripts/Game/SpriteFrameAnimation.h"
#include "Scripts/Game/TextLabels.h"
#include "Scripts/Game/TouchGameAssembly.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"

#include <string>
#include <vector>

namespace
{
using calvex::Ref;

// The game's components on kit widgets, on frames of game time.
class GameComponents : public TweenFixture
{
protected:
    static void SetUpTestSuite()
    {
        TweenFixture::SetUpTestSuite();
        LoadTouchGameAssembly();
    }
    void SetUp() override
    {
        TweenFixture::SetUp();
        OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", WidgetKit::kAssemblyFileName,
                        TouchGame::kAssemblyFileName});
        EnableScriptComponents();
    }
    void TearDown() override
    {
        DestroyPersistentGameObjects();
        TweenFixture::TearDown();
    }
};

TEST_F(GameComponents, TheSparkleShowsItsSevenFramesOnTheirStepsAndSpendsOneFrameWrapping)
{
    Ref<OrvelEngine::GameObject> object = Object("Sparkle");
    Ref<WidgetKit::UISprite> sprite = AddKit<WidgetKit::UISprite>(object, "UISprite");
    Ref<TouchGame::SpriteFrameAnimation> sparkle = object->AddComponent<TouchGame::SpriteFrameAnimation>();
    // The interval is shorter than the 0.1 s frames used below, so a step is due on each frame.
    sparkle->interval = 0.05f;
    Frame(0.1);
    EXPECT_FALSE(sprite->get_enabled()) << "hidden until it plays";
    sparkle->playing = true;
    // Every 0.1 s frame is due at an interval of 0.05 s: the names follow frame by frame, but for the
    // due frame spent going back to the first.
    std::vector<std::string> shown;
    for (int i = 0; i < 10; ++i)
    {
        Frame(0.1);
        // A sprite with no name yet is recorded as an empty text, so the comparison shows it as a
        // wrong entry and no null is read.
        shown.push_back(sprite->GetSpriteName().IsNull() ? "" : sprite->GetSpriteName()->ToUtf8());
    }
    EXPECT_TRUE(sprite->get_enabled());
    // Seven frames show 0 to 6, the eighth goes back to the first while the sprite still shows
    // sparkle_6, and the last two show 0 and 1.
    const std::vector<std::string> expected = {"sparkle_0", "sparkle_1", "sparkle_2", "sparkle_3",
                                               "sparkle_4", "sparkle_5", "sparkle_6", "sparkle_6",
                                               "sparkle_0", "sparkle_1"};
    EXPECT_EQ(shown, expected);
    sparkle->playing = false;
    Frame(0.1);
    EXPECT_FALSE(sprite->get_enabled()) << "stopping hides it at once";
    // The field holds the frame to show next: sparkle_1 was the last one shown, so it stands at 2.
    EXPECT_EQ(sparkle->frame, 2) << "and keeps its place";
}

TEST_F(GameComponents, ASpeechLineEmptiesTheLabelWhenEmptyOrNull)
{
    Ref<OrvelEngine::GameObject> object = Object("Speech");
    Ref<WidgetKit::UILabel> label = AddKit<WidgetKit::UILabel>(object, "UILabel");
    Ref<TouchGame::SpeechLabel> speech = object->AddComponent<TouchGame::SpeechLabel>();
    speech->label = label;
    const char* lines[] = {"Hello!", "", nullptr};
    for (const char* line : lines)
    {
        speech->SetText(line == nullptr ? Ref<calvex::String>() : calvex::String::FromUtf8(line));
        // A null label text would read as "null" here and fail, so a null line has to leave an
        // empty text and not a null one.
        EXPECT_EQ(label->GetText().IsNull() ? "null" : label->GetText()->ToUtf8(),
                  line == nullptr ? "" : line);
    }
}
// A clip animating `fill` drives the sprite: the amount is clamped, and an unchanged value leaves the
// sprite unmarked; an object without a kit sprite faults each frame.
TEST_F(GameComponents, TheFillDriverClampsIntoTheSpriteAndMarksItOnlyWhenTheAmountChanges)
{
    Ref<OrvelEngine::GameObject> object = Object("BonusFill");
    Ref<WidgetKit::UISprite> sprite = AddKit<WidgetKit::UISprite>(object, "UISprite");
    Ref<TouchGame::SpriteFillDriver> driver = object->AddComponent<TouchGame::SpriteFillDriver>();
    EXPECT_EQ(driver->fill, 1.0f);
    struct Case
    {
        float fill, shown;
        bool marked;
    };
    // The cases share one sprite, so the order matters: each is compared with the amount left by
    // the one before. 1.5 clamps to 1 and marks the sprite because it held 0.75; the next 1.5 and
    // the 1.0 both come to 1 again and leave it unmarked.
    const Case cases[] = {{0.75f, 0.75f, true}, {0.75f, 0.75f, false}, {1.5f, 1.0f, true},
                          {1.5f, 1.0f, false},  {1.0f, 1.0f, false},   {-2.0f, 0.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fill);
        driver->fill = c.fill;
        // Cleared before each update, so the flag read below can only come from this one.
        sprite->changed = false;
        driver->Update();
        EXPECT_EQ(sprite->GetFillAmount(), c.shown);
        EXPECT_EQ(sprite->changed, c.marked);
    }

    Ref<OrvelEngine::GameObject> bare = Object("NoSprite");
    bare->AddComponent<TouchGame::SpriteFillDriver>();
    ScopedLogCapture log;
    Frame(0.1);
    Frame(0.1);
    // Exceptions and errors are added together, so the count holds whichever of the two types a
    // fault is logged as: two frames, two faults.
    EXPECT_EQ(log.Messages(kLogTypeException).size() + log.Messages(kLogTypeError).size(), 2u)
        << "a null reference each frame";
}
// Records the resolution requests that reach the screen manager.
class RecordingScreen : public ScreenManager
{
public:
    // Only records the request; the size this screen reports stays 0 by 0.
    void SetResolution(int32_t width, int32_t height, int32_t fullScreen, int32_t refreshRate) override
    {
        requests.push_back({width, height, fullScreen, refreshRate});
    }
    bool IsFullScreen() const override { return false; }
    int32_t GetWidth() const override { return 0; }
    int32_t GetHeight() const override { return 0; }

    struct Request
    {
        int32_t width, height, fullScreen, refreshRate;
        // Lets the whole list of requests be compared with the expected one in a single check.
        bool operator==(const Request&) const = default;
    };
    std::vector<Request> requests;
};

// The scene asks once, when the setter starts, for the portrait design size full screen, leaving the
// refresh rate to the platform; later frames ask nothing more.
TEST_F(GameComponents, TheResolutionSetterAsksOnceAtStartForThePortraitSizeFullScreen)
{
    const PlayerPlatformHooks* saved = GetPlayerPlatformHooks();
    // The other hooks stay null; only the making of the screen manager is replaced.
    PlayerPlatformHooks hooks{};
    hooks.makeScreenManager = []() -> ScreenManager* { return new RecordingScreen; };
    SetPlayerPlatformHooks(&hooks);
    // The hook is used when a manager is created, so the present one has to go and a new one be
    // made for the recording class to take its place.
    DestroyScreenManager(); // the kit scene's, put back at the end
    CreateScreenManager();
    // The cast holds because the manager was just made by the hook above, which returns this
    // class.
    auto* screen = static_cast<RecordingScreen*>(GetScreenManagerPtr());
    ASSERT_NE(screen, nullptr);

    Object("Resolution")->AddComponent<TouchGame::ResolutionSetter>();
    EXPECT_TRUE(screen->requests.empty()) << "nothing before Start";
    Frame(0.1);
    Frame(0.1);
    Frame(0.1);
    const std::vector<RecordingScreen::Request> expected = {{750, 1334, 1, 0}};
    EXPECT_EQ(screen->requests, expected);

    // The recording manager goes first, then the saved hooks return, so that the manager created
    // last is made through them.
    DestroyScreenManager();
    SetPlayerPlatformHooks(saved);
    CreateScreenManager();
}
} // namespace
