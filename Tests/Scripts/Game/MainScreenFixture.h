/*
 * Builds the game's main screen in code, without a scene file, and gives its tests a controlled
 * clock, text table and preferences store. SetUp opens a store in a temporary folder, fixes the
 * time, resets the static game settings, fills the texts and then calls Build, which wires the
 * controller while its object is inactive and activates it last. Tests then reach the controller
 * and its widgets through the screen member. TearDown undoes this in an order that matters,
 * because destroying the controller writes to the store.
 */
#pragma once

#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Scripts/Game/GameTestSupport.h"
#include "Tests/Scripts/WidgetKit/TweenFixture.h"

#include "Platform/Calvex/DateTime.h"
#include "Platform/Services/UserDefaults.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Scripts/EngineAPI/Audio/AudioClip.h"
#include "Scripts/EngineAPI/Audio/AudioSource.h"
#include "Scripts/EngineAPI/Platform/PlayerPrefs.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/Game/BonusPopup.h"
#include "Scripts/Game/GameSettings.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/InfoPopup.h"
#include "Scripts/Game/ItemPopup.h"
#include "Scripts/Game/ItemRecord.h"
#include "Scripts/Game/MainGameController.h"
#include "Scripts/Game/PopupBase.h"
#include "Scripts/Game/TextLabels.h"
#include "Scripts/Game/TextTable.h"
#include "Scripts/Game/TextTableAsset.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <climits>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace MainScreenTesting
{
using calvex::Ref;
using OrvelEngine::GameObject;
using TouchGame::GameSettings;
using TouchGame::MainGameController;

inline Ref<calvex::String> Text(const char* text)
{
    return calvex::String::FromUtf8(text);
}

// Gives an empty string for a label whose text is null, so a test can compare without first asking
// whether a text was ever set.
inline std::string Shown(const Ref<WidgetKit::UILabel>& label)
{
    return label->GetText().IsNull() ? std::string() : label->GetText()->ToUtf8();
}

// The local clock of a test: UTC, at the instant set.
inline int64_t s_WallClock = 0;
// The hook SetUp installs: the time stands still until a test calls SetLocalTime, so results do
// not depend on when the tests run.
inline int64_t TestWallClock()
{
    return s_WallClock;
}
// Sets the clock to microseconds since 1970: the difference is in ticks of 100 ns, and dividing by
// 10 turns one second, 10,000,000 ticks, into 1,000,000.
inline void SetLocalTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                         int32_t second)
{
    s_WallClock =
        (calvex::DateTime::Make(year, month, day, hour, minute, second, calvex::DateTimeKind::Utc).ticks -
         calvex::DateTime::Make(1970, 1, 1, 0, 0, 0, calvex::DateTimeKind::Utc).ticks) /
        10;
}

