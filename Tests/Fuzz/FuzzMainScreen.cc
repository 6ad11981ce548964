// Plays fuzzed operation sequences on the touch game's main screen over a fixed scene: the controller with
// its coin label and bar, panels and speech balloon, the buy, use and message pop-ups, the information
// pop-up with two pictures, a bonus pop-up and the nine items' catalogue (prices 1, 3, ... 17). Each
// operation is an opcode byte and its arguments: coins of any amount, item and information buttons with
// any index, buy, use, close, the bonus operations and the early bonus, ShowInfo with any texts, the buy
// pop-up opened with any price and key, the menu and information states, a scene reference removed, and a
// frame of any delta. Nothing may crash, hang or overrun; a managed raise ends the input. After every
// operation, raised or not, the unlocks hold 0 or 1 only, at most one item was unlocked, and an item
// unlocked by it was paid for: the coins fell by the buy pop-up's price.
#include "Platform/Calvex/Calvex.h"
#include "Platform/ElapsedTime.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptComponentSupport.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/SceneRootList.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/Game/BonusPopup.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/InfoPopup.h"
#include "Scripts/Game/ItemPopup.h"
#include "Scripts/Game/ItemRecord.h"
#include "Scripts/Game/MainGameController.h"
#include "Scripts/Game/TextLabels.h"
#include "Scripts/Game/TouchGameAssembly.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"
#include "Tests/Fuzz/FuzzEngineStart.h"
#include "Tests/Fuzz/FuzzGameStart.h"
#include "Tests/Fuzz/FuzzScreen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
using calvex::Ref;
using FuzzGame::AddScript;
using FuzzGame::Child;
using FuzzGame::MakeManager;
using TouchGame::GameSettings;
using TouchGame::MainGameController;

// Caps the operations played from one input; bytes left after the 256th operation are never read.
constexpr int kMaxOperations = 256;

using FuzzScreen = FixedFuzzScreen<750, 1334>;

// Reads the fuzz bytes front to back and has no failure result: past the end, Byte and Value give
// zero and Text gives an empty text. An operation cut short by the end of the input therefore
// still runs, with zeros for its arguments.
struct Input
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;

    bool More() const { return at < size; }
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    template <class T> T Value()
    {
        T value{};
        // A value that doesn't fit whole stays zero, yet the position still moves past the end, so
        // the leftover bytes are dropped and More turns false. With two bytes left, Value<int32_t>
        // returns 0 and leaves the position two beyond the size. The copy by memcpy allows any
        // alignment.
        if (at + sizeof value <= size)
            std::memcpy(&value, data + at, sizeof value);
        at += sizeof value;
        return value;
    }
    // A short text of the input's bytes, not always valid UTF-8.
    Ref<calvex::String> Text()
    {
        std::string text;
        // The first byte gives a length of 0 to 11, so 25 asks for one character; the text is
        // shorter when the input runs out.
        for (int n = Byte() % 12; n > 0 && More(); --n)
            text.push_back(static_cast<char>(Byte()));
        return calvex::String::FromUtf8(text);
    }
};
Input s_Input;

PlayerPlatformHooks s_Hooks{};
TimeManager* s_Time = nullptr;
DelayedCallManager* s_Calls = nullptr;
// Two times that RunFrame advances by different rules: s_Now goes to the time manager, s_Clock is
// what ClockNow returns. Reset touches neither, so both run on from one input to the next.
double s_Now = 0.0;
double s_Clock = 0.0;
Orvel::GameObject* s_Root = nullptr;

// The scene's references, kept so that each input starts from the whole screen.
struct Scene
{
    Ref<MainGameController> screen;
    Ref<TouchGame::PanelSet> panels;
    Ref<TouchGame::ItemPopup> buy, use, message;
    Ref<TouchGame::InfoPopup> info;
    Ref<TouchGame::BonusPopup> bonus;
    Ref<WidgetKit::UILabel> coinLabel;
    Ref<WidgetKit::UIWidget> coinBar;
    Ref<TouchGame::ItemCatalog> catalog;
    Ref<OrvelEngine::GameObject> bonusButton;
};
Scene s_Scene;

// Passed to StartGameScripting as its clock; the value moves only when RunFrame adds a delta, not
// with real time.
double ClockNow()
{
    return s_Clock;
}

template <class T> Ref<T> Game(Orvel::GameObject& object, const char* className)
{
    return AddScript<T>(object, className, TouchGame::kAssemblyFileName);
}

template <class T> Ref<T> Kit(Orvel::GameObject& object, const char* className)
{
    return AddScript<T>(object, className, WidgetKit::kAssemblyFileName);
}

