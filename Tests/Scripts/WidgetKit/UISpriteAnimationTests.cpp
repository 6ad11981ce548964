/*
 * Steps two kinds of sprite animation on a virtual unscaled clock and checks which frame each has
 * reached. One walks the names of atlas records that match a prefix, the other an array of engine
 * sprites. Their fixtures share a base that moves time by exact amounts. Frames of 0.11 s are just
 * longer than the 0.1 s an image lasts at 10 frames a second, so each can advance the animation by
 * one image.
 */
#include "Tests/Scripts/WidgetKit/AtlasFixture.h"

#include "Platform/ElapsedTime.h"
#include "Runtime/Graphics/Sprites/Sprite.h"
#include "Scripts/WidgetKit/Core/UI2DSprite.h"
#include "Scripts/WidgetKit/Core/UI2DSpriteAnimation.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Core/UISpriteAnimation.h"

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using WidgetKit::UI2DSprite;
using WidgetKit::UI2DSpriteAnimation;
using WidgetKit::UISprite;
using WidgetKit::UISpriteAnimation;

double s_VirtualNow = 0.0;
double VirtualNow()
{
    return s_VirtualNow;
}

// Frames whose unscaled clock, the animations' own, advances by the given seconds.
class UnscaledFrames : public AtlasFixture
{
protected:
    void SetUp() override
    {
        // The virtual time goes back to 0 before the source is installed and the manager reset,
        // since the variable outlives the single test.
        AtlasFixture::SetUp();
        s_VirtualNow = 0.0;
        SetElapsedTimeSource(&VirtualNow);
        m_Time->ResetTime(false);
        m_Time->Update();
    }
    void TearDown() override
    {
        SetElapsedTimeSource(nullptr);
        AtlasFixture::TearDown();
    }
    void Frame(double seconds)
    {
        s_VirtualNow += seconds;
        m_Time->Update();
        RunFrame(seconds);
    }
};

class SpriteAnimations : public UnscaledFrames
{
protected:
    // An atlas sprite under an animation of the prefix over records of the names.
    Ref<UISpriteAnimation> Animate(std::vector<const char*> names, const char* prefix, int32_t fps, bool loop)
    {
        Ref<WidgetKit::UIAtlas> atlas = Atlas("Atlas");
        // Records are added in the order given, so a test can pass unsorted names and see the
        // animation's own sorting.
        for (const char* name : names)
            AddRecord(atlas, name, 4, 4);
        Ref<OrvelEngine::GameObject> object = Object("Animated");
        sprite = AddKit<UISprite>(object, "UISprite");
        sprite->SetAtlas(atlas);
        Ref<UISpriteAnimation> animation = AddKit<UISpriteAnimation>(object, "UISpriteAnimation");
        animation->namePrefix = Text(prefix);
        animation->framesPerSecond = fps;
        animation->loop = loop;
        animation->snap = false;
        return animation;
    }
    std::string Shown() { return Utf8(sprite->GetSpriteName()); }

    // Belongs to the latest Animate call. Shown reads this sprite even while an earlier animation
    // is still in the scene.
    Ref<UISprite> sprite;
};

TEST_F(SpriteAnimations, AtlasFramesStepInTextOrderAndAOneShotStopsOnItsLastFrame)
{
    Ref<UISpriteAnimation> animation = Animate({"c", "a", "b", "x"}, "", 10, false);
    sprite->SetSpriteName(Text("a"));
    // 0.05 s is shorter than the 0.1 s an image lasts, so this frame collects the names without
    // stepping.
    Frame(0.05);
    ASSERT_EQ(animation->GetFrameCount(), 4);
    EXPECT_EQ(Utf8(animation->frameNames->At(0)), "a");
    std::vector<std::string> shown;
    // The first three steps show b, c and x. The fourth runs past the end: the index returns to 0
    // and playing stops, but the sprite is left showing x.
    for (int i = 0; i < 4; ++i)
    {
        Frame(0.11);
        shown.push_back(Shown());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"b", "c", "x", "x"}));
    EXPECT_FALSE(animation->IsPlaying());
    EXPECT_EQ(animation->frameIndex, 0);

    // The setter rebuilds the list at once: none of the four names begins with coin_, so it is
    // empty without another frame.
    animation->SetNamePrefix(Text("coin_"));
    EXPECT_EQ(animation->GetFrameCount(), 0);
}

