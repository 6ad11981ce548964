/*
 * Checks the smaller parts around the main screen: the variant selector and its screen, the lock
 * list, the voice and button sounds, and the tap target that pays a coin. They meet in the static
 * GameSettings, where the stored variant, unlocks, coins and pause flag live, so a test sets those
 * values and then reads objects, labels and marks. Parts are mostly built on an inactive object,
 * filled in, and then switched on, because their start-up code reads the fields. Sounds are
 * checked through the kit's rule that the clip played last stays silent when repeated at once.
 */
#include "Tests/Scripts/Game/MainScreenFixture.h"

#include "Scripts/EngineAPI/Physics/BoxCollider.h"
#include "Scripts/Game/Screens/ItemLockList.h"
#include "Scripts/Game/Screens/PausedSoundButton.h"
#include "Scripts/Game/Screens/TapRewardTarget.h"
#include "Scripts/Game/Screens/VariantSelectScreen.h"
#include "Scripts/Game/Screens/VoicePlayer.h"
#include "Scripts/Game/VariantSelector.h"
#include "Scripts/WidgetKit/Controls/UIButton.h"
#include "Scripts/WidgetKit/Tweens/TweenAlpha.h"
#include "Scripts/WidgetKit/Tweens/TweenScale.h"

#include <string>
#include <vector>

namespace
{
using namespace MainScreenTesting;

// The variant objects a selector switches between, made inactive-parented so Awake runs when asked.
class MainScreenParts : public MainScreen
{
protected:
    Ref<TouchGame::VariantSelector> Selector(size_t count, int32_t stored,
                                             std::vector<Ref<GameObject>>& objects)
    {
        // Stored before the selector wakes, since it picks its variant from this value on
        // activation.
        GameSettings::selectedVariant = stored;
        Ref<GameObject> holder = Object("Variants", root);
        // While the holder is inactive the component does not wake, which leaves time to fill its
        // array.
        holder->SetActive(false);
        Ref<TouchGame::VariantSelector> selector = holder->AddComponent<TouchGame::VariantSelector>();
        selector->variants = calvex::Array<Ref<GameObject>>::New(static_cast<int64_t>(count));
        for (size_t i = 0; i < count; ++i)
        {
            objects.push_back(Object(("Variant" + std::to_string(i)).c_str(), holder));
            selector->variants->At(static_cast<int64_t>(i)) = objects.back();
        }
        // Wakes the selector with the array complete; it registers itself and applies the stored
        // variant here.
        holder->SetActive(true);
        return selector;
    }
    // Joins the indices of the active objects, so "3" means that just the fourth is on and an
    // empty text means none. Null entries are skipped.
    std::string ActiveOnes(const std::vector<Ref<GameObject>>& objects)
    {
        std::string active;
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i] && objects[i]->get_activeSelf())
                active += std::to_string(i);
        return active;
    }
    // The variant screen with rows whose marks start shown.
    Ref<TouchGame::VariantSelectScreen> Screen()
    {
        Ref<GameObject> holder = Object("VariantScreen", root);
        // Kept inactive until the title and all nine rows are wired, as the screen fills them in
        // when it is switched on.
        holder->SetActive(false);
        Ref<TouchGame::VariantSelectScreen> variants = holder->AddComponent<TouchGame::VariantSelectScreen>();
        variants->titleLabel = Label("Title", holder);
        variants->rows = calvex::Array<Ref<TouchGame::VariantRow>>::New(9);
        for (int64_t i = 0; i < 9; ++i)
        {
            Ref<GameObject> object = Object("Row", holder);
            Ref<TouchGame::VariantRow> row = object->AddComponent<TouchGame::VariantRow>();
            row->lockMark = Object("Lock", object);
            row->selectedMark = Object("Selected", object);
            row->nameLabel = Label("Name", object);
            row->captionLabel = Label("Caption", object);
            row->priceLabel = Label("Price", object);
            variants->rows->At(i) = row;
        }
        holder->SetActive(true);
        return variants;
    }
    // Gives one digit per row, 1 for a mark that is shown: "010" would mean the middle of three.
    // The flag picks the lock marks or the selection marks.
    static std::string Marks(const Ref<TouchGame::VariantSelectScreen>& variants, bool locks)
    {
        std::string marks;
        for (int64_t i = 0; i < variants->rows->GetLength(); ++i)
        {
            const Ref<TouchGame::VariantRow> row = variants->rows->At(i);
            marks += (locks ? row->lockMark : row->selectedMark)->get_activeSelf() ? '1' : '0';
        }
        return marks;
    }
};

