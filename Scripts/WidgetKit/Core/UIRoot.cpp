/*
 * Keeps a widget hierarchy scaled so that its active height, counted in virtual pixels, spans 2
 * world units, and passes messages to the hierarchies of the enabled roots. Update works the
 * height out again from the screen size and the scaling fields on each call, but the transform is
 * written only when the scale differs. Awake has to come first, because UpdateScale does nothing
 * without the cached transform. Enabling and disabling maintain one static list, which the
 * broadcasts walk and RootCount and RootAt read.
 */
#include "Scripts/WidgetKit/Core/UIRoot.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIPixelCamera.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <cmath>
#include <limits>

using calvex::Ref;
using OrvelEngine::Behaviour;
using OrvelEngine::Camera;
using OrvelEngine::Component;
using OrvelEngine::GameObject;
using OrvelEngine::SendMessageOptions;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;

namespace WidgetKit
{
Ref<calvex::List<Ref<UIRoot>>> UIRoot::s_AllRoots;

void UIRoot::Reflect(calvex::ClassBuilder<UIRoot>& r)
{
    using calvex::FA::Public;
    r.Field("scalingStyle", &UIRoot::scalingStyle, Public);
    r.Field("designWidth", &UIRoot::designWidth, Public);
    r.Field("designHeight", &UIRoot::designHeight, Public);
    r.Field("heightMin", &UIRoot::heightMin, Public);
    r.Field("heightMax", &UIRoot::heightMax, Public);
    r.Field("matchWidth", &UIRoot::matchWidth, Public);
    r.Field("matchHeight", &UIRoot::matchHeight, Public);
    r.Field("scaleByDpi", &UIRoot::scaleByDpi, Public);
    r.Field("shrinkInPortrait", &UIRoot::shrinkInPortrait, Public);
    r.Field("cachedTransform", &UIRoot::cachedTransform, calvex::FA::Private);
    r.StaticField("allRoots", &UIRoot::s_AllRoots, Public);
    r.Method(".ctor", &UIRoot::Ctor);
    r.Method<&UIRoot::Awake>("Awake");
    r.Method<&UIRoot::OnEnable>("OnEnable");
    r.Method<&UIRoot::OnDisable>("OnDisable");
    r.Method<&UIRoot::Start>("Start");
    r.Method<&UIRoot::Update>("Update");
}

calvex::List<Ref<UIRoot>>& UIRoot::AllRoots()
{
    // Made on first use: native callers reach the list before any managed code runs the class.
    if (s_AllRoots.IsNull())
        s_AllRoots = calvex::List<Ref<UIRoot>>::New();
    return *s_AllRoots;
}

void UIRoot::Ctor()
{
    scalingStyle = Scaling::PixelPerfect;
    designWidth = 1280;
    designHeight = 720;
    heightMin = 320;
    heightMax = 1536;
    // With these two defaults a switch to a design style means MatchHeight, so the active height
    // is designHeight, 720, whatever the screen's aspect.
    matchWidth = false;
    matchHeight = true;
    scaleByDpi = false;
    shrinkInPortrait = false;
    OrvelEngine::MonoBehaviour::Ctor();
}

UIRoot::Constraint UIRoot::GetConstraint()
{
    if (matchWidth)
        return matchHeight ? Constraint::ShowAll : Constraint::MatchWidth;
    return matchHeight ? Constraint::MatchHeight : Constraint::NoBorder;
}

UIRoot::Scaling UIRoot::GetActiveScaling()
{
    return scalingStyle == Scaling::DesignSizeOnMobile ? Scaling::DesignSize : scalingStyle;
}

int32_t UIRoot::GetActiveHeight()
{
    const Vector2 screen = WidgetTools::GetScreenSize();
    const float aspect = screen.x / screen.y;
    if (GetActiveScaling() != Scaling::PixelPerfect)
    {
        const Constraint constraint = GetConstraint();
        if (constraint == Constraint::MatchHeight)
            return designHeight;
        const float design = static_cast<float>(designWidth) / static_cast<float>(designHeight);
        // The height at which the design width exactly spans the screen: 1280 on a 1024x768
        // screen, aspect 1.333, gives 960.
        const int32_t fitted = WidgetMath::RoundToInt(static_cast<float>(designWidth) / aspect);
        if (constraint == Constraint::MatchWidth)
            return fitted;
        // The larger of the two heights, so the whole design stays in view. At 1024x768 the design
        // aspect 1.778 exceeds 1.333 and 960 wins over 720; at 2400x1080 fitted is only 576 and
        // 720 stays.
        if (constraint == Constraint::ShowAll)
            return design > aspect ? fitted : designHeight;
        // NoBorder takes the smaller one instead, 720 and 576 on the same two screens, so the
        // design fills the screen and may be cut off at its edges.
        return design < aspect ? fitted : designHeight;
    }
    float height = screen.y;
    float width = screen.x;
    // The width follows the limited height only for the portrait test below; it is not part of the
    // result.
    if (screen.y < static_cast<float>(heightMin))
    {
        height = static_cast<float>(heightMin);
        width = aspect * height;
    }
    else if (screen.y > static_cast<float>(heightMax))
    {
        height = static_cast<float>(heightMax);
        width = aspect * height;
    }
    // In portrait the aspect is below 1, so the division raises the virtual height and widgets
    // look smaller: 720x1280 gives 1280 / 0.5625, rounded to 2276. It comes after the limits, so
    // the result may exceed heightMax.
    if (width < height && shrinkInPortrait)
        height /= aspect;
    const int32_t rounded = WidgetMath::RoundToInt(height);
    return scaleByDpi ? WidgetMath::AdjustByDpi(static_cast<float>(rounded)) : rounded;
}

float UIRoot::GetPixelSizeAdjustment(int32_t screenHeight)
{
    const int32_t height = screenHeight < 2 ? 2 : screenHeight;
    // The active height belongs to the current screen; the argument serves only as the divisor.
    if (GetActiveScaling() != Scaling::PixelPerfect)
        return static_cast<float>(GetActiveHeight()) / static_cast<float>(height);
    // With the default limits a height of 240 gives 320 / 240 = 1.333 and one of 2160 gives 1536 /
    // 2160 = 0.711. Between the limits virtual and screen pixels are the same.
    if (height < heightMin)
        return static_cast<float>(heightMin) / static_cast<float>(height);
    if (height > heightMax)
        return static_cast<float>(heightMax) / static_cast<float>(height);
    return 1.0f;
}

float UIRoot::GetScreenPixelAdjustment()
{
    const int32_t height = WidgetMath::RoundToInt(WidgetTools::GetScreenSize().y);
    return height == -1 ? 1.0f : GetPixelSizeAdjustment(height);
}

float UIRoot::GetPixelSizeAdjustmentOf(const Ref<GameObject>& object)
{
    Ref<UIRoot> root = WidgetTools::FindUpward<UIRoot>(object);
    return root.IsNull() ? 1.0f : root->GetScreenPixelAdjustment();
}

void UIRoot::UpdateScale(bool updateAnchors)
{
    if (cachedTransform.IsNull())
        return;
    const int32_t height = GetActiveHeight();
    // Zero would divide by zero below and a negative height would mirror the hierarchy, so the old
    // scale is left in place.
    if (height <= 0)
        return;
    const float scale = 2.0f / static_cast<float>(height);
    const Vector3 current = cachedTransform->get_localScale();
    // The smallest positive float: for scales such as 2 / 720 the test amounts to equality, so
    // even a one-pixel change of height gets through.
    const float same = std::numeric_limits<float>::denorm_min();
    if (std::fabs(current.x - scale) <= same && std::fabs(current.y - scale) <= same &&
        std::fabs(current.z - scale) <= same)
        return;
    cachedTransform->set_localScale(Vector3{scale, scale, scale});
    // Sent after the scale is written, so receivers already see the new one, and skipped by the
    // return above while nothing changes.
    if (updateAnchors)
        cachedTransform->BroadcastMessage(calvex::NewString(std::string_view(kAnchorUpdateMessage)),
                                          SendMessageOptions::DontRequireReceiver);
}

void UIRoot::Broadcast(const Ref<calvex::String>& message)
{
    // A receiver may enable or disable roots: walk a snapshot.
    Ref<calvex::List<Ref<UIRoot>>> roots(&AllRoots());
    // OnDisable puts a new list in place instead of shrinking this one, so the indices hold when a
    // receiver disables a root. The existence test passes over roots destroyed along the way.
    for (int32_t i = 0; i < roots->Count(); ++i)
        if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(roots->At(i).Get())))
            roots->At(i)->BroadcastMessage(message, SendMessageOptions::DontRequireReceiver);
}