// The cast is unchecked, so the argument has to be a game object.
Ref<OrvelEngine::GameObject> Managed(Orvel::GameObject* object)
{
    return Ref<OrvelEngine::GameObject>(
        static_cast<OrvelEngine::GameObject*>(GetOrCreateScriptingObject(object)));
}

Ref<WidgetKit::UILabel> Label(const char* name, Orvel::GameObject* parent)
{
    return Kit<WidgetKit::UILabel>(*Child(name, parent), "UILabel");
}

// Makes the object under s_Root, which has to exist first, and leaves it inactive.
Ref<OrvelEngine::GameObject> Hidden(const char* name)
{
    Ref<OrvelEngine::GameObject> object = Managed(Child(name, s_Root));
    object->SetActive(false);
    return object;
}

// Each pop-up gets a widget set and labels of its own, so text written to one doesn't show in
// another. The widget set is created before its members are filled through it, and the pop-up is
// left inactive.
Ref<TouchGame::ItemPopup> Popup(const char* name)
{
    Orvel::GameObject* object = Child(name, s_Root);
    Ref<TouchGame::ItemPopup> popup = Game<TouchGame::ItemPopup>(*object, "ItemPopup");
    popup->widgets = calvex::New<TouchGame::PopupWidgets>();
    popup->widgets->picture = Kit<WidgetKit::UISprite>(*Child("Picture", object), "UISprite");
    popup->widgets->priceLabel = Label("Price", object);
    popup->widgets->descriptionLabel = Label("Description", object);
    popup->widgets->nameLabel = Label("Name", object);
    popup->widgets->messageLabel = Label("Message", object);
    Managed(object)->SetActive(false);
    return popup;
}

// Plays one whole frame: time first, then the behaviours' update, the delayed calls, the late
// update and last the end-of-frame calls. The time has to be set before the updates, or they would
// run with the previous frame's time.
void RunFrame(float delta)
{
    // A NaN or an infinity added here would stay in s_Now for every later frame and input. A
    // finite negative delta is let through and moves s_Now back.
    if (std::isfinite(delta))
        s_Now += delta;
    // The clock never goes back: negative deltas and NaN fail the comparison. One frame adds 3600
    // at most, so a delta of 10000 moves s_Now by 10000 and s_Clock by 3600, and positive infinity
    // moves only s_Clock.
    if (delta > 0.0f)
        s_Clock += std::min(double(delta), 3600.0);
    s_Time->Update();
    s_Time->BeginFrame(s_Now);
    GetBehaviourManager().Update();
    s_Calls->Update(kRunDynamicFrameRate);
    GetLateBehaviourManager().Update();
    s_Calls->Update(kEndOfFrame);
}