TEST_F(SpriteAnimations, AtMostOneFramePerUpdateAndOneMatchingNameNeverSteps)
{
    Ref<UISpriteAnimation> animation =
        Animate({"coin_0", "coin_1", "coin_2", "coin_10", "gem"}, "coin_", 30, true);
    Frame(0.01);
    EXPECT_EQ(animation->GetFrameCount(), 4);
    EXPECT_EQ(Utf8(animation->frameNames->At(1)), "coin_1");
    EXPECT_EQ(Utf8(animation->frameNames->At(2)), "coin_10") << "a plain text sort";
    const float before = animation->elapsed;
    // Each 0.1 s has room for three steps of 1/30 s, but one is taken and 0.0667 s carried over.
    // After two frames the index is 2 and 0.1333 s has piled up.
    Frame(0.1);
    Frame(0.1);
    EXPECT_EQ(animation->frameIndex, 2) << "10 updates a second at 30 frames a second: one frame each";
    EXPECT_NEAR(animation->elapsed - before, 2 * (0.1f - 1.0f / 30), 1e-4f) << "the surplus stays";

    Ref<UISpriteAnimation> lone = Animate({"gem", "coin_0"}, "gem", 30, true);
    // This name lies outside the prefix, so a step of the lone animation would show itself by
    // replacing it with gem.
    sprite->SetSpriteName(Text("coin_0"));
    Frame(0.5);
    Frame(0.5);
    EXPECT_EQ(lone->frameIndex, 0);
    EXPECT_EQ(Shown(), "coin_0");
}

class EngineSpriteAnimations : public UnscaledFrames
{
protected:
    Ref<UI2DSpriteAnimation> Animate(int32_t fps, bool loop)
    {
        Ref<OrvelEngine::GameObject> object = Object("Animated");
        widget = AddKit<UI2DSprite>(object, "UI2DSprite");
        Ref<UI2DSpriteAnimation> animation = AddKit<UI2DSpriteAnimation>(object, "UI2DSpriteAnimation");
        // Four distinct sprite objects with no image assigned: the tests compare identity and
        // indices, not pictures.
        animation->frames = calvex::Array<Ref<OrvelEngine::Sprite>>::New(4);
        for (uint32_t i = 0; i < 4; ++i)
        {
            ::Object* native = ::Object::RegisterWithNewInstanceID(
                ::Object::Produce(Sprite::kClassID, 0, kMemBaseObject, kCreationModeNormal));
            (*animation->frames)[i] = Ref<OrvelEngine::Sprite>(
                static_cast<OrvelEngine::Sprite*>(GetOrCreateScriptingObject(native)));
        }
        animation->framesPerSecond = fps;
        animation->loop = loop;
        return animation;
    }
    Ref<UI2DSprite> widget;
};

TEST_F(EngineSpriteAnimations, ABackwardAnimationWrapsAndResetsToItsLastFrame)
{
    Ref<UI2DSpriteAnimation> animation = Animate(-10, true);
    // A negative rate runs backward, here again with 0.1 s an image. The first frame stays at
    // index 0 without stepping; the second would go below 0 and wraps to 3.
    std::vector<int32_t> indices;
    for (int i = 0; i < 5; ++i)
    {
        Frame(0.11);
        indices.push_back(animation->frameIndex);
    }
    EXPECT_EQ(indices, (std::vector<int32_t>{0, 3, 2, 1, 0}));
    // For a backward animation the beginning is the far end of the array, so the index goes from 0
    // to 3.
    animation->ResetToBeginning();
    EXPECT_EQ(animation->frameIndex, 3);
}

TEST_F(EngineSpriteAnimations, AOneShotReplaysFromItsStartAndTheWidgetTakesFramesAtItsNextUpdate)
{
    Ref<UI2DSpriteAnimation> animation = Animate(10, false);
    Frame(0.11);
    EXPECT_EQ(widget->nextSprite.Get(), (*animation->frames)[0].Get()) << "handed over, shown next update";
    // Three of these frames step to index 3, and the fourth finds nothing after it and stops.
    // Unlike the atlas animation, this one keeps its last index instead of returning to 0.
    for (int i = 0; i < 4; ++i)
        Frame(0.11);
    EXPECT_EQ(animation->frameIndex, 3);
    EXPECT_FALSE(animation->IsPlaying());
    // Reaching the end and pausing both leave the animation idle, and Play has to tell them apart:
    // from index 3 it goes back to 0, from 1 it carries on.
    animation->Play();
    EXPECT_EQ(animation->frameIndex, 0) << "a finished one-shot starts again";
    animation->frameIndex = 1;
    animation->Pause();
    animation->Play();
    EXPECT_EQ(animation->frameIndex, 1) << "a paused one resumes where it stopped";
}
} // namespace
