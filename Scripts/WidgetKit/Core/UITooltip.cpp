/*
 * Shows one text window near the pointer and fades it in and out. The static calls reach the
 * tooltip through instance; Present fills the label, sizes the background and works out
 * restPosition, while Update moves currentAlpha towards targetAlpha step by step and passes the
 * result to the widgets and the transform. Hiding only drops the target and forgets the hovered
 * object, so the window stays on screen until Update has faded it.
 */
#include "Scripts/WidgetKit/Core/UITooltip.h"

#include "Scripts/EngineAPI/Platform/Screen.h"
#include "Scripts/WidgetKit/Core/UICamera.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/UnscaledClock.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <algorithm>
#include <cmath>

using calvex::Ref;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

namespace WidgetKit
{
namespace
{
// Within this of its target the alpha snaps onto it.
constexpr float kAlphaSnap = 0.001f;
} // namespace

Ref<UITooltip> UITooltip::instance;

void UITooltip::Reflect(calvex::ClassBuilder<UITooltip>& r)
{
    using calvex::FA::Public;
    // The fade state and the cached references are not stored with a scene; Start, Present and
    // Update fill them while the program runs.
    const uint16_t runTime = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("renderCamera", &UITooltip::renderCamera, Public);
    r.Field("outputLabel", &UITooltip::outputLabel, Public);
    r.Field("frame", &UITooltip::frame, Public);
    r.Field("fadeSpeed", &UITooltip::fadeSpeed, Public);
    r.Field("scaleWhileFading", &UITooltip::scaleWhileFading, Public);
    r.Field("shownFor", &UITooltip::shownFor, runTime);
    r.Field("transformCache", &UITooltip::transformCache, runTime);
    r.Field("targetAlpha", &UITooltip::targetAlpha, runTime);
    r.Field("currentAlpha", &UITooltip::currentAlpha, runTime);
    r.Field("restPosition", &UITooltip::restPosition, runTime);
    r.Field("contentSize", &UITooltip::contentSize, runTime);
    r.Field("fadedWidgets", &UITooltip::fadedWidgets, runTime);
    r.StaticField("instance", &UITooltip::instance, calvex::FA::Private);
    r.Method("Show", &UITooltip::Show);
    r.Method("ShowText", &UITooltip::ShowText);
    r.Method("Hide", &UITooltip::Hide);
    r.Method("IsShowing", &UITooltip::IsShowing);
    r.Method(".ctor", &UITooltip::Ctor);
    r.Method<&UITooltip::Awake>("Awake");
    r.Method<&UITooltip::OnDestroy>("OnDestroy");
    r.Method<&UITooltip::Start>("Start");
    r.Method<&UITooltip::Update>("Update");
    r.Method("Present", &UITooltip::Present, calvex::MA::Public | calvex::MA::Virtual);
    r.Method("ApplyAlpha", &UITooltip::ApplyAlpha, calvex::MA::Public | calvex::MA::Virtual);
}

// With no tooltip awake the text is dropped, not kept for later.
void UITooltip::Show(Ref<calvex::String> text)
{
    if (!instance.IsNull())
        instance->Present(std::move(text));
}

void UITooltip::ShowText(Ref<calvex::String> text)
{
    Show(std::move(text));
}

void UITooltip::Hide()
{
    if (instance.IsNull())
        return;
    instance->shownFor = Ref<OrvelEngine::GameObject>();
    instance->targetAlpha = 0.0f;
}

bool UITooltip::IsShowing()
{
    // An exact comparison is enough, since this code assigns targetAlpha only the constants 0 and
    // 1.
    return !instance.IsNull() && instance->targetAlpha == 1.0f;
}

void UITooltip::Ctor()
{
    fadeSpeed = 10.0f;
    scaleWhileFading = true;
    OrvelEngine::MonoBehaviour::Ctor();
}

void UITooltip::Awake()
{
    instance = Ref<UITooltip>(this);
}

void UITooltip::OnDestroy()
{
    // A newer tooltip may have taken over the statics; destroying an older one must not cut it
    // off.
    if (instance.Get() == this)
        instance = Ref<UITooltip>();
}

void UITooltip::Start()
{
    transformCache = get_transform();
    fadedWidgets = GetComponentsInChildren<UIWidget>();
    restPosition = transformCache->get_localPosition();
    if (renderCamera.IsNull())
        renderCamera = WidgetTools::CameraForLayer(get_gameObject()->get_layer());
    ApplyAlpha(0.0f);
}

// Overwrites the alpha of the widgets instead of multiplying it, so a half transparent background
// is fully opaque once the fade-in ends. Before Start there is no list yet, and entries that are
// null are skipped.
void UITooltip::ApplyAlpha(float alpha)
{
    if (fadedWidgets.IsNull())
        return;
    for (uint32_t i = 0; i < fadedWidgets->Length(); ++i)
    {
        const Ref<UIWidget>& widget = (*fadedWidgets)[i];
        if (widget.IsNull())
            continue;
        OrvelEngine::Color color = widget->GetColor();
        color.a = alpha;
        widget->SetColor(color);
    }
}

void UITooltip::Present(Ref<calvex::String> text)
{
    // Without a label or any text to show, the call acts as Hide.
    if (outputLabel.IsNull() || text.IsNull() || text->Length() == 0)
    {
        shownFor = Ref<OrvelEngine::GameObject>();
        targetAlpha = 0.0f;
        return;
    }
    // Present can be called before the engine has run Start, and the placement below needs the
    // cached transform.
    if (transformCache.IsNull())
        Start();
    targetAlpha = 1.0f;
    shownFor = UICamera::hoveredObject;
    outputLabel->SetText(text);
    Vector3 p{UICamera::lastEventPosition.x, UICamera::lastEventPosition.y, 0.0f};
    const Ref<OrvelEngine::Transform> labelTransform = outputLabel->get_transform();
    const Vector3 o = labelTransform->get_localPosition();
    const Vector3 s = labelTransform->get_localScale();
    const Vector2 printed = outputLabel->GetTextExtent();
    // The label must already hold the new text here. Its measured extent is in the label's own
    // units, so the label's scale is applied first.
    contentSize = Vector3{printed.x * s.x, printed.y * s.y, 0.0f};
    if (!frame.IsNull())
    {
        const OrvelEngine::Vector4 border = frame->GetBorder();
        // Repeats the label's left margin on the right: 100 units of text, borders of 10 and a
        // label 12 units in give 100 + 20 + 2 * (12 - 10) = 124, which is the text plus 12 on
        // either side. The label lies below the top edge, so its y is negated in the next line.
        contentSize.x += border.x + border.z + 2.0f * (o.x - border.x);
        contentSize.y += border.y + border.w + 2.0f * (-o.y - border.y);
        frame->SetWidth(static_cast<int32_t>(std::nearbyint(contentSize.x)));
        frame->SetHeight(static_cast<int32_t>(std::nearbyint(contentSize.y)));
    }
    const float width = static_cast<float>(OrvelEngine::Screen::get_width());
    const float height = static_cast<float>(OrvelEngine::Screen::get_height());
    if (!renderCamera.IsNull())
    {
        p.x = std::clamp(p.x / width, 0.0f, 1.0f);
        p.y = std::clamp(p.y / height, 0.0f, 1.0f);
        const Ref<OrvelEngine::Transform> parent = transformCache->get_parent();
        const float parentScale = parent.IsNull() ? 1.0f : parent->get_lossyScale().y;
        const float activeSize = renderCamera->get_orthographicSize() / parentScale;
        // Screen pixels for one unit of the parent's space. An orthographic size is half the
        // visible height, so a screen 720 pixels high with an activeSize of 360 gives 720 * 0.5 /
        // 360 = 1.
        const float ratio = height * 0.5f / activeSize;
        // The window reaches right and down from its position, so only its right and bottom edges
        // need limits. On a screen 1280 pixels wide, content 320 wide at a ratio of 1 may start at
        // 0.75 at most.
        p.x = std::min(p.x, 1.0f - ratio * contentSize.x / width);
        p.y = std::max(p.y, ratio * contentSize.y / height);
        transformCache->set_position(renderCamera->ViewportToWorldPoint(p));
        Vector3 local = transformCache->get_localPosition();
        local.x = std::nearbyint(local.x);
        local.y = std::nearbyint(local.y);
        transformCache->set_localPosition(local);
        restPosition = local;
        return;
    }
    if (p.x + contentSize.x > width)
        p.x = width - contentSize.x;
    if (p.y - contentSize.y < 0.0f)
        p.y = contentSize.y;
    // Moves the origin from the screen's lower left corner to its middle. Without a camera the
    // transform is not touched here; restPosition reaches it through the scaling step of Update.
    p.x -= width * 0.5f;
    p.y -= height * 0.5f;
    restPosition = p;
}

void UITooltip::Update()
{
    if (shownFor.Get() != UICamera::hoveredObject.Get())
    {
        shownFor = Ref<OrvelEngine::GameObject>();
        targetAlpha = 0.0f;
    }
    if (currentAlpha == targetAlpha)
        return;
    // Closes a share of the remaining distance, clamped so that a long frame cannot overshoot. At
    // a speed of 10 and a frame of 0.02 seconds the share is 0.2, and the alpha runs 0, 0.2, 0.36.
    const float factor = std::clamp(UnscaledClock::GetDeltaTime() * fadeSpeed, 0.0f, 1.0f);
    currentAlpha += (targetAlpha - currentAlpha) * factor;
    // The steps shrink with the distance, so the snap is what ends the fade and lets the
    // comparison above return early.
    if (std::fabs(currentAlpha - targetAlpha) < kAlphaSnap)
        currentAlpha = targetAlpha;
    ApplyAlpha(currentAlpha * currentAlpha);
    if (!scaleWhileFading || transformCache.IsNull())
        return;
    // The slide starts a quarter of the content size away: a window of 200 by 40 begins 50 units
    // to the left of its rest position and 10 above it.
    const Vector3 offset{contentSize.x * 0.25f, contentSize.y * 0.25f, contentSize.z * 0.25f};
    const Vector3 from{restPosition.x - offset.x, restPosition.y + offset.y, restPosition.z - offset.z};
    transformCache->set_localPosition(Vector3::Lerp(from, restPosition, currentAlpha));
    const float scale = 1.5f - currentAlpha * 0.5f;
    transformCache->set_localScale(Vector3{scale, scale, scale});
}
} // namespace WidgetKit