bool Initialize()
{
    StartQuietFuzzingWithEngineClasses();
    s_Hooks.makeScreenManager = []() -> ScreenManager* { return new FuzzScreen(); };
    SetPlayerPlatformHooks(&s_Hooks);
    CreateScreenManager();
    RecordingGfxDevice::Options options;
    // The same width and height as FuzzScreen, so that the device and the screen manager agree.
    options.width = 750;
    options.height = 1334;
    SetGfxDevice(new RecordingGfxDevice(options));
    const FuzzGame::GameManagers managers = FuzzGame::StartGameScripting(&ClockNow);
    s_Time = managers.time;
    s_Calls = managers.calls;

    calvex::InvocationScope invocation;
    s_Root = Child("Main", nullptr);
    Orvel::GameObject* holder = Child("Controller", s_Root);
    // The controller's object stays inactive while the scene is built, and is switched on at the
    // end of this function. Its other scene references come from Reset, which runs before the
    // first operation.
    Managed(holder)->SetActive(false);
    Scene& s = s_Scene;
    s.screen = Game<MainGameController>(*holder, "MainGameController");
    s.panels = calvex::New<TouchGame::PanelSet>();
    s.panels->menuPanel = Hidden("Menu");
    s.panels->infoListPanel = Hidden("InfoList");
    s.panels->infoDetailPanel = Hidden("InfoDetail");
    s.panels->bonusReadyPanel = Hidden("BonusReady");
    s.panels->bonusTakenPanel = Hidden("BonusTaken");
    s.panels->fadeOverlay = Hidden("Fade");
    Orvel::GameObject* balloon = Child("Balloon", s_Root);
    s.panels->speechBalloon = Game<TouchGame::SpeechLabel>(*balloon, "SpeechLabel");
    s.panels->speechBalloon->label = Label("Line", balloon);
    s.buy = Popup("Buy");
    s.use = Popup("Use");
    s.message = Popup("Message");
    Orvel::GameObject* info = Child("Info", s_Root);
    s.info = Game<TouchGame::InfoPopup>(*info, "InfoPopup");
    s.info->picture = Kit<WidgetKit::UISprite>(*Child("Picture", info), "UISprite");
    s.info->textLabel = Label("Text", info);
    s.info->pictureCatalog = Game<TouchGame::InfoPictureCatalog>(*info, "InfoPictureCatalog");
    s.info->pictureCatalog->entries = calvex::New<calvex::List<Ref<TouchGame::InfoPictureEntry>>>();
    // Each id is five bytes, within the eleven that Text can produce, so the fuzzer can spell an
    // id that exists as well as ones that don't.
    for (const char* id : {"pic.0", "pic.1"})
    {
        Ref<TouchGame::InfoPictureEntry> entry = calvex::New<TouchGame::InfoPictureEntry>();
        entry->id = calvex::String::FromUtf8(id);
        entry->spriteName = calvex::String::FromUtf8(id);
        s.info->pictureCatalog->entries->Add(entry);
    }
    Orvel::GameObject* bonus = Child("Bonus", s_Root);
    s.bonus = Game<TouchGame::BonusPopup>(*bonus, "BonusPopup");
    Managed(bonus)->SetActive(false);
    s.coinLabel = Label("Coins", s_Root);
    s.coinBar = Kit<WidgetKit::UISprite>(*Child("Bar", s_Root), "UISprite");
    s.bonusButton = Hidden("BonusButton");
    Orvel::GameObject* catalog = Child("Catalog", s_Root);
    s.catalog = Game<TouchGame::ItemCatalog>(*catalog, "ItemCatalog");
    s.catalog->records = calvex::New<calvex::List<Ref<TouchGame::ItemRecord>>>();
    for (int32_t type = 0; type < 9; ++type)
    {
        Ref<TouchGame::ItemRecord> record = calvex::New<TouchGame::ItemRecord>();
        record->type = type;
        // Type 0 costs 1, type 4 costs 9 and type 8 costs 17; the key is taken from the same
        // position of kItemKeys.
        record->priceText = calvex::String::FromUtf8(std::to_string(1 + 2 * type));
        record->key = calvex::String::FromUtf8(TouchGame::kItemKeys[static_cast<size_t>(type)]);
        s.catalog->records->Add(record);
    }
    // These two labels are set once here; neither RemoveReference nor Reset touches them.
    s.screen->periodLabel = Label("Period", s_Root);
    s.screen->timeLabel = Label("Time", s_Root);
    Managed(holder)->SetActive(true);
    return true;
}

// Each input starts from the whole screen, a fresh game and no pop-up open.
void Reset()
{
    calvex::InvocationScope invocation;
    Scene& s = s_Scene;
    // The previous input may have cleared any of these nine fields through RemoveReference.
    // s_Scene keeps its own references, so they can be copied back.
    s.screen->panels = s.panels;
    s.screen->buyPopup = s.buy;
    s.screen->usePopup = s.use;
    s.screen->messagePopup = s.message;
    s.screen->infoPopup = s.info;
    s.screen->coinLabel = s.coinLabel;
    s.screen->coinBar = s.coinBar;
    s.screen->itemCatalog = s.catalog;
    s.screen->bonusButton = s.bonusButton;
    for (const Ref<TouchGame::ItemPopup>& popup : {s.buy, s.use, s.message})
        popup->get_gameObject()->SetActive(false);
    // The input's first two bytes are the starting coins, from -32768 to 32767, so a game can
    // begin below zero. An input shorter than two bytes starts with 0 coins and plays no
    // operation.
    GameSettings::coins = s_Input.Value<int16_t>();
    // The first item starts unlocked and the other eight locked. This is static state, which would
    // otherwise carry over from the last input.
    GameSettings::itemUnlocks = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    GameSettings::inputPaused = false;
}

// Clears one field of the controller until the next Reset. The object itself lives on through
// s_Scene, so operations that call a pop-up directly still reach it.
void RemoveReference(uint8_t which)
{
    Scene& s = s_Scene;
    switch (which % 9)
    {
    case 0:
        s.screen->coinLabel = {};
        break;
    case 1:
        s.screen->coinBar = {};
        break;
    case 2:
        s.screen->buyPopup = {};
        break;
    case 3:
        s.screen->usePopup = {};
        break;
    case 4:
        s.screen->messagePopup = {};
        break;
    case 5:
        s.screen->infoPopup = {};
        break;
    case 6:
        s.screen->itemCatalog = {};
        break;
    case 7:
        s.screen->bonusButton = {};
        break;
    default:
        s.screen->panels = {};
        break;
    }
}