void UIRoot::Broadcast(const Ref<calvex::String>& message, const Ref<calvex::MObject>& argument)
{
    if (argument.IsNull())
    {
        OrvelEngine::Debug::LogError(
            Ref<calvex::MObject>(calvex::NewString(std::string_view(kBroadcastWithoutArgument)).Get()));
        return;
    }
    Ref<calvex::List<Ref<UIRoot>>> roots(&AllRoots());
    for (int32_t i = 0; i < roots->Count(); ++i)
        if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(roots->At(i).Get())))
            roots->At(i)->BroadcastMessage(message, argument, SendMessageOptions::DontRequireReceiver);
}

int32_t UIRoot::RootCount()
{
    return AllRoots().Count();
}

// An index holds only until a root is disabled: the roots behind it then move down by one.
Ref<UIRoot> UIRoot::RootAt(int32_t index)
{
    return AllRoots().At(index);
}

void UIRoot::Awake()
{
    cachedTransform = get_transform();
}

void UIRoot::OnEnable()
{
    AllRoots().Add(Ref<UIRoot>(this));
}

void UIRoot::OnDisable()
{
    // The list has no removal; roots change rarely, so the others are copied in order.
    auto kept = calvex::List<Ref<UIRoot>>::New();
    for (int32_t i = 0; i < RootCount(); ++i)
        if (RootAt(i).Get() != this)
            kept->Add(RootAt(i));
    // Replaced only after the loop, which reads the old list through RootCount and RootAt. A
    // broadcast under way keeps its own reference to that old list.
    s_AllRoots = kept;
}

void UIRoot::Start()
{
    // The pixel camera sizes its camera itself; under a root the root's scale does instead.
    Ref<UIPixelCamera> pixelCamera = GetComponentInChildren<UIPixelCamera>(false);
    if (pixelCamera.IsNull())
    {
        // Sends no anchor message. As the scale is now written, the next Update finds it equal and
        // stays silent too, unless the height has changed since.
        UpdateScale(false);
        return;
    }
    OrvelEngine::Debug::LogWarning(
        Ref<calvex::MObject>(calvex::NewString(std::string_view(kPixelCameraUnderRootWarning)).Get()),
        Ref<OrvelEngine::Object>(pixelCamera.Get()));
    pixelCamera->set_enabled(false);
    // An orthographic size of 1 shows 2 world units, the height that UpdateScale scales to. On
    // this path the scale itself is first set by Update.
    Ref<Camera> camera = pixelCamera->GetComponent<Camera>();
    if (!camera.IsNull())
        camera->set_orthographicSize(1.0f);
}

void UIRoot::Update()
{
    UpdateScale(true);
}
} // namespace WidgetKit
