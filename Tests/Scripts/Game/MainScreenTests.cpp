/*
 * Exercises the main screen that the fixture builds: coins, item pop-ups, purchases, the timed
 * bonus, information pages, the clock, speech, saving and the handing back of input. Tests call
 * the controller's or a pop-up's methods directly, as a button would, and then read the results
 * from the static game settings, the labels and the active flags of the panels. Many are tables of
 * cases run in a loop on one screen, so each round first restores the state that the round before
 * may have changed. Where a failure is expected, a log capture counts its errors or warnings.
 */
#include "Tests/Scripts/Game/MainScreenFixture.h"

#include "Scripts/CharacterModel/Character/CharacterModel.h"

#include <climits>
#include <string>

namespace
{
using namespace MainScreenTesting;

TEST_F(MainScreen, CoinsChangeThroughTheLabelSaturateAndPulseTheBarToItsRestWidth)
{
    struct Case
    {
        int32_t balance;
        int32_t amount;
        bool label;
        int32_t expected;
    };
    // A balance may go below zero: 30 - 50 gives -20. Without a label the amount is not applied at
    // all. Sums beyond the 32-bit range stop at its ends, so INT_MAX - 1 plus 5 stays INT_MAX
    // instead of wrapping to a negative balance.
    const Case cases[] = {
        {30, -50, true, -20},
        {30, -50, false, 30},
        {INT_MAX - 1, 5, true, INT_MAX},
        {INT_MIN + 1, -5, true, INT_MIN},
        {INT_MIN, INT_MIN, true, INT_MIN},
        {0, 1, true, 1},
    };
    // Kept aside, because the loop clears the controller's reference for the case without a label
    // and has to put it back.
    const Ref<WidgetKit::UILabel> label = screen->coinLabel;
    for (const Case& c : cases)
    {
        GameSettings::coins = c.balance;
        screen->coinLabel = c.label ? label : Ref<WidgetKit::UILabel>();
        screen->AddCoins(c.amount);
        EXPECT_EQ(GameSettings::coins, c.expected) << c.balance << " + " << c.amount;
        if (c.label)
        {
            EXPECT_EQ(Shown(label), std::to_string(c.expected));
        }
    }
    // The pulse: up towards 300 and, when it ends, back to the width the bar had at start.
    Frame(0.25);
    // A quarter of a second in, the bar is still on its way and wider than at rest.
    EXPECT_GT(screen->coinBar->GetWidth(), 200);
    // This frame takes the pulse past its end, and the short one after it leaves time for the
    // return to 200.
    Frame(0.3);
    Frame(0.02);
    EXPECT_EQ(screen->coinBar->GetWidth(), 200);
}

TEST_F(MainScreen, ItemButtonsOpenTheBuyOrUsePopUpOfTheirRecordOnly)
{
    struct Case
    {
        int32_t index;
        bool recorded;
        const char* opens; // "buy", "use" or nothing
    };
    // Items 1 and 2 differ just in this: a locked item opens the buy pop-up, an unlocked one the
    // use pop-up.
    GameSettings::itemUnlocks[2] = 1;
    const Case cases[] = {{-1, true, ""},   {9, true, ""},  {1, true, "buy"},
                          {2, true, "use"}, {2, false, ""}, {1, false, ""}};
    for (const Case& c : cases)
    {
        // For an index out of range the test borrows record 0, so that it never reads outside the
        // list itself; the bad index still goes to OnItemButton.
        Ref<TouchGame::ItemRecord> record =
            screen->itemCatalog->records->At(c.index < 0 || c.index > 8 ? 0 : c.index);
        const int32_t type = record->type;
        // Records are found by their type and not by their position, so a type no button asks for
        // makes the item count as missing.
        if (!c.recorded)
            record->type = 42;
        screen->OnItemButton(c.index);
        record->type = type;
        const std::string opened = Of(screen->buyPopup)->get_activeSelf()   ? "buy"
                                   : Of(screen->usePopup)->get_activeSelf() ? "use"
                                                                            : "";
        EXPECT_EQ(opened, c.opens) << "item " << c.index << (c.recorded ? "" : " without record");
        // Hides what this case opened; otherwise the next one would find it still active and
        // report it as its own.
        screen->CloseTopPopup();
    }
    screen->OnItemButton(1);
    EXPECT_EQ(Shown(screen->buyPopup->widgets->priceLabel), "3");
    EXPECT_EQ(Shown(screen->buyPopup->widgets->nameLabel), "text of item.name.1");
    EXPECT_EQ(screen->buyPopup->price, 3);
    EXPECT_EQ(screen->buyPopup->key->ToUtf8(), "item1");
}

TEST_F(MainScreen, APurchaseChargesAndUnlocksTogetherOrNotAtAll)
{
    struct Case
    {
        const char* name;
        const char* price;
        const char* key;
        int32_t coins;
        int32_t coinsAfter;
        bool unlocked;
        const char* message; // the message pop-up's text, or null when none
        int32_t errors;
    };
    // With 5 coins and a price of 5 the purchase goes through and leaves 0; with 4 it is refused
    // with a message. An empty price is refused even with 1000 coins, so it does not mean free. An
    // empty key is dropped silently, while a key that names no slot for sale logs an error. In the
    // refused cases the balance stays as it was.
    const Case cases[] = {
        {"equal to the price", "5", "item2", 5, 0, true, "text of popup.unlocked", 0},
        {"one short", "5", "item2", 4, 4, false, "text of popup.short", 0},
        {"empty price", "", "item2", 1000, 1000, false, "text of popup.short", 0},
        {"no key", "5", "", 10, 10, false, nullptr, 0},
        {"a key of no slot", "5", "item9", 10, 10, false, nullptr, 1},
        {"item 0's own key", "5", "item0", 10, 10, false, nullptr, 1},
    };
    for (const Case& c : cases)
    {
        GameSettings::coins = c.coins;
        // Locked again for each case, since the first one unlocks it.
        GameSettings::itemUnlocks[2] = 0;
        Of(screen->messagePopup)->SetActive(false);
        Of(screen->buyPopup)->SetActive(true);
        screen->buyPopup->OpenBuy(Text("Name"), Text(c.key), Text("sprite"), Text(c.price), Text("about"), 2);
        ScopedLogCapture log;
        screen->buyPopup->OnBuyWithCoins();
        EXPECT_EQ(GameSettings::coins, c.coinsAfter) << c.name;
        EXPECT_EQ(GameSettings::itemUnlocks[2] == 1, c.unlocked) << c.name;
        EXPECT_EQ(Of(screen->messagePopup)->get_activeSelf(), c.message != nullptr) << c.name;
        if (c.message != nullptr)
        {
            EXPECT_EQ(Shown(screen->messagePopup->widgets->messageLabel), c.message) << c.name;
        }
        // Errors and exceptions are added up, so the expected number holds whichever way the
        // failure is reported.
        EXPECT_EQ(log.Messages(kLogTypeError).size() + log.Messages(kLogTypeException).size(),
                  static_cast<size_t>(c.errors))
            << c.name;
        EXPECT_EQ(Of(screen->buyPopup)->get_activeSelf(), !c.unlocked)
            << c.name << ": closed after a purchase";
    }
}

TEST_F(MainScreen, APurchaseWithoutVoiceOrCharacterGoesOnWithWarningsAndWithoutACoinLabelUnlocksNothing)
{
    GameSettings::coins = 10;
    screen->buyPopup->OpenBuy(Text("Name"), Text("item3"), Text("sprite"), Text("7"), Text("about"), 3);
    {
        // The block ends this capture before the second one below starts, so the two counts do not
        // mix.
        ScopedLogCapture log;
        screen->buyPopup->OnBuyWithCoins();
        EXPECT_EQ(log.Messages(kLogTypeWarning).size(), 2u) << "no character, no voice player";
    }
    EXPECT_EQ(GameSettings::coins, 3);
    EXPECT_EQ(GameSettings::itemUnlocks[3], 1);
    // The fixture starts resumeTime at 0, so a value of 8 or more was set by the purchase, even
    // though no voice could be played.
    EXPECT_GE(GameSettings::resumeTime, 8.0f) << "the input waits for the voice";

    // Without the label AddCoins changes nothing, as the coin test shows. The purchase has to
    // notice that and leave the item locked, or it would be given away for free.
    screen->coinLabel = Ref<WidgetKit::UILabel>();
    GameSettings::coins = 10;
    screen->buyPopup->OpenBuy(Text("Name"), Text("item4"), Text("sprite"), Text("7"), Text("about"), 4);
    ScopedLogCapture log;
    screen->buyPopup->OnBuyWithCoins();
    EXPECT_EQ(GameSettings::coins, 10);
    EXPECT_EQ(GameSettings::itemUnlocks[4], 0) << "no coins taken, nothing unlocked";
    EXPECT_EQ(log.Messages(kLogTypeError).size(), 1u);
}

TEST_F(MainScreen, ABadPriceKeepsThePopUpClosedAndThePreviousItemUnsold)
{
    struct Case
    {
        const char* price;
        bool opens;
        int32_t parsed;
    };
    // Accepted are one leading sign, surrounding spaces and the empty text, which counts as 0.
    // Letters, trailing characters, a double sign and numbers beyond 32 bits are refused;
    // 2147483647 is the largest that passes.
    const Case cases[] = {{"12", true, 12},
                          {"", true, 0},
                          {"-4", true, -4},
                          {"abc", false, 0},
                          {"3x", false, 0},
                          {"123456789012", false, 0},
                          {"2147483647", true, INT_MAX},
                          {"+7", true, 7},
                          {"+-7", false, 0},
                          {" 5 ", true, 5}};
    for (const Case& c : cases)
    {
        // Gives the pop-up a known item, item1 at price 3, so a refused call can be seen to leave
        // both values untouched instead of mixing the old item with the new.
        screen->buyPopup->OpenBuy(Text("Before"), Text("item1"), Text("sprite"), Text("3"), Text("about"), 1);
        // Shown on purpose before the second call: with a bad price OpenBuy itself has to hide the
        // pop-up, not merely refrain from showing it.
        Of(screen->buyPopup)->SetActive(true);
        ScopedLogCapture log;
        screen->buyPopup->OpenBuy(Text("Name"), Text("item5"), Text("sprite"), Text(c.price), Text("about"),
                                  5);
        EXPECT_EQ(Of(screen->buyPopup)->get_activeSelf(), c.opens) << c.price;
        EXPECT_EQ(log.Messages(kLogTypeError).size(), c.opens ? 0u : 1u) << c.price;
        EXPECT_EQ(screen->buyPopup->price, c.opens ? c.parsed : 3) << c.price;
        EXPECT_EQ(screen->buyPopup->key->ToUtf8(), c.opens ? "item5" : "item1") << c.price;
    }
    // From the item button too: a record with a bad price opens nothing.
    screen->itemCatalog->records->At(6)->priceText = Text("six");
    Of(screen->buyPopup)->SetActive(false);
    ScopedLogCapture log;
    screen->OnItemButton(6);
    EXPECT_FALSE(Of(screen->buyPopup)->get_activeSelf());
    EXPECT_EQ(log.Messages(kLogTypeError).size(), 1u);
}

TEST_F(MainScreen, TheBonusIsDueAnHourAndAHalfAfterItWasTakenAndOffersItEarlyForCoins)
{
    struct Case
    {
        int32_t hour, minute, second;
        bool available;
    };
    // The bonus was taken at 10:00:00, so it is due at 11:30:00 exactly and not a second earlier.
    // At 9:00 the clock stands before the time it was taken, and the bonus is not offered.
    const Case cases[] = {{11, 29, 59, false}, {11, 30, 0, true}, {9, 0, 0, false}};
    for (const Case& c : cases)
    {
        GameSettings::lastBonusTime =
            calvex::DateTime::Make(2025, 6, 20, 10, 0, 0, calvex::DateTimeKind::Local);
        // The three objects are hidden before each check, so what is active afterwards was shown
        // by this call of CheckBonus.
        screen->bonusNotReadyMarker->get_gameObject()->SetActive(false);
        screen->bonusButton->SetActive(false);
        screen->panels->bonusReadyPanel->SetActive(false);
        SetLocalTime(2025, 6, 20, c.hour, c.minute, c.second);
        screen->CheckBonus();
        EXPECT_EQ(screen->bonusButton->get_activeSelf(), c.available) << c.hour << ":" << c.minute;
        EXPECT_EQ(screen->panels->bonusReadyPanel->get_activeSelf(), c.available);
        EXPECT_EQ(screen->bonusNotReadyMarker->get_gameObject()->get_activeSelf(), !c.available);
    }
    // Taking it: the fade over a second, the taken marker and panel, the time.
    SetLocalTime(2025, 6, 20, 10, 0, 25);
    screen->TakeBonus();
    EXPECT_TRUE(GameSettings::bonusReactionPending);
    EXPECT_FALSE(screen->bonusButton->get_activeSelf());
    EXPECT_TRUE(screen->bonusTakenMarker->get_activeSelf());
    EXPECT_TRUE(screen->panels->bonusTakenPanel->get_activeSelf());
    // The "s" format writes year to second in a fixed order, which compares the whole stored time
    // at once.
    EXPECT_EQ(GameSettings::lastBonusTime.ToString(Text("s"))->ToUtf8(), "2025-06-20T10:00:25");
    EXPECT_TRUE(screen->panels->fadeOverlay->get_activeSelf());
    // Eleven frames of 0.1 s make 1.1 s, just past the one-second fade.
    for (int i = 0; i < 11; ++i)
        Frame(0.1);
    EXPECT_FALSE(screen->panels->fadeOverlay->get_activeSelf()) << "the fade hides its overlay when done";

    // Early, for 20 coins: 19 only shows the message, 20 makes it available and leaves 0.
    Ref<GameObject> holder = Object("Bonus", root);
    // Inactive before the component is added, because a bonus pop-up that becomes active pauses
    // the input and picks a line, which this test does not want.
    holder->SetActive(false);
    Ref<TouchGame::BonusPopup> bonus = holder->AddComponent<TouchGame::BonusPopup>();
    EXPECT_EQ(bonus->earlyBonusPrice, 20);
    // One coin under the price and the price itself: 19 is left alone and brings up the message,
    // 20 is spent down to 0 and shows the button.
    for (const int32_t coins : {19, 20})
    {
        GameSettings::coins = coins;
        Of(screen->messagePopup)->SetActive(false);
        screen->bonusButton->SetActive(false);
        bonus->OnBuyEarlyBonus();
        EXPECT_EQ(GameSettings::coins, coins == 20 ? 0 : 19);
        EXPECT_EQ(screen->bonusButton->get_activeSelf(), coins == 20);
        EXPECT_EQ(Of(screen->messagePopup)->get_activeSelf(), coins == 19);
    }
}

TEST_F(MainScreen, TheBonusPopUpHoldsTheInputWithAPairedLineUntilItCloses)
{
    Ref<GameObject> holder = Object("Bonus", root);
    holder->SetActive(false);
    Ref<TouchGame::BonusPopup> bonus = holder->AddComponent<TouchGame::BonusPopup>();
    bonus->lineLabel = Label("Line", holder);
    bonus->firstCaption = Label("First", holder);
    bonus->secondCaption = Label("Second", holder);
    bonus->voiceClips = calvex::Array<Ref<OrvelEngine::AudioClip>>::New(2);
    bonus->voiceClips->At(0) = Clip();
    bonus->voiceClips->At(1) = Clip();
    // Which of the two lines appears may differ between openings, so the pop-up is opened several
    // times and either is accepted, as long as text and voice belong together.
    for (int i = 0; i < 6; ++i)
    {
        Frame(0.2);
        holder->SetActive(true);
        EXPECT_TRUE(GameSettings::IsPaused());
        const std::string line = Shown(bonus->lineLabel);
        // Anything but the first line counts as the second, and the comparison below then fails if
        // it is neither.
        const size_t chosen = line == "text of line-bonus1" ? 0 : 1;
        EXPECT_EQ(line, std::string("text of ") + TouchGame::kBonusLineKeys[chosen]);
        // Asking for the same clip again straight away returns null, because the kit refuses to
        // repeat a sound just played. The null therefore shows that the pop-up played the clip
        // with the same index as its line.
        EXPECT_TRUE(
            WidgetKit::WidgetTools::PlaySound(bonus->voiceClips->At(static_cast<int64_t>(chosen))).IsNull())
            << "the line's own voice was just played";
        bonus->Close();
        EXPECT_FALSE(holder->get_activeSelf());
        EXPECT_FALSE(GameSettings::IsPaused());
    }
}

TEST_F(MainScreen, InformationRunsFromListToDetailAndBackAndTheMenuTogglesUnderAPause)
{
    // The state is 0 when closed, 1 in the list and 2 in the detail. InfoBack goes down one step
    // at a time and stops at 0.
    EXPECT_EQ(screen->infoState, 0);
    screen->InfoBack();
    EXPECT_EQ(screen->infoState, 0) << "back in state 0 does nothing";
    screen->OpenInfoList();
    EXPECT_TRUE(screen->panels->infoListPanel->get_activeSelf());
    screen->OnInfoButton0();
    EXPECT_EQ(screen->infoState, 2);
    EXPECT_EQ(screen->infoPopup->picture->GetSpriteName()->ToUtf8(), "sprite of pic.0");
    EXPECT_EQ(Shown(screen->infoPopup->textLabel), "text of info.0");
    EXPECT_TRUE(screen->panels->infoDetailPanel->get_activeSelf());
    screen->InfoBack();
    EXPECT_EQ(screen->infoState, 1);
    EXPECT_FALSE(screen->panels->infoDetailPanel->get_activeSelf());
    screen->InfoBack();
    EXPECT_EQ(screen->infoState, 0);
    EXPECT_FALSE(screen->panels->infoListPanel->get_activeSelf());

    // An id no picture has keeps the picture and shows the id.
    screen->ShowInfo(Text("pic.none"), Text("info.0"));
    EXPECT_EQ(screen->infoPopup->picture->GetSpriteName()->ToUtf8(), "sprite of pic.0");
    EXPECT_EQ(Shown(screen->infoPopup->textLabel), "pic.none");
    // With no catalogue ShowInfo gives up before it touches the text, so the id from the previous
    // call is still there.
    screen->infoPopup->pictureCatalog = Ref<TouchGame::InfoPictureCatalog>();
    screen->ShowInfo(Text("pic.1"), Text("info.0"));
    EXPECT_EQ(Shown(screen->infoPopup->textLabel), "pic.none") << "no catalogue: nothing shown";

    screen->ToggleMenu();
    EXPECT_TRUE(screen->panels->menuPanel->get_activeSelf());
    screen->ToggleMenu();
    EXPECT_FALSE(screen->panels->menuPanel->get_activeSelf());
    // The second toggle hides the menu but leaves the pause in place; CloseMenu is the call that
    // ends it.
    EXPECT_TRUE(GameSettings::IsPaused()) << "toggling never gives the input back";
    screen->CloseMenu();
    EXPECT_FALSE(GameSettings::IsPaused());
}

TEST_F(MainScreen, TheReactionGroupFollowsTheSeasonAndTheVolumeIsHeldToOne)
{
    // Autumn and winter have groups of their own; 0, 1 and the unset -1 share the first.
    const std::pair<int32_t, const char*> seasons[] = {
        {-1, "springSummer"}, {0, "springSummer"}, {1, "springSummer"}, {2, "autumn"}, {3, "winter"}};
    for (const auto& [season, group] : seasons)
        EXPECT_STREQ(MainGameController::ReactionGroupOf(season), group) << season;

    Ref<OrvelEngine::AudioSource> source = Object("Voice", root)->AddComponent<OrvelEngine::AudioSource>();
    // An empty entry ahead of the real source: the loop over the sources has to step over it and
    // still reach the next one.
    screen->soundSources->Add(Ref<OrvelEngine::AudioSource>());
    screen->soundSources->Add(source);
    // Volumes outside 0 to 1 are pulled to the nearer end, so 1.5 becomes 1 and -0.5 becomes 0,
    // while 0.4 passes unchanged.
    for (const auto& [volume, applied] :
         {std::pair{1.5f, 1.0f}, std::pair{-0.5f, 0.0f}, std::pair{0.4f, 0.4f}})
    {
        screen->ApplySoundVolume(volume);
        EXPECT_FLOAT_EQ(source->get_volume(), applied) << volume;
    }
}

TEST_F(MainScreen, TheClockShowsThePeriodAndTheHourWithATwoDigitMinute)
{
    struct Case
    {
        int32_t hour, minute;
        const char* period;
        const char* time;
    };
    // The hour runs from 0 to 23 without a leading zero, and the minute always has two digits: 9
    // and 5 give "9:05". The period changes at noon, so 12:00 is already PM and 0:00 is AM.
    const Case cases[] = {{10, 0, "AM", "10:00"},  {15, 7, "PM", "15:07"}, {9, 5, "AM", "9:05"},
                          {11, 59, "AM", "11:59"}, {12, 0, "PM", "12:00"}, {0, 0, "AM", "0:00"}};
    for (const Case& c : cases)
    {
        SetLocalTime(2025, 6, 19, c.hour, c.minute, 0);
        screen->UpdateClock();
        EXPECT_EQ(Shown(screen->periodLabel), c.period) << c.time;
        EXPECT_EQ(Shown(screen->timeLabel), c.time);
    }
    // The repeating call runs it every second from the start.
    SetLocalTime(2025, 6, 19, 15, 7, 0);
    // The label still reads "0:00" from the last case and UpdateClock is not called here, so the
    // new time can only come from the repeating call.
    Frame(1.0);
    EXPECT_EQ(Shown(screen->timeLabel), "15:07");
}

TEST_F(MainScreen, TheBalloonShowsALineAndHidesOnTheEmptyOne)
{
    const Ref<TouchGame::SpeechLabel> balloon = screen->panels->speechBalloon;
    Puppet::CharacterModel::speechEvent(Text("Hello!"));
    EXPECT_TRUE(balloon->get_gameObject()->get_activeSelf());
    EXPECT_EQ(Shown(balloon->label), "Hello!");
    Puppet::CharacterModel::speechEvent(Text(""));
    EXPECT_FALSE(balloon->get_gameObject()->get_activeSelf());
    // Disabling the controller's object takes its listener off the speech event and clears the
    // static instance. The balloon hangs under the root and not under this object, so its own flag
    // would still turn true if the event were heard.
    screen->get_gameObject()->SetActive(false);
    EXPECT_TRUE(MainGameController::instance.IsNull());
    Puppet::CharacterModel::speechEvent(Text("Unheard"));
    EXPECT_FALSE(balloon->get_gameObject()->get_activeSelf()) << "a disabled screen no longer listens";
}

TEST_F(MainScreen, TheGameSavesOnPauseFocusLossQuitAndDestructionOnly)
{
    struct Step
    {
        const char* name;
        // A plain function pointer is enough, because the lambdas below capture nothing.
        void (*run)(MainGameController&);
        bool saves;
    };
    // The argument of the two callbacks works in opposite directions: pause saves on true, focus
    // saves on false.
    const Step steps[] = {
        {"resume", [](MainGameController& s) { s.OnApplicationPause(false); }, false},
        {"focus gained", [](MainGameController& s) { s.OnApplicationFocus(true); }, false},
        {"pause", [](MainGameController& s) { s.OnApplicationPause(true); }, true},
        {"focus lost", [](MainGameController& s) { s.OnApplicationFocus(false); }, true},
        {"quit", [](MainGameController& s) { s.OnApplicationQuit(); }, true},
    };
    int32_t coins = 100;
    for (const Step& step : steps)
    {
        const int32_t before = StoredCoins();
        // Each step gets a balance not used before, from 101 to 105, so a value left in the store
        // by an earlier step cannot pass for a new save.
        GameSettings::coins = ++coins;
        step.run(*screen);
        EXPECT_EQ(StoredCoins(), step.saves ? coins : before) << step.name;
    }
    GameSettings::coins = 555;
    // Destroys the controller's object alone and at once; the root stays for TearDown. The balance
    // of 555 was not saved by any step above, so finding it stored proves the save on destruction.
    OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(screen->get_gameObject().Get()));
    EXPECT_EQ(StoredCoins(), 555) << "destroyed";
}
TEST_F(MainScreen, TheTopPopUpClosesFirstAndHoldingPanelsGiveTheInputBack)
{
    // The message over the buy pop-up: the first close takes the message only, the second the pop-ups.
    Of(screen->buyPopup)->SetActive(true);
    screen->ShowMessage(Text("hello"), false);
    // The second argument of ShowMessage decides whether the OK button appears; false hides it.
    EXPECT_FALSE(screen->messagePopup->okButton->get_activeSelf()) << "no confirmation asked";
    screen->CloseTopPopup();
    EXPECT_FALSE(Of(screen->messagePopup)->get_activeSelf());
    EXPECT_TRUE(Of(screen->buyPopup)->get_activeSelf());
    screen->CloseTopPopup();
    EXPECT_FALSE(Of(screen->buyPopup)->get_activeSelf());

    // The notice holds the input while shown; so does the pausing panel.
    Ref<GameObject> holder = Object("Notice", root);
    // Inactive first, so that the pause comes from the SetActive(true) below, once the component
    // is in place.
    holder->SetActive(false);
    Ref<TouchGame::NoticePopup> notice = holder->AddComponent<TouchGame::NoticePopup>();
    holder->SetActive(true);
    EXPECT_TRUE(GameSettings::IsPaused());
    notice->Close();
    EXPECT_FALSE(holder->get_activeSelf());
    EXPECT_FALSE(GameSettings::IsPaused());
    screen->OpenPausingPanel();
    EXPECT_TRUE(screen->panels->pausingPanel->get_activeSelf());
    EXPECT_TRUE(GameSettings::IsPaused());
    screen->ClosePausingPanel();
    EXPECT_FALSE(screen->panels->pausingPanel->get_activeSelf());
    EXPECT_FALSE(GameSettings::IsPaused());

    // Panels the scene left out are ignored.
    screen->ShowPanelA();
    screen->HidePanelB();
    screen->ShowSecondaryScreen();
    EXPECT_TRUE(screen->panels->panelA.IsNull());
}
} // namespace