// Both bytes are read for every operation, even where the argument goes unused, so an operation
// takes at least two bytes. Only the remainder of the opcode counts: 2 and 18 both buy.
void Operate()
{
    Scene& s = s_Scene;
    const uint8_t opcode = s_Input.Byte();
    const uint8_t argument = s_Input.Byte();
    switch (opcode % 16)
    {
    case 0:
        s.screen->AddCoins(s_Input.Value<int32_t>());
        break;
    case 1:
        // The signed cast gives -128 to 127, so 255 becomes -1 and indexes fall outside the nine
        // items on both sides.
        s.screen->OnItemButton(static_cast<int8_t>(argument));
        break;
    case 2:
        // Called on the scene's own pop-up, so a purchase can be tried while it is closed or after
        // the controller has lost its reference.
        s.buy->OnBuyWithCoins();
        break;
    case 3:
        s.use->OnUse();
        break;
    case 4:
        s.screen->CloseTopPopup();
        break;
    case 5:
        s.screen->CheckBonus();
        break;
    case 6:
        s.screen->MakeBonusAvailable();
        break;
    case 7:
        s.screen->TakeBonus();
        break;
    case 8:
        s.bonus->OnBuyEarlyBonus();
        break;
    case 9:
        s.screen->ShowInfo(s_Input.Text(), s_Input.Text());
        break;
    case 10:
        // Unlike the item button, the index is kept within 0 to 8.
        s.screen->OnInfoButton(argument % 9);
        break;
    case 11:
        switch (argument % 4)
        {
        case 0:
            s.screen->OpenInfoList();
            break;
        case 1:
            s.screen->InfoBack();
            break;
        case 2:
            s.screen->ToggleMenu();
            break;
        default:
            s.screen->CloseMenu();
            break;
        }
        break;
    case 12:
    {
        // The two locals fix the reading order, price before key; C++ leaves the order of
        // evaluating call arguments open.
        const Ref<calvex::String> price = s_Input.Text();
        const Ref<calvex::String> key = s_Input.Text();
        s.buy->OpenBuy(key, key, key, price, key, static_cast<int8_t>(argument));
        break;
    }
    case 13:
        RemoveReference(argument);
        break;
    case 14:
        // Changes the key alone and leaves the price, so a purchase may pair one item's key with a
        // price opened for another. An argument of 10 picks the second key.
        s.buy->key = calvex::String::FromUtf8(TouchGame::kItemKeys[argument % 9]);
        break;
    default:
        // Any four bytes form the delta, so NaN, infinities and negative values reach RunFrame.
        RunFrame(s_Input.Value<float>());
        break;
    }
}

// Compares the unlocks and coins with copies taken before the operation. With 10 coins and a price
// of 3, a new unlock has to leave 7; leaving 8 aborts, and so does any unlock at a price below 1.
void Check(const std::array<int32_t, 9>& unlocksBefore, int32_t coinsBefore, int32_t price)
{
    int unlocked = 0;
    for (size_t i = 0; i < GameSettings::itemUnlocks.size(); ++i)
    {
        if (GameSettings::itemUnlocks[i] != 0 && GameSettings::itemUnlocks[i] != 1)
            std::abort(); // only a purchase writes an unlock, and it writes 1
        // Only a change to 1 counts, so an item that was already unlocked needs no payment.
        if (unlocksBefore[i] != 1 && GameSettings::itemUnlocks[i] == 1)
            ++unlocked;
    }
    if (unlocked > 1)
        std::abort(); // one purchase, one item
    // The subtraction is done in 64 bits because 32 could overflow, as with 2147483647 coins
    // before and -1 after.
    if (unlocked == 1 && (price < 1 || static_cast<int64_t>(coinsBefore) - GameSettings::coins != price))
        std::abort(); // an item unlocked that was not paid for
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A static local is initialized once, on the first input, so the engine and scene are built
    // before the first Reset and then shared by all inputs.
    static bool initialized = Initialize();
    (void)initialized;
    s_Input = Input{data, size, 0};
    Reset();
    for (int operation = 0; operation < kMaxOperations && s_Input.More(); ++operation)
    {
        const std::array<int32_t, 9> unlocks = GameSettings::itemUnlocks;
        const int32_t coins = GameSettings::coins;
        // Read before the operation, since opening the pop-up again may change the price; a
        // purchase is measured against the price that stood when it began.
        const int32_t price = s_Scene.buy->price;
        bool raised = false;
        try
        {
            // Declared inside the try block, so the scope has already ended when the handler runs.
            calvex::InvocationScope invocation;
            Operate();
        }
        catch (const calvex::ManagedThrow&)
        {
            raised = true; // a raise ends the input, as it ends the game's call
        }
        Check(unlocks, coins, price);
        if (raised)
            break;
    }
    // A zero delta moves neither time, but the updates and delayed calls run once more, also after
    // a raise.
    RunFrame(0.0f);
    calvex::ScriptingFrameSafePoint();
    return 0;
}