TEST_F(MainScreenParts, TheSelectorShowsTheStoredVariantAndSkipsMissingOnes)
{
    struct Case
    {
        size_t count;
        int32_t stored;
        const char* active;
        int32_t storedAfter;
    };
    // An index outside the array, 9 of 9 or -1, activates nothing and leaves the stored value as
    // it was. Index 3 of 4 is the last valid one.
    const Case cases[] = {{4, 3, "3", 3}, {9, 9, "", 9}, {9, -1, "", -1}, {9, 0, "0", 0}};
    for (const Case& c : cases)
    {
        std::vector<Ref<GameObject>> objects;
        Ref<TouchGame::VariantSelector> selector = Selector(c.count, c.stored, objects);
        EXPECT_EQ(ActiveOnes(objects), c.active) << c.stored;
        EXPECT_EQ(selector->current.IsNull(), std::string(c.active).empty());
        EXPECT_EQ(GameSettings::selectedVariant, c.storedAfter);
        EXPECT_EQ(GameSettings::variantSelector.Get(), selector.Get());
        // Removes the holder with its variants, so the next case starts without a registered
        // selector.
        OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(selector->get_gameObject().Get()));
        EXPECT_TRUE(GameSettings::variantSelector.IsNull()) << "destroyed, it leaves the settings";
    }
    // An empty entry is skipped and the loop goes on to the chosen one.
    std::vector<Ref<GameObject>> objects;
    Ref<TouchGame::VariantSelector> selector = Selector(4, 0, objects);
    // Emptied in both arrays, so that ActiveOnes and the selector agree on what is missing.
    selector->variants->At(1) = Ref<GameObject>();
    objects[1] = Ref<GameObject>();
    // The gap at index 1 comes before the target, so a loop that stopped there would never reach
    // index 2.
    EXPECT_EQ(selector->Select(2).Get(), objects[2].Get());
    EXPECT_EQ(ActiveOnes(objects), "2");
    EXPECT_EQ(GameSettings::selectedVariant, 2);
}

TEST_F(MainScreenParts, UsingAnItemFadesInItsVariantOnceAndTheRowsFollowTheLocks)
{
    std::vector<Ref<GameObject>> objects;
    // The returned selector is not kept, because it can be reached through
    // GameSettings::variantSelector.
    Selector(9, 0, objects);
    Ref<TouchGame::VariantSelectScreen> variants = Screen();
    EXPECT_EQ(TouchGame::VariantSelectScreen::Current.Get(), variants.Get());
    EXPECT_EQ(Marks(variants, false), "100000000") << "the stored variant's row only";
    EXPECT_EQ(Marks(variants, true), "011111111") << "a fresh game: item 0 unlocked";
    EXPECT_EQ(Shown(variants->rows->At(4)->priceLabel), "9");

    GameSettings::itemUnlocks[1] = 1;
    GameSettings::itemUnlocks[2] = 2; // not 1: its mark stays
    // Item 1 is opened for use and then used, which selects the variant of the same index.
    screen->usePopup->OpenUse(Text("Item"), Text("sprite"), 1);
    screen->usePopup->OnUse();
    EXPECT_EQ(ActiveOnes(objects), "1");
    EXPECT_EQ(GameSettings::selectedVariant, 1);
    EXPECT_EQ(Marks(variants, false), "010000000");
    Ref<WidgetKit::TweenAlpha> fade = screen->panels->fadeOverlay->GetComponent<WidgetKit::TweenAlpha>();
    ASSERT_FALSE(fade.IsNull());
    EXPECT_FLOAT_EQ(fade->duration, 3.0f);
    EXPECT_TRUE(screen->panels->fadeOverlay->get_activeSelf()) << "the variant shows under the overlay";
    // The unlocks were written straight into the array, so the screen is told to read them again.
    // Items 0 and 1 lose their marks, while item 2 keeps its own.
    variants->RefreshLocks();
    EXPECT_EQ(Marks(variants, true), "001111111");

    ScopedLogCapture log;
    // Switched off by hand so that a restarted fade would show up as enabled again.
    fade->set_enabled(false);
    variants->SelectVariant(1);
    EXPECT_EQ(log.Messages(kLogTypeLog).size(), 1u) << "the same variant again only logs";
    EXPECT_FALSE(fade->get_enabled());

    // Deactivating is enough to withdraw the screen from Current; it need not be destroyed.
    variants->get_gameObject()->SetActive(false);
    EXPECT_TRUE(TouchGame::VariantSelectScreen::Current.IsNull());
}