// The main screen in process: the controller with its labels, bar, panels and the three item pop-ups,
// the bonus and information pop-ups, a catalogue of the nine items (prices 3, 5, ..., item 8 unsold),
// the text table of a few keys, and a store of its own.
class MainScreen : public TweenFixture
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
        // A writable array and not a pointer to a literal, because mkdtemp replaces the six X
        // characters in place.
        char pattern[] = "/tmp/orvel-main-screen-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        // The store is open before Build runs the controller's start-up, so whatever that reads or
        // writes lands in this test's own folder.
        UserDefaultsOpenStore((m_Folder + "/PlayerPrefs").c_str());
        // tzset makes the C library take up the changed variable. With the zone at UTC, the
        // instants SetLocalTime computes as UTC read the same as local time.
        setenv("TZ", "UTC", 1);
        tzset();
        m_PreviousClock = calvex::SetWallClockHook(&TestWallClock);
        SetLocalTime(2025, 6, 20, 10, 0, 0);
        // These settings are static and survive from one test to the next, so each is put back to
        // a known value here. Of the nine items only item 0 starts unlocked.
        GameSettings::coins = 0;
        GameSettings::itemUnlocks = {1, 0, 0, 0, 0, 0, 0, 0, 0};
        GameSettings::selectedVariant = 0;
        GameSettings::seVolume = 1.0f;
        GameSettings::inputPaused = false;
        GameSettings::resumeTime = 0.0f;
        GameSettings::bonusReactionPending = false;
        GameSettings::lastBonusTime = calvex::DateTime::MinValue();
        GameSettings::language = 10;
        MakeTexts();
        Object("Camera")->AddComponent<OrvelEngine::Camera>();
        Build();
    }
    void TearDown() override
    {
        // The root goes first, while the store is still open and the test clock still set, because
        // the controller saves as it is destroyed. The existence test covers a root that is
        // already gone or was never made.
        if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(root.Get())))
            OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(root.Get()));
        calvex::SetWallClockHook(m_PreviousClock);
        unsetenv("TZ");
        tzset();
        GameSettings::inputPaused = false;
        DestroyPersistentGameObjects();
        UserDefaultsCloseStore();
        // The folder is removed after the store in it has been closed.
        std::filesystem::remove_all(m_Folder);
        TweenFixture::TearDown();
    }

    // Fills the table with "text of " plus the key, so an expected text can be worked out from its
    // key: "info.0" shows as "text of info.0". The three languages get the same text, which keeps
    // the tests independent of the language setting.
    void MakeTexts()
    {
        ScopedLogCapture log; // no table among the resources here
        Ref<TouchGame::TextTableAsset> table = calvex::New<TouchGame::TextTableAsset>();
        table->entries = calvex::New<calvex::List<Ref<TouchGame::TextTableEntry>>>();
        for (const char* key :
             {TouchGame::kNotEnoughCoinsKey, TouchGame::kPurchaseDoneKey, TouchGame::kDefaultInfoKey,
              "info.0", "item.name.1", TouchGame::kBonusLineKeys[0], TouchGame::kBonusLineKeys[1]})
        {
            Ref<TouchGame::TextTableEntry> entry = calvex::New<TouchGame::TextTableEntry>();
            entry->key = Text(key);
            entry->chineseText = entry->englishText = entry->japaneseText =
                Text((std::string("text of ") + key).c_str());
            table->entries->Add(entry);
        }
        TouchGame::TextTable::GetInstance()->asset = table;
    }

    Ref<WidgetKit::UILabel> Label(const char* name, const Ref<GameObject>& parent)
    {
        return AddKit<WidgetKit::UILabel>(Object(name, parent), "UILabel");
    }
    // Panels start hidden, so a test that finds one active knows that the code under test showed
    // it.
    Ref<GameObject> Panel(const char* name)
    {
        Ref<GameObject> panel = Object(name, root);
        panel->SetActive(false);
        return panel;
    }
    // Builds a pop-up with its widgets and hides it once they are in place. The widgets are
    // children of the pop-up's object, so they show and hide with it.
    Ref<TouchGame::ItemPopup> Popup(const char* name)
    {
        Ref<GameObject> object = Object(name, root);
        Ref<TouchGame::ItemPopup> popup = object->AddComponent<TouchGame::ItemPopup>();
        popup->widgets = calvex::New<TouchGame::PopupWidgets>();
        popup->widgets->picture = AddKit<WidgetKit::UISprite>(Object("Picture", object), "UISprite");
        popup->widgets->priceLabel = Label("Price", object);
        popup->widgets->descriptionLabel = Label("Description", object);
        popup->widgets->nameLabel = Label("Name", object);
        popup->widgets->messageLabel = Label("Message", object);
        popup->okButton = Object("Ok", object);
        object->SetActive(false);
        return popup;
    }
    // Makes an engine clip without sound data. The native object gets its instance ID before the
    // script object that wraps it is requested.
    Ref<OrvelEngine::AudioClip> Clip()
    {
        auto* native = static_cast<::AudioClip*>(
            ::Object::Produce(::AudioClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        ::Object::RegisterWithNewInstanceID(native);
        return Ref<OrvelEngine::AudioClip>(
            static_cast<OrvelEngine::AudioClip*>(GetOrCreateScriptingObject(native)));
    }

    void Build()
    {
        root = Object("Main");
        Ref<GameObject> holder = Object("Controller", root);
        // Inactive while the fields are filled: the controller's enabling code runs at the
        // SetActive(true) near the end, when panels, labels and catalogue exist. Adding it to an
        // active object would start it with null fields.
        holder->SetActive(false);
        screen = holder->AddComponent<MainGameController>();
        screen->panels = calvex::New<TouchGame::PanelSet>();
        Ref<TouchGame::PanelSet> p = screen->panels;
        p->menuPanel = Panel("Menu");
        p->pausingPanel = Panel("Pausing");
        p->infoListPanel = Panel("InfoList");
        p->bonusReadyPanel = Panel("BonusReady");
        p->infoDetailPanel = Panel("InfoDetail");
        p->bonusTakenPanel = Panel("BonusTaken");
        p->fadeOverlay = Panel("Fade");
        // The fade needs a sprite on the overlay itself to work on.
        AddKit<WidgetKit::UISprite>(p->fadeOverlay, "UISprite");
        Ref<GameObject> balloon = Panel("Balloon");
        p->speechBalloon = balloon->AddComponent<TouchGame::SpeechLabel>();
        p->speechBalloon->label = Label("Line", balloon);
        screen->buyPopup = Popup("Buy");
        screen->usePopup = Popup("Use");
        screen->messagePopup = Popup("Message");
        Ref<GameObject> marker = Panel("NotReady");
        // The marker is held as an audio source, so tests show and hide it through the component's
        // game object.
        screen->bonusNotReadyMarker = marker->AddComponent<OrvelEngine::AudioSource>();
        screen->bonusTakenMarker = Panel("TakenMarker");
        screen->bonusButton = Panel("BonusButton");
        Ref<GameObject> info = Object("Info", root);
        screen->infoPopup = info->AddComponent<TouchGame::InfoPopup>();
        screen->infoPopup->picture = AddKit<WidgetKit::UISprite>(Object("Picture", info), "UISprite");
        screen->infoPopup->textLabel = Label("Text", info);
        screen->infoPopup->pictureCatalog = info->AddComponent<TouchGame::InfoPictureCatalog>();
        screen->infoPopup->pictureCatalog->entries =
            calvex::New<calvex::List<Ref<TouchGame::InfoPictureEntry>>>();
        for (const char* id : {"pic.0", "pic.1"})
        {
            Ref<TouchGame::InfoPictureEntry> entry = calvex::New<TouchGame::InfoPictureEntry>();
            entry->id = Text(id);
            entry->spriteName = Text((std::string("sprite of ") + id).c_str());
            screen->infoPopup->pictureCatalog->entries->Add(entry);
        }
        screen->coinLabel = Label("Coins", root);
        screen->periodLabel = Label("Period", root);
        screen->timeLabel = Label("Time", root);
        screen->coinBar = AddKit<WidgetKit::UISprite>(Object("CoinBar", root), "UISprite");
        // Has to be set before the controller starts, because the width found then is the one the
        // bar returns to after a pulse.
        screen->coinBar->SetWidth(200);
        Ref<GameObject> catalog = Object("Catalog", root);
        screen->itemCatalog = catalog->AddComponent<TouchGame::ItemCatalog>();
        screen->itemCatalog->records = calvex::New<calvex::List<Ref<TouchGame::ItemRecord>>>();
        // Records are added in order of type, so the position in the list equals the type. The
        // price text is 1 + 2 × type: "1" for item 0, "3" for item 1, "17" for item 8.
        for (int32_t type = 0; type < 9; ++type)
        {
            Ref<TouchGame::ItemRecord> record = calvex::New<TouchGame::ItemRecord>();
            record->type = type;
            record->spriteName = Text(("item_" + std::to_string(type)).c_str());
            record->priceText = Text(std::to_string(1 + 2 * type).c_str());
            record->description = Text(("about " + std::to_string(type)).c_str());
            record->key = Text(TouchGame::kItemKeys[static_cast<size_t>(type)]);
            screen->itemCatalog->records->Add(record);
        }
        holder->SetActive(true);
        Frame(0.02); // Start
    }

    Ref<GameObject> Of(const Ref<TouchGame::ItemPopup>& popup) { return popup->get_gameObject(); }
    // Reads what was saved, not the running balance; -1 stands for a key that was never stored,
    // which keeps it apart from a saved 0.
    int32_t StoredCoins() { return OrvelEngine::PlayerPrefs::GetInt(Text(TouchGame::kCoinsKey), -1); }

    Ref<GameObject> root;
    Ref<MainGameController> screen;

private:
    std::string m_Folder;
    // The hook that was in place before this test, put back by TearDown.
    calvex::WallClockHook m_PreviousClock = nullptr;
};

} // namespace MainScreenTesting
