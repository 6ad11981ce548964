/*
 * Joins the real character model to the game's main screen and checks the path from a coin to a
 * spoken line. AddCoinsWithReaction picks a motion group by season and starts it on the current
 * character; the motion's line is then raised through the static speech event, which the screen
 * listens to and shows in its balloon. The character has to be the current one, and the screen has
 * to be active, before a reaction is asked for.
 */
#include "Tests/Scripts/CharacterModel/CharacterFixture.h"
#include "Tests/Scripts/Game/GameTestSupport.h"

#include "Scripts/CharacterModel/Character/CharacterModel.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/MainGameController.h"
#include "Scripts/Game/TextLabels.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

#include <string>

namespace
{
using calvex::Ref;
using TouchGame::GameSettings;
using TouchGame::MainGameController;

// The main screen over a started character: a coin's reaction plays the season's group at priority 3, and
// the motion's line reaches the speech balloon through the character's speech event.
class MainScreenReaction : public CharacterFixture
{
protected:
    static void SetUpTestSuite()
    {
        CharacterFixture::SetUpTestSuite();
        LoadTouchGameAssembly();
    }
    void SetUp() override
    {
        CharacterFixture::SetUp();
        OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", WidgetKit::kAssemblyFileName,
                        Puppet::kAssemblyFileName, TouchGame::kAssemblyFileName});
    }
    void TearDown() override
    {
        // Both are static, so the reference would otherwise outlive the character that the base
        // destroys next, and the season would leak into later tests.
        GameSettings::currentCharacter = Ref<OrvelEngine::Component>();
        GameSettings::season = -1;
        CharacterFixture::TearDown();
    }
    // Attaches a script the way the engine does, through a script asset that names class,
    // namespace and assembly, and returns the created instance. The cast is not checked, so
    // className must name T.
    template <class T> Ref<T> Add(Orvel::GameObject& object, const char* className)
    {
        auto* script = static_cast<MonoScript*>(Object::RegisterWithNewInstanceID(
            ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
        script->Init("", className, TouchGame::kManagedNamespace, TouchGame::kAssemblyFileName, false);
        script->AfterLoad(4);
        return Ref<T>(static_cast<T*>(AddScript(object, script)->GetInstance()));
    }
};

TEST_F(MainScreenReaction, ACoinsReactionPlaysTheSeasonsGroupAndItsLineFillsTheBalloon)
{
    // The lines are stored under SUMMER and AUTUMN, the part of each sound's name after the
    // underscore. The winter motion has no sound and therefore no line.
    AddCharacter({{"springSummer", "summer.mtn", "sounds/voice0_SUMMER.wav"},
                  {"autumn", "autumn.mtn", "sounds/voice1_AUTUMN.wav"},
                  {"winter", "winter.mtn", ""}});
    services->texts->Set(S("SUMMER"), S("Sunny!"));
    services->texts->Set(S("AUTUMN"), S("Leaves!"));
    Ref<Puppet::CharacterModelComponent> character = MakeCharacter(5);
    GameSettings::currentCharacter = Ref<OrvelEngine::Component>(character.Get());
    Puppet::CharacterModel& model = *character->GetModel();

    Orvel::GameObject* screenObject = MakeObject("Screen");
    // Kept inactive until the panels are set, so the screen is complete when activation makes it
    // listen to speech.
    screenObject->SetActive(false);
    Ref<MainGameController> screen = Add<MainGameController>(*screenObject, "MainGameController");
    screen->panels = calvex::New<TouchGame::PanelSet>();
    Orvel::GameObject* balloonObject = MakeObject("Balloon");
    screen->panels->speechBalloon = Add<TouchGame::SpeechLabel>(*balloonObject, "SpeechLabel");
    screenObject->SetActive(true);
    // Drops whatever was said during set-up, so the first case sees its own line alone.
    TakeSpeech();

    struct Case
    {
        int32_t season;
        const char* line; // null: a motion without a line
    };
    // Season -1, the unset value, falls back to the same group as season 1.
    const Case cases[] = {{1, "Sunny!"}, {2, "Leaves!"}, {3, nullptr}, {-1, "Sunny!"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.season);
        GameSettings::season = c.season;
        // Ends the previous case's motion, so the forced priority read below belongs to the
        // reaction just started.
        model.StopAllMotions();
        screen->AddCoinsWithReaction(1);
        EXPECT_EQ(model.GetMainMotionManager()->GetCurrentPriority(),
                  Puppet::CharacterModel::kPriorityForced);
        const std::vector<std::string> lines = TakeSpeech();
        EXPECT_EQ(lines, c.line == nullptr ? std::vector<std::string>{} : std::vector<std::string>{c.line});
        if (c.line != nullptr)
        {
            EXPECT_TRUE(screen->panels->speechBalloon->get_gameObject()->get_activeSelf());
        }
    }
    // The empty line at a motion's end hides the balloon.
    Puppet::CharacterModel::speechEvent(S(""));
    EXPECT_FALSE(screen->panels->speechBalloon->get_gameObject()->get_activeSelf());
}
} // namespace