TEST_F(MainScreenParts, TheLockListFollowsTheUnlocks)
{
    // Just the value 1 unlocks: items 0 and 2 are open, and item 8 with its 2 stays locked.
    GameSettings::itemUnlocks = {1, 0, 1, 0, 0, 0, 0, 0, 2};
    Ref<GameObject> holder = Object("LockList", root);
    holder->SetActive(false);
    Ref<TouchGame::ItemLockList> list = holder->AddComponent<TouchGame::ItemLockList>();
    list->titleLabel = Label("Title", holder);
    list->buttons = calvex::Array<Ref<WidgetKit::UIButton>>::New(9);
    list->entries = calvex::Array<Ref<TouchGame::ItemListEntry>>::New(9);
    for (int64_t i = 0; i < 9; ++i)
    {
        Ref<GameObject> object = Object("Entry", holder);
        object->AddComponent<OrvelEngine::BoxCollider>(); // a button is usable through its collider
        list->buttons->At(i) = AddKit<WidgetKit::UIButton>(object, "UIButton");
        Ref<TouchGame::ItemListEntry> entry = object->AddComponent<TouchGame::ItemListEntry>();
        entry->label = Label("Label", object);
        entry->lockOverlay = Object("Overlay", object);
        entry->textKey = Text("info.0");
        list->entries->At(i) = entry;
    }
    holder->SetActive(true);
    // Lets a frame pass so that the components have started before their state is read.
    Frame(0.02);
    std::string overlays, usable;
    for (int64_t i = 0; i < 9; ++i)
    {
        overlays += list->entries->At(i)->lockOverlay->get_activeSelf() ? '1' : '0';
        usable += list->buttons->At(i)->GetUsable() ? '1' : '0';
    }
    // The two texts are exact opposites: an overlay covers an entry precisely where its button
    // cannot be used.
    EXPECT_EQ(overlays, "010111111");
    EXPECT_EQ(usable, "101000000");
    // The entry looks its textKey up and shows the text found, not the key itself.
    EXPECT_EQ(Shown(list->entries->At(3)->label), "text of info.0");
}

TEST_F(MainScreenParts, VoicesAndButtonSoundsPlayTheirClip)
{
    Ref<GameObject> object = Object("Voice", root);
    object->AddComponent<OrvelEngine::AudioSource>();
    Ref<TouchGame::VoicePlayer> voice = object->AddComponent<TouchGame::VoicePlayer>();
    // A single clip makes the random choice predictable.
    voice->clips = calvex::Array<Ref<OrvelEngine::AudioClip>>::New(1);
    voice->clips->At(0) = Clip();
    Frame(0.02);
    EXPECT_EQ(TouchGame::VoicePlayer::Current.Get(), voice.Get());
    EXPECT_FALSE(voice->GetSource().IsNull());
    // Both calls return the clip's length, so a caller can time itself by the answer even when the
    // sound was held back.
    for (int i = 0; i < 2; ++i) // the second within 0.1 s is silent but still answers
        EXPECT_FLOAT_EQ(voice->PlayRandom(), voice->clips->At(0)->get_length());
    EXPECT_TRUE(WidgetKit::WidgetTools::PlaySound(voice->clips->At(0)).IsNull()) << "it was played";
    OrvelEngine::Object::DestroyImmediate(Ref<OrvelEngine::Object>(object.Get()));
    EXPECT_TRUE(TouchGame::VoicePlayer::Current.IsNull());

    Ref<TouchGame::PausedSoundButton> button =
        Object("Button", root)->AddComponent<TouchGame::PausedSoundButton>();
    // Two separate clips let the test tell which of them a click played.
    button->audioClip = Clip();
    button->normalClip = Clip();
    struct Case
    {
        bool paused;
        WidgetKit::UIPlaySound::Trigger trigger;
        int played; // 0 none, 1 audioClip, 2 normalClip
    };
    using T = WidgetKit::UIPlaySound::Trigger;
    // A click plays audioClip while input is paused and normalClip otherwise. Other triggers play
    // nothing, whatever the pause flag says.
    const Case cases[] = {
        {true, T::Click, 1}, {false, T::Click, 2}, {true, T::Press, 0}, {false, T::Custom, 0}};
    // The kit remembers only the last clip it played: a marker played before the click is still the last
    // one after a silent click, and a clip the click played is silent when played again at once.
    const Ref<OrvelEngine::AudioClip> marker = Clip();
    for (const Case& c : cases)
    {
        // Longer than the 0.1 s in which a repeated clip is silent, so the previous case cannot
        // affect this one.
        Frame(0.2);
        GameSettings::inputPaused = c.paused;
        button->trigger = c.trigger;
        WidgetKit::WidgetTools::PlaySound(marker);
        button->SendMessage(Text("OnClick"));
        // If nothing should play, the marker itself must still be the last clip, so all cases end
        // in the same null check.
        const Ref<OrvelEngine::AudioClip> expected = c.played == 1   ? button->audioClip
                                                     : c.played == 2 ? button->normalClip
                                                                     : marker;
        EXPECT_TRUE(WidgetKit::WidgetTools::PlaySound(expected).IsNull())
            << c.paused << " " << static_cast<int>(c.trigger);
    }
    // The flag is static and would otherwise carry over into later tests.
    GameSettings::inputPaused = false;
}

