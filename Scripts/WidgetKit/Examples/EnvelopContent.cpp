/*
 * Fits the object's widget to the bounds of another hierarchy. Start and OnEnable both lead to
 * Execute, which rejects unusable targets, measures, resizes and then broadcasts the anchor
 * update. The started flag keeps OnEnable from measuring before Start has run.
 */
#include "Scripts/WidgetKit/Examples/EnvelopContent.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIWidget.h"
#include "Scripts/WidgetKit/Core/WidgetMath.h"
#include "Scripts/WidgetKit/Examples/ExampleTexts.h"

using calvex::Ref;
using OrvelEngine::Transform;

namespace WidgetKit
{
void EnvelopContent::Reflect(calvex::ClassBuilder<EnvelopContent>& r)
{
    using calvex::FA::Public;
    r.Field("targetRoot", &EnvelopContent::targetRoot, Public);
    r.Field("padLeft", &EnvelopContent::padLeft, Public);
    r.Field("padRight", &EnvelopContent::padRight, Public);
    r.Field("padBottom", &EnvelopContent::padBottom, Public);
    r.Field("padTop", &EnvelopContent::padTop, Public);
    r.Field("mStarted", &EnvelopContent::started, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method<&EnvelopContent::Start>("Start");
    r.Method<&EnvelopContent::OnEnable>("OnEnable");
    r.Method<&EnvelopContent::Execute>("Execute");
}

void EnvelopContent::Start()
{
    started = true;
    Execute();
}

void EnvelopContent::OnEnable()
{
    // The engine calls OnEnable before the first Start, so that first call does nothing and Start
    // does the fitting.
    if (started)
        Execute();
}

void EnvelopContent::Execute()
{
    if (!OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(targetRoot.Get())))
        return;
    Ref<Transform> own = get_transform();
    if (targetRoot == own)
    {
        OrvelEngine::Debug::LogError(calvex::NewString(kEnvelopSelfError), Ref<OrvelEngine::Object>(this));
        return;
    }
    // If the target contained this object, its own widget would count in the measurement and
    // padding could make it grow at each run.
    if (own->IsChildOf(targetRoot))
    {
        OrvelEngine::Debug::LogError(calvex::NewString(kEnvelopInsideError), Ref<OrvelEngine::Object>(this));
        return;
    }
    const OrvelEngine::Bounds b =
        WidgetMath::CalculateRelativeWidgetBounds(own->get_parent(), targetRoot, false, true);
    // Padding is added to every edge with its sign: a negative left or bottom and a positive right
    // or top enlarge the box. Edges -50 and 50 with padLeft -10 and padRight 10 give x0 = -60 and
    // a width of 120.
    const float x0 = b.get_min().x + static_cast<float>(padLeft);
    const float y0 = b.get_min().y + static_cast<float>(padBottom);
    const float x1 = b.get_max().x + static_cast<float>(padRight);
    const float y1 = b.get_max().y + static_cast<float>(padTop);
    Ref<UIWidget> widget = GetComponent<UIWidget>();
    if (!widget.IsNull())
        widget->SetRectangle(x0, y0, x1 - x0, y1 - y0);
    // Sent after the resize so that anchors see the new rectangle. It goes out even without a
    // widget here, and having no receiver is no error.
    BroadcastMessage(calvex::NewString(kAnchorUpdateMessage),
                     OrvelEngine::SendMessageOptions::DontRequireReceiver);
}
} // namespace WidgetKit
