/*
 * Resizes an object to follow a reference rectangle. Start settles the sources, then Start, Update
 * and the screen-resize handler all lead to Stretch, which finds the rectangle, asks TargetSize
 * for the wanted size and writes it to the widget, the panel clip or the local scale. Awake fills
 * the component caches Stretch reads and subscribes the handler; OnDestroy removes it. With
 * runOnce set, a completed pass in play mode disables the component, and later passes come from
 * the resize handler.
 */
#include "Scripts/WidgetKit/Core/UIStretch.h"

#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/WidgetKit/Core/ScreenReference.h"
#include "Scripts/WidgetKit/Core/UIAtlas.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"

#include <cmath>

using calvex::Ref;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

namespace WidgetKit
{
namespace
{
// Compared with a squared length, so it stands for a distance of about 0.00001 between two scales.
constexpr float kSameScale = 9.9999994e-11f;

int32_t Round(float value)
{
    // With the default rounding mode, ties go to the even number: 2.5 becomes 2 and 3.5 becomes 4.
    return static_cast<int32_t>(std::nearbyint(value));
}

bool AnimationPlaying(const Ref<OrvelEngine::Animation>& animation)
{
    // The existence test must come first, since an object without an Animation has nothing to ask.
    return OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(animation.Get())) &&
           animation->get_isPlaying();
}
} // namespace

void UIStretch::Reflect(calvex::ClassBuilder<UIStretch>& r)
{
    using calvex::FA::Public;
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("screenCamera", &UIStretch::screenCamera, Public);
    r.Field("container", &UIStretch::container, Public);
    r.Field("mode", &UIStretch::mode, Public);
    r.Field("runOnce", &UIStretch::runOnce, Public);
    r.Field("relativeSize", &UIStretch::relativeSize, Public);
    r.Field("initialSize", &UIStretch::initialSize, Public);
    r.Field("borderPadding", &UIStretch::borderPadding, Public);
    r.Field("legacyContainer", &UIStretch::legacyContainer, Public);
    r.Field("cachedTransform", &UIStretch::cachedTransform, runTime);
    r.Field("ownWidget", &UIStretch::ownWidget, runTime);
    r.Field("ownSprite", &UIStretch::ownSprite, runTime);
    r.Field("ownPanel", &UIStretch::ownPanel, runTime);
    r.Field("root", &UIStretch::root, runTime);
    r.Field("cachedAnimation", &UIStretch::cachedAnimation, runTime);
    r.Field("referenceRect", &UIStretch::referenceRect, runTime);
    r.Field("started", &UIStretch::started, runTime);
    r.Method(".ctor", &UIStretch::Ctor);
    r.Method<&UIStretch::Awake>("Awake");
    r.Method<&UIStretch::OnDestroy>("OnDestroy");
    r.Method<&UIStretch::Start>("Start");
    r.Method<&UIStretch::Update>("Update");
}

void UIStretch::Ctor()
{
    mode = Mode::Off;
    runOnce = true;
    relativeSize = Vector2{1.0f, 1.0f};
    initialSize = Vector2{1.0f, 1.0f};
    OrvelEngine::MonoBehaviour::Ctor();
}

void UIStretch::Awake()
{
    cachedTransform = get_transform();
    cachedAnimation = GetComponent<OrvelEngine::Animation>();
    ownWidget = GetComponent<UIWidget>();
    ownSprite = GetComponent<UISprite>();
    ownPanel = GetComponent<UIPanel>();
    UICamera::onScreenResize = UICamera::ScreenResizeHandler::Combine(
        UICamera::onScreenResize, UICamera::ScreenResizeHandler::Bind<&UIStretch::OnScreenResize>(this));
}

void UIStretch::OnDestroy()
{
    // Binds the same method and object as Awake did, so that Remove can match the entry; a handler
    // left behind would be called for a destroyed component.
    UICamera::onScreenResize = UICamera::ScreenResizeHandler::Remove(
        UICamera::onScreenResize, UICamera::ScreenResizeHandler::Bind<&UIStretch::OnScreenResize>(this));
}

void UIStretch::Start()
{
    // Must precede Stretch, which passes container, screenCamera and root on to the rectangle
    // search.
    ScreenReference::SettleSources(get_gameObject(), container, legacyContainer, screenCamera, root);
    Stretch();
    started = true;
}

void UIStretch::Update()
{
    Stretch();
}

void UIStretch::OnScreenResize()
{
    // Before Start the sources are not settled yet, and without runOnce Update already stretches
    // on each call. The handler is a delegate, so it still arrives after the component has
    // disabled itself.
    if (started && runOnce)
        Stretch();
}

