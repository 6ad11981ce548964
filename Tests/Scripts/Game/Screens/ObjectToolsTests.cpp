/*
 * Checks the helpers that find objects, set layers, place widgets by their edges, replace click
 * callbacks, measure screen rectangles and start or stop the music. The Tools tests build small
 * object trees through the shared fixture, call a helper and read the result back from the objects
 * or the captured log. The Music fixture adds an audio manager that is mixed by hand and two clips
 * backed by wave files, so a test can compare playback positions before and after a call. The
 * music helpers keep their source in a static field, which is filled on the first play.
 */
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Scripts/Game/Screens/ScreensFixture.h"

#include "Platform/SoundKitLinux/Channel.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Scripts/EngineAPI/Audio/AudioClip.h"
#include "Scripts/Game/GameTexts.h"
#include "Scripts/Game/Screens/LayoutTools.h"
#include "Scripts/Game/Screens/ObjectTools.h"
#include "Scripts/Game/Screens/ScreenTexts.h"
#include "Scripts/WidgetKit/Controls/UIButton.h"
#include "Scripts/WidgetKit/Controls/UISlider.h"
#include "Scripts/WidgetKit/Core/UISprite.h"

namespace
{
using calvex::Ref;
using TouchGame::LayoutTools;
using TouchGame::ObjectTools;

// Both handlers are empty because the test counts the callbacks on the button and does not click
// it.
void FirstClick()
{
}
void SecondClick()
{
}

using Tools = ScreensFixture;

TEST_F(Tools, LayersGoDepthFirstAndOnlyTheFullSearchLooksUnderInactiveChildren)
{
    // The tree holds two objects named "Deep": Root/Off/Mid/Deep and Root/On/Deep. Which of them a
    // search returns shows the path it took.
    Ref<OrvelEngine::GameObject> root = Object("Root");
    Ref<OrvelEngine::GameObject> off = Object("Off", root);
    Ref<OrvelEngine::GameObject> deep = Object("Deep", Object("Mid", off));
    Ref<OrvelEngine::GameObject> on = Object("On", root);
    Object("Deep", on);
    off->SetActive(false);
    // The layer is set after "Off" went inactive, so the loop below also proves that inactive
    // branches receive it.
    ObjectTools::SetLayerRecursively(root, 5);
    for (const Ref<OrvelEngine::GameObject>& object : {root, off, deep, on})
        EXPECT_EQ(object->get_layer(), 5);
    Ref<OrvelEngine::Transform> any = ObjectTools::FindDescendant(root->get_transform(), S("Deep"));
    EXPECT_EQ(any.Get(), deep->get_transform().Get()) << "depth first: under the first child";
    // Both matches bear the same name, so the parent's name tells them apart: "On" here, "Mid" for
    // the one in the inactive branch.
    Ref<OrvelEngine::Transform> active = ObjectTools::FindActiveDescendant(root->get_transform(), S("Deep"));
    ASSERT_FALSE(active.IsNull());
    EXPECT_EQ(active->get_parent()->get_name()->ToUtf8(), "On")
        << "the inactive child is skipped with its subtree";
    // "Mid" was not deactivated itself. It stays unfound because the search does not enter its
    // inactive parent.
    EXPECT_TRUE(ObjectTools::FindActiveDescendant(root->get_transform(), S("Mid")).IsNull());
    EXPECT_TRUE(ObjectTools::FindDescendant(Ref<OrvelEngine::Transform>(), S("Deep")).IsNull());
}

TEST_F(Tools, EveryPivotsEdgesReadBackWhatWasSet)
{
    Ref<WidgetKit::UISprite> sprite = AddKit<WidgetKit::UISprite>(Object("Edge"), "UISprite");
    // The expected edges follow from this size whatever the pivot: right 100 gives left 100 - 40 =
    // 60, left -10 gives right -10 + 40 = 30, and top 50 gives bottom 50 - 20 = 30.
    sprite->SetSize(40, 20);
    // The same sprite goes through all nine pivots, so each round starts from the position the
    // last one left. Setting an edge must therefore not depend on where the widget was.
    for (int32_t pivot = 0; pivot <= 8; ++pivot)
    {
        sprite->SetStoredPivot(static_cast<WidgetKit::UIWidget::Pivot>(pivot));
        LayoutTools::SetRight(Ref<WidgetKit::UIWidget>(sprite.Get()), 100.0f);
        EXPECT_EQ(LayoutTools::GetRight(Ref<WidgetKit::UIWidget>(sprite.Get())), 100.0f) << pivot;
        EXPECT_EQ(LayoutTools::GetLeft(Ref<WidgetKit::UIWidget>(sprite.Get())), 60.0f) << pivot;
        LayoutTools::SetLeft(Ref<WidgetKit::UIWidget>(sprite.Get()), -10.0f);
        EXPECT_EQ(LayoutTools::GetRight(Ref<WidgetKit::UIWidget>(sprite.Get())), 30.0f) << pivot;
        LayoutTools::SetTop(Ref<WidgetKit::UIWidget>(sprite.Get()), 50.0f);
        EXPECT_EQ(LayoutTools::GetBottom(Ref<WidgetKit::UIWidget>(sprite.Get())), 30.0f) << pivot;
    }
    LayoutTools::SetLocalZ(sprite->get_gameObject(), 4.0f);
    // The x scale is read back as well, because a helper that scaled uniformly would still pass
    // the y check.
    LayoutTools::SetYScale(sprite->get_transform(), 2.0f);
    EXPECT_EQ(sprite->get_transform()->get_localPosition().z, 4.0f);
    EXPECT_EQ(sprite->get_transform()->get_localScale().x, 1.0f);
    EXPECT_EQ(sprite->get_transform()->get_localScale().y, 2.0f);
}

TEST_F(Tools, ClickHandlersReplaceTheButtonsCallbacks)
{
    Ref<OrvelEngine::GameObject> root = Object("Root");
    Ref<WidgetKit::UIButton> button = AddKit<WidgetKit::UIButton>(Object("Buy", root), "UIButton");
    // Both lookups reach the same button, one by name from the root and one by the object itself.
    // If handlers were appended, the count below would be 2.
    EXPECT_TRUE(ObjectTools::SetClickHandlerByName(root->get_transform(), S("Buy"),
                                                   WidgetKit::EventDelegate::Handler::Bind<&FirstClick>()));
    EXPECT_TRUE(ObjectTools::SetClickHandler(button->get_gameObject(),
                                             WidgetKit::EventDelegate::Handler::Bind<&SecondClick>()));
    ASSERT_EQ(button->onClick->Count(), 1) << "exactly the last callback";
    EXPECT_FALSE(ObjectTools::SetClickHandlerByName(root->get_transform(), S("Sell"),
                                                    WidgetKit::EventDelegate::Handler::Bind<&FirstClick>()));
    EXPECT_FALSE(ObjectTools::SetClickHandler(root, WidgetKit::EventDelegate::Handler::Bind<&FirstClick>()))
        << "no button";
    EXPECT_FALSE(ObjectTools::SetClickHandler(Ref<OrvelEngine::GameObject>(),
                                              WidgetKit::EventDelegate::Handler::Bind<&FirstClick>()));
    // Three calls above fail: an unknown name, an object without a button and a null object. They
    // all return false, but just one of them writes this message.
    EXPECT_EQ(LogsContaining(TouchGame::kNoClickObject).size(), 1u);
}

TEST_F(Tools, WidgetRectanglesMoveByTheirPivotAndSlidersHaveNone)
{
    // The expected corner is the pivot's share of a 40 by 20 widget. Pivot 4 is the middle, so x
    // is -40 / 2 = -20 and y is -30 + 20 / 2 = -20. Pivot 8 is the far corner, with x -40 and y
    // -30 + 20 = -10. Pivot 5 shares its column with 8 and its row with 4.
    struct Case
    {
        int32_t pivot;
        float x;
        float y;
    };
    // No current event camera: the point is (0, 0), so y starts at minus the local y (-30).
    const Case cases[] = {{0, 0.0f, -30.0f}, {4, -20.0f, -20.0f}, {8, -40.0f, -10.0f}, {5, -40.0f, -20.0f}};
    for (const Case& c : cases)
    {
        Ref<WidgetKit::UISprite> sprite = AddKit<WidgetKit::UISprite>(Object("Rect"), "UISprite");
        sprite->SetStoredPivot(static_cast<WidgetKit::UIWidget::Pivot>(c.pivot));
        sprite->get_transform()->set_localPosition(OrvelEngine::Vector3{0.0f, 30.0f, 0.0f});
        // The rectangle's width and height are expected to come out as this local scale, 40 by 20.
        sprite->get_transform()->set_localScale(OrvelEngine::Vector3{40.0f, 20.0f, 1.0f});
        const OrvelEngine::Rect rect = ObjectTools::GetScreenRect(sprite->get_transform());
        EXPECT_EQ(rect.x, c.x) << c.pivot;
        EXPECT_EQ(rect.y, c.y) << c.pivot;
        EXPECT_EQ(rect.width, 40.0f);
        EXPECT_EQ(rect.height, 20.0f);
    }
    Ref<OrvelEngine::GameObject> slider = Object("Slider");
    AddKit<WidgetKit::UISlider>(slider, "UISlider");
    // The rectangle is an in-out argument. A widget that has no rectangle is reported through the
    // return value and the log.
    OrvelEngine::Rect rect{0.0f, 0.0f, 0.0f, 0.0f};
    EXPECT_FALSE(ObjectTools::AddWidgetRect(slider->get_transform(), rect));
    EXPECT_EQ(LogsContaining(TouchGame::kSliderHasNoRect).size(), 1u);
    EXPECT_EQ(ObjectTools::GetScreenRect(Ref<OrvelEngine::Transform>()).width, 0.0f);
}

TEST_F(Tools, MusicRestartsOnlyWhenItIsNotPlayingThatClip)
{
    // Asking before any play must cope with an unset source, and it answers false.
    EXPECT_FALSE(ObjectTools::IsMusicPlaying()) << "never looked up";
    // The object has to bear this name, since PlayMusic finds its source without being handed one.
    Ref<OrvelEngine::AudioSource> source =
        Object(TouchGame::kMusicName)->AddComponent<OrvelEngine::AudioSource>();
    // The native clip is produced and given an instance ID first, and then the scripting object
    // that wraps it is made from it.
    auto* native = static_cast<::AudioClip*>(
        ::Object::Produce(::AudioClip::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    ::Object::RegisterWithNewInstanceID(native);
    Ref<OrvelEngine::AudioClip> clip(
        static_cast<OrvelEngine::AudioClip*>(GetOrCreateScriptingObject(native)));
    // Even a null clip makes the helper look up and keep the source, which the next check reads
    // from the static field.
    ObjectTools::PlayMusic(Ref<OrvelEngine::AudioClip>());
    EXPECT_EQ(ObjectTools::musicSource.Get(), source.Get()) << "found on first use";
    EXPECT_FALSE(ObjectTools::IsMusicPlaying()) << "a null clip plays nothing";
    ObjectTools::PlayMusic(clip);
    EXPECT_EQ(source->get_clip().Get(), clip.Get());
    // The clip carries no audio data here, so the test does not assume that it plays. It requires
    // that the helper and the source give the same answer.
    EXPECT_EQ(ObjectTools::IsMusicPlaying(), source->get_isPlaying());
    // The same clip while it plays: left alone, so a clip set behind its back stays too.
    source->set_clip(clip);
    ObjectTools::PlayMusic(clip);
    EXPECT_EQ(source->get_clip().Get(), clip.Get());
    ObjectTools::StopMusic();
    EXPECT_FALSE(ObjectTools::IsMusicPlaying());
    ObjectTools::PlayMusic(clip);
    EXPECT_EQ(ObjectTools::IsMusicPlaying(), source->get_isPlaying()) << "stopped: played again";
}

// The music object's source on an audio manager mixing by hand, and a clip of one second.
class Music : public ScreensFixture
{
protected:
    // The audio manager comes before the clips and the source, and TearDown takes them apart in
    // the opposite direction.
    void SetUp() override
    {
        ScreensFixture::SetUp();
        // With manual output the audio advances only as far as the test mixes it, so positions do
        // not depend on how fast the machine runs.
        m_Audio = StartTestAudioManager(skit::FMOD_OUTPUTTYPE_MANUAL, "");
        ASSERT_NE(m_Audio->GetFMODSystem(), nullptr);
        m_Wav = TestFilePath("orvel-screens-music-", ".wav");
        // Two clips are made so that a test can switch from one to the other. The file names are
        // the base plus "0" or "1", which lets TearDown rebuild them from m_Wav alone.
        for (int i = 0; i < 2; ++i)
        {
            const std::string path = m_Wav + std::to_string(i);
            const size_t size = WriteMonoWav(path, 44100, 0x4000);
            auto* native = static_cast<::AudioClip*>(::Object::RegisterWithNewInstanceID(
                ::Object::Produce(::AudioClip::kClassID, 0, kMemBaseObject, kCreationModeNormal)));
            native->m_Resource.m_Source = path.c_str();
            // The fields must agree with the file written above: 44100 samples at 44100 Hz in one
            // channel last 1.0 second.
            native->m_Resource.m_Size = size;
            native->m_PreloadAudioData = false;
            native->m_Frequency = 44100;
            native->m_Channels = 1;
            native->m_Length = 1.0f;
            m_Natives.push_back(native);
            m_Clips.push_back(Ref<OrvelEngine::AudioClip>(
                static_cast<OrvelEngine::AudioClip*>(GetOrCreateScriptingObject(native))));
        }
        // Added while inactive, so that it does not play at once without a clip.
        Ref<OrvelEngine::GameObject> music = Object(TouchGame::kMusicName);
        music->SetActive(false);
        m_Source = music->AddComponent<OrvelEngine::AudioSource>();
        m_Source->set_playOnAwake(false);
        music->SetActive(true);
    }
    void TearDown() override
    {
        // A fatal assertion in SetUp can end it before the source exists, and TearDown still runs
        // then, hence the check.
        if (m_Source)
            DestroyObjectImmediate(static_cast<::Object*>(GetCachedPtrFromScriptingObject(m_Source.Get())),
                                   true);
        m_Source = nullptr;
        m_Clips.clear();
        // The clips go after the source that played them. The manager leaves its table slot before
        // it is destroyed, so the table does not keep a pointer to a dead object.
        for (::AudioClip* clip : m_Natives)
            DestroyObjectInstance(clip);
        GetManagerTable().SetManager(kAudioManagerSlot, nullptr);
        DestroyObjectInstance(m_Audio);
        // The output choice goes back to an empty value, so that this fixture leaves none behind
        // for later tests.
        SetAudioOutputChoice({});
        for (int i = 0; i < 2; ++i)
            std::remove((m_Wav + std::to_string(i)).c_str());
        ScreensFixture::TearDown();
    }

    ::AudioSource& Native() const
    {
        return *static_cast<::AudioSource*>(GetCachedPtrFromScriptingObject(m_Source.Get()));
    }
    // The playing channel's position in samples, -1 for none.
    int64_t Position() const
    {
        // The checks run from the outside in, because each later call needs the pointer tested
        // before it. The result is signed and wider than the library's unsigned position, which
        // leaves room for -1.
        const SoundChannel& channel = Native().GetMainChannel();
        unsigned int position = 0;
        if (channel.IsNull() || channel->GetFMODChannel() == nullptr ||
            channel->GetFMODChannel()->getPosition(&position, skit::FMOD_TIMEUNIT_PCM) != skit::FMOD_OK)
            return -1;
        return position;
    }
    // A quarter second of audio after the manager's update.
    void Mix()
    {
        // The manager's update goes first, so that a play or stop requested since the last mix
        // takes effect before the audio moves on. At 44100 Hz each call mixes 11025 samples.
        m_Audio->Update();
        m_Audio->MixManualOutput(0.25);
    }

    AudioManager* m_Audio = nullptr;
    std::string m_Wav;
    std::vector<::AudioClip*> m_Natives;
    std::vector<Ref<OrvelEngine::AudioClip>> m_Clips;
    Ref<OrvelEngine::AudioSource> m_Source;
};

// The clip that plays goes on where it is; stopped, or another clip, starts from its beginning.
TEST_F(Music, PlayingTheClipThatPlaysLeavesItWhereItIs)
{
    ObjectTools::PlayMusic(m_Clips[0]);
    Mix();
    Mix();
    const int64_t played = Position();
    ASSERT_GT(played, 0) << "half a second in";
    ASSERT_TRUE(ObjectTools::IsMusicPlaying());

    // Each case gives the clip asked for, whether the music is stopped before that, and whether
    // the position has to fall back.
    struct Case
    {
        const char* name;
        bool stopFirst;
        int clip;
        bool restarts;
    };
    const Case cases[] = {
        {"the same clip while it plays", false, 0, false},
        {"the same clip once stopped", true, 0, true},
        {"another clip while one plays", false, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The first case finds clip 0 still playing at about 0.5 s, so after one more mix it
        // stands near 0.75 s, short of the clip's one second. The later cases start from silence
        // and reach about 0.25 s.
        ObjectTools::PlayMusic(m_Clips[0]);
        Mix();
        const int64_t before = Position();
        ASSERT_GT(before, 0);
        if (c.stopFirst)
            ObjectTools::StopMusic();
        ObjectTools::PlayMusic(m_Clips[size_t(c.clip)]);
        EXPECT_TRUE(ObjectTools::IsMusicPlaying());
        EXPECT_EQ(m_Source->get_clip().Get(), m_Clips[size_t(c.clip)].Get());
        // The manager is updated but nothing is mixed, so a clip left alone still stands at the
        // earlier position while a restarted one is below it.
        m_Audio->Update();
        EXPECT_EQ(Position() < before, c.restarts) << Position() << " after " << before;
        // Stopping and updating here makes the next case's first PlayMusic a fresh start.
        ObjectTools::StopMusic();
        m_Audio->Update();
    }
}
} // namespace