// The tap target with an idle tween (a scale that loops), armed by hand.
class TapTarget : public MainScreenParts
{
protected:
    void SetUp() override
    {
        MainScreenParts::SetUp();
        Ref<GameObject> object = Object("Tap", root);
        object->SetActive(false);
        widget = AddKit<WidgetKit::UISprite>(object, "UISprite");
        // A known resting width, so that the bounce and its restoration can be measured against
        // 120.
        widget->SetWidth(120);
        target = object->AddComponent<TouchGame::TapRewardTarget>();
        target->controller = screen;
        target->tapClip = Clip();
        target->idleTween = AddKit<WidgetKit::TweenScale>(object, "TweenScale");
        target->marker = Object("Marker", object)->AddComponent<OrvelEngine::AudioSource>();
        // Hidden at first, so that a visible marker proves that Arm showed it.
        target->marker->get_gameObject()->SetActive(false);
        object->SetActive(true);
        Frame(0.02);
    }
    // Asks by playing the clip again: null means it was heard a moment ago. If it was not, the
    // question itself plays it, so a test must let more than 0.1 s pass before it asks again.
    bool TapSounded() { return WidgetKit::WidgetTools::PlaySound(target->tapClip).IsNull(); }

    Ref<WidgetKit::UISprite> widget;
    Ref<TouchGame::TapRewardTarget> target;
};

TEST_F(TapTarget, OnlyAnArmedTapPaysOneCoinAndTheBounceRestoresTheIdleLook)
{
    target->OnClick();
    EXPECT_EQ(GameSettings::coins, 0) << "not armed";
    EXPECT_FALSE(TapSounded());
    // The check above played the clip itself; this wait lets the next tap sound.
    Frame(0.2);

    // Arming shows the marker and stops the idle tween, which would otherwise compete with the
    // bounce for the look of the target.
    target->Arm();
    EXPECT_TRUE(target->marker->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(target->idleTween->get_enabled());
    target->OnClick();
    // The first tap used up the arming, so this one adds no second coin.
    target->OnClick(); // the same frame
    EXPECT_EQ(GameSettings::coins, 1);
    EXPECT_EQ(Shown(screen->coinLabel), "1");
    EXPECT_TRUE(TapSounded());
    // Partway through the bounce the widget is wider than its resting 120.
    Frame(0.25);
    EXPECT_GT(widget->GetWidth(), 120);
    Frame(0.3);
    // About 0.57 s after the tap the bounce is over: the width is back at 120, the marker is
    // hidden and the idle tween runs again.
    Frame(0.02);
    EXPECT_EQ(widget->GetWidth(), 120);
    EXPECT_FALSE(target->marker->get_gameObject()->get_activeSelf());
    EXPECT_TRUE(target->idleTween->get_enabled());
}

TEST_F(TapTarget, ArmingDuringTheBounceKeepsTheNextTapPaid)
{
    target->Arm();
    target->OnClick();
    Frame(0.1);
    // Armed again 0.1 s into the bounce that the first, paid tap started.
    target->Arm();
    EXPECT_TRUE(target->marker->get_gameObject()->get_activeSelf());
    // Runs 0.6 s more, enough for the first bounce to finish and put back the idle look.
    for (int i = 0; i < 6; ++i)
        Frame(0.1);
    EXPECT_FALSE(target->marker->get_gameObject()->get_activeSelf())
        << "the running bounce's restore hides it";
    // Being armed does not depend on the marker being visible: this tap pays the second coin
    // although the marker is hidden.
    target->OnClick();
    EXPECT_EQ(GameSettings::coins, 2) << "still armed";
}

TEST_F(TapTarget, ATargetWithoutAWidgetPaysOnceAndIsDisarmed)
{
    Ref<GameObject> object = Object("Bare", root);
    object->SetActive(false);
    Ref<TouchGame::TapRewardTarget> bare = object->AddComponent<TouchGame::TapRewardTarget>();
    bare->controller = screen;
    bare->idleTween = AddKit<WidgetKit::TweenScale>(object, "TweenScale");
    // Borrows the marker of the fixture's target; the widget is the one part this object lacks.
    bare->marker = target->marker;
    object->SetActive(true);
    Frame(0.02);
    bare->Arm();
    // The first click pays and disarms the target even without a widget to bounce, so three clicks
    // give 1 coin, not 3.
    for (int i = 0; i < 3; ++i)
    {
        ScopedLogCapture log;
        bare->SendMessage(Text("OnClick"));
    }
    EXPECT_EQ(GameSettings::coins, 1);
}
} // namespace