// Pure arithmetic with no access to the object. One-sided modes return the current value for the
// other side, which Stretch then leaves without padding.
Vector2 UIStretch::TargetSize(Mode mode, float rw, float rh, Vector2 relative, Vector2 initial,
                              Vector2 current)
{
    const float iw = initial.x;
    const float ih = initial.y;
    switch (mode)
    {
    case Mode::Width:
        return Vector2{rw * relative.x, current.y};
    case Mode::Height:
        return Vector2{current.x, rh * relative.y};
    case Mode::FromHeight:
        return Vector2{rh * relative.x, rh * relative.y};
    // Covers the rectangle, overflowing on one side. A 100 x 50 design in 300 x 300 has ratio 2
    // against 1, so the height decides: 100 * (300 / 50) = 600 wide, 300 high.
    case Mode::FillKeepRatio:
        if (iw / ih < rw / rh)
            return Vector2{rw, ih * (rw / iw)};
        return Vector2{iw * (rh / ih), rh};
    // The opposite comparison keeps the result inside: the same 100 x 50 design in 300 x 300
    // becomes 300 wide and 50 * (300 / 100) = 150 high.
    case Mode::FitKeepRatio:
        if (iw / ih > rw / rh)
            return Vector2{rw, ih * (rw / iw)};
        return Vector2{iw * (rh / ih), rh};
    default:
        return Vector2{rw * relative.x, rh * relative.y};
    }
}

void UIStretch::Stretch()
{
    if (mode == Mode::Off)
        return;
    // Stretch can be reached before the caches are filled; Awake fills them.
    if (cachedTransform.IsNull())
        Awake();
    if (AnimationPlaying(cachedAnimation))
        return;
    const ScreenReference reference =
        ScreenReference::Find(container, cachedTransform->get_parent(), screenCamera, root);
    if (!reference.found)
        return;
    referenceRect = reference.rect;
    // Stays 1 without a root, so the block below, entered only for another value, can use root
    // without a null test.
    const float adjustment =
        reference.screenSpace && !root.IsNull() ? root->GetScreenPixelAdjustment() : 1.0f;
    float rw = reference.rect.width;
    float rh = reference.rect.height;
    if (adjustment != 1.0f && rh > 1.0f)
    {
        // Brings the height to the root's active height and scales the width alike: 1920 x 1080
        // with an active height of 720 becomes 1280 x 720.
        const float s = static_cast<float>(root->GetActiveHeight()) / rh;
        rw *= s;
        rh *= s;
    }
    const Vector3 scale = cachedTransform->get_localScale();
    const Vector2 current = ownWidget.IsNull() ? Vector2{scale.x, scale.y}
                                               : Vector2{static_cast<float>(ownWidget->GetWidth()),
                                                         static_cast<float>(ownWidget->GetHeight())};
    const Vector2 target = TargetSize(mode, rw, rh, relativeSize, initialSize, current);
    // Objects with a widget or panel carry their size there, so their scale is brought back to 1;
    // only the last branch below replaces this value.
    Vector3 targetScale{1.0f, 1.0f, 1.0f};
    if (!ownWidget.IsNull())
    {
        const Ref<UIAtlas> atlas = ownSprite.IsNull() ? Ref<UIAtlas>() : ownSprite->GetAtlas();
        const float m = atlas.IsNull() ? 1.0f : atlas->GetPixelScale();
        // The side a mode does not drive must be skipped. Its target is its current size, so
        // taking padding off would shrink it on each pass: 100, 96, 92 with a padding of 4.
        if (mode != Mode::Height)
            ownWidget->SetWidth(Round(target.x - m * borderPadding.x));
        if (mode != Mode::Width)
            ownWidget->SetHeight(Round(target.y - m * borderPadding.y));
    }
    else if (!ownPanel.IsNull())
    {
        // Only z and w, the clip size, are replaced; x and y go back as read.
        OrvelEngine::Vector4 clip = ownPanel->GetBaseClipRegion();
        if (mode != Mode::Height)
            clip.z = target.x - borderPadding.x;
        if (mode != Mode::Width)
            clip.w = target.y - borderPadding.y;
        ownPanel->SetBaseClipRegion(clip);
    }
    else
        targetScale = Vector3{mode == Mode::Height ? target.x : target.x - borderPadding.x,
                              mode == Mode::Width ? target.y : target.y - borderPadding.y, scale.z};
    if (Vector3::SqrLengthOf(Vector3::Subtract(scale, targetScale)) >= kSameScale)
        cachedTransform->set_localScale(targetScale);
    // Reached only after a full pass. The early returns above leave the component enabled, so
    // Update tries again while no rectangle is found or an animation plays.
    if (runOnce && OrvelEngine::Application::get_isPlaying())
        set_enabled(false);
}
} // namespace WidgetKit
