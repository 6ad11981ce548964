/*
 * Plays a text that is larger than its box, either page by page or as a marquee. Play measures the
 * text, clips the object's panel to the box and starts the state machine; Update finds the label
 * and hands it to StepVertical or StepHorizontal, which move it behind the fixed clip region.
 * phaseStart holds the time the current page or pass began, pageY the label's y for the current
 * page, and origin the place both movements are reckoned from. Both steps end through Finished.
 */
#include "Scripts/Game/Screens/UITextMitiLineLabel.h"

#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Core/Transform.h"
#include "Scripts/Game/Screens/ScreenTexts.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <algorithm>
#include <string>

using calvex::Ref;

namespace TouchGame
{
namespace
{
void SetLocalX(OrvelEngine::Transform& transform, float x)
{
    OrvelEngine::Vector3 position = transform.get_localPosition();
    position.x = x;
    transform.set_localPosition(position);
}

void SetLocalY(OrvelEngine::Transform& transform, float y)
{
    OrvelEngine::Vector3 position = transform.get_localPosition();
    position.y = y;
    transform.set_localPosition(position);
}
} // namespace

void UITextMitiLineLabel::Reflect(calvex::ClassBuilder<UITextMitiLineLabel>& r)
{
    using calvex::FA::Public;
    const uint16_t state = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("phaseStart", &UITextMitiLineLabel::phaseStart, state);
    r.Field("duration", &UITextMitiLineLabel::duration, Public);
    r.Field("transitionTime", &UITextMitiLineLabel::transitionTime, Public);
    r.Field("pageY", &UITextMitiLineLabel::pageY, state);
    r.Field("hasOrigin", &UITextMitiLineLabel::hasOrigin, state);
    r.Field("origin", &UITextMitiLineLabel::origin, state);
    r.Field("mode", &UITextMitiLineLabel::mode, Public);
    r.Field("clipWidth", &UITextMitiLineLabel::clipWidth, Public);
    r.Field("boxHeight", &UITextMitiLineLabel::boxHeight, Public);
    r.Field("clipHeight", &UITextMitiLineLabel::clipHeight, state);
    r.Field("textHeight", &UITextMitiLineLabel::textHeight, state);
    r.Field("textWidth", &UITextMitiLineLabel::textWidth, state);
    r.Field("text", &UITextMitiLineLabel::text, state);
    r.Field("loop", &UITextMitiLineLabel::loop, Public);
    r.Field("onFinished", &UITextMitiLineLabel::onFinished, state);
    r.Field("state", &UITextMitiLineLabel::state, state);
    r.Method(".ctor", &UITextMitiLineLabel::Ctor);
    r.Method("GetState", &UITextMitiLineLabel::GetState);
    r.Method("SetState", &UITextMitiLineLabel::SetState);
    r.Method<&UITextMitiLineLabel::Start>("Start");
    r.Method<&UITextMitiLineLabel::Update>("Update");
}

void UITextMitiLineLabel::Ctor()
{
    MonoBehaviour::Ctor();
    duration = 3.0f;
    transitionTime = 0.5f;
}

Ref<WidgetKit::UILabel> UITextMitiLineLabel::FindLabel()
{
    Ref<OrvelEngine::Transform> child =
        get_transform()->FindChildByName(calvex::String::FromUtf8(kTextBoxLabelName));
    if (child.IsNull())
        return {};
    return child->get_gameObject()->GetComponent<WidgetKit::UILabel>();
}

void UITextMitiLineLabel::Play(const Ref<calvex::String>& shown, const Callback& finished, float seconds)
{
    onFinished = finished.List();
    text = shown;
    Ref<WidgetKit::UILabel> label = FindLabel();
    if (label.IsNull())
        return;
    Ref<OrvelEngine::Transform> labelTransform = label->get_transform();
    // The last run may have left the label on a later page or past the left edge; without this the
    // origin read below would drift from one Play to the next.
    if (hasOrigin)
    {
        SetLocalY(*labelTransform, origin.y);
        SetLocalX(*labelTransform, origin.x);
    }
    phaseStart = 0.0f;
    pageY = 0.0f;
    const OrvelEngine::Vector3 start = labelTransform->get_localPosition();
    origin = Vector2{start.x, start.y};
    hasOrigin = true;
    clipHeight = boxHeight;
    duration = seconds;
    label->SetPivot(WidgetKit::UIWidget::Pivot::TopLeft);
    // Width and text are set before the measuring, since the sizes read below depend on both.
    label->SetWidth(mode == 0 ? clipWidth : 0);
    label->SetText(text);
    textHeight = static_cast<float>(label->GetHeight());
    textWidth = static_cast<float>(label->GetWidth());
    Ref<WidgetKit::UIPanel> panel = get_gameObject()->GetComponent<WidgetKit::UIPanel>();
    if (panel.IsNull())
    {
        panel = get_gameObject()->AddComponent<WidgetKit::UIPanel>();
        // The label found its panel higher up when it started; only this one clips it to the box.
        WidgetKit::WidgetTools::NotifyParentChanged(get_gameObject());
    }
    panel->SetClipping(WidgetKit::UIPanel::Clipping::SoftEdge);
    panel->SetClipOffset(Vector2{0.0f, 0.0f});
    const float width = static_cast<float>(clipWidth);
    // Centre and size of the region: for a box of 400 by 100 it is (200, -50, 400, 100), which
    // puts the box's top left corner at the panel's own origin.
    panel->SetBaseClipRegion(OrvelEngine::Vector4{width * 0.5f, clipHeight * -0.5f, width, clipHeight});
    state = 1;
    // The first step records the start time; the second already puts a marquee at the right edge.
    // With seconds at 0 or less and no loop, a marquee finishes here, so the callback can run
    // before Play returns.
    Update();
    Update();
}

void UITextMitiLineLabel::Update()
{
    if (state == 0 || (mode != 0 && mode != 1))
        return;
    Ref<WidgetKit::UILabel> label = FindLabel();
    if (label.IsNull())
    {
        // Without a label the run stops quietly; onFinished is not called.
        state = 0;
        return;
    }
    const float now = OrvelEngine::Time::get_time();
    if (mode == 0)
        StepVertical(*label, now);
    else
        StepHorizontal(*label, now);
}

void UITextMitiLineLabel::StepVertical(WidgetKit::UILabel& label, float now)
{
    Ref<OrvelEngine::Transform> labelTransform = label.get_transform();
    if (state == 1)
    {
        phaseStart = now;
        pageY = labelTransform->get_localPosition().y;
        state = 2;
        return;
    }
    if (now < phaseStart + duration)
        return;
    // True once the rest of the text fits on this page. With origin y 0, a text 250 high and a box
    // of 100 the limit is 150: the pages at 0 and 100 go on, the one at 200 ends the run. A text
    // shorter than the box ends after its first page.
    if (!loop && pageY >= origin.y + (textHeight - clipHeight))
    {
        OrvelEngine::Debug::Log(Ref<calvex::MObject>(
            calvex::String::FromUtf8(
                "The text box showed its last page: y " + std::to_string(pageY) + ", origin y " +
                std::to_string(origin.y) + ", text height " + std::to_string(textHeight) + ", box height " +
                std::to_string(clipHeight) + (onFinished.IsNull() ? ", no callback" : ", calling back"))
                .Get()));
        Finished();
        return;
    }
    // A slide of no length would divide by it: such a box turns the page at once.
    if (transitionTime > 0.0f && now < phaseStart + duration + transitionTime)
    {
        state = 3;
        // Falls from 1 to 0 over the slide; halfway, a box of 100 has the label 50 above pageY,
        // which stays at the old page until the slide is over.
        const float rest = (phaseStart + duration + transitionTime - now) / transitionTime;
        SetLocalY(*labelTransform, pageY + std::min(clipHeight, clipHeight * (1.0f - rest)));
        return;
    }
    SetLocalY(*labelTransform, pageY + clipHeight);
    phaseStart = now;
    pageY = labelTransform->get_localPosition().y;
    if (loop && pageY >= origin.y + textHeight)
    {
        // Parks the label one box height below the origin. With phaseStart set back by duration
        // the page's stay counts as over, so the next update can start sliding the first page in.
        SetLocalY(*labelTransform, origin.y - clipHeight);
        pageY = origin.y - clipHeight;
        phaseStart = now - duration;
    }
    state = 2;
}

void UITextMitiLineLabel::StepHorizontal(WidgetKit::UILabel& label, float now)
{
    if (state == 1)
    {
        phaseStart = now;
        state = 2;
        return;
    }
    if (now - phaseStart < duration)
    {
        // The path is the box plus the text: with origin x 0, clipWidth 300 and textWidth 200, x
        // runs from 300 to -200 and is 50 halfway. A duration of 0 fails the test above, so
        // nothing is divided by it.
        const float travelled = (now - phaseStart) / duration;
        SetLocalX(*label.get_transform(), origin.x + static_cast<float>(clipWidth) -
                                              travelled * (static_cast<float>(clipWidth) + textWidth));
        return;
    }
    if (loop)
    {
        phaseStart = now;
        return;
    }
    Finished();
}

void UITextMitiLineLabel::Finished()
{
    state = 0;
    if (onFinished.IsNull())
        return;
    // State and callback are both reset before the call, so a callback may start the next Play
    // without its settings being wiped afterwards.
    Ref<calvex::DelegateList> callback = onFinished;
    onFinished = nullptr;
    Callback::FromList(callback)();
}
} // namespace TouchGame
