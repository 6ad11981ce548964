/*
 * Logs what happens in the lists scene as lines stamped with the frames since Awake. Start adds
 * four drag and momentum listeners to the scroll view, while Update logs the opening state,
 * language changes and the colour list's life, then loads the next scene. The listeners share one
 * stored measurement: the release saves position and momentum, and each momentum frame compares
 * itself with that pair and replaces it. The stop sets the bar's value beside one worked out here.
 * ItemLog writes through the same static Log, so its clicks use the same frame count.
 */
#include "ListsLog.h"
#include "SessionLog.h"

#include "Scripts/EngineAPI/Core/GameObject.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/WidgetKit/Controls/UIPopupList.h"
#include "Scripts/WidgetKit/Controls/UIScrollView.h"
#include "Scripts/WidgetKit/Controls/UISlider.h"
#include "Scripts/WidgetKit/Core/Localization.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UIPanel.h"
#include "Scripts/WidgetKit/Core/UISprite.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

using calvex::Ref;

namespace Widgets
{
namespace
{
using Notification = calvex::Delegate<void()>;

// The frame count the log's frames count from: the lists scene's first.
int32_t s_StartFrame = 0;

// The format must take exactly one double. The buffer fits the longest finite float printed here:
// with "%.4f" the largest one takes a sign, 39 digits, a point and 4 decimals, which is 45
// characters and the terminator.
std::string Number(const char* format, float value)
{
    char text[48];
    std::snprintf(text, sizeof text, format, static_cast<double>(value));
    return text;
}

// A missing bar gives a line such as "volume none", and a bar without a thumb gives its value
// alone.
std::string Bar(const char* name, const Ref<WidgetKit::UIProgressBar>& bar)
{
    if (!bar)
        return std::string(name) + " none";
    std::string line = std::string(name) + " " + Number("%.3f", bar->GetValue());
    if (bar->thumb)
        line += " thumb x " + Number("%g", bar->thumb->get_localPosition().x);
    return line;
}

// Null becomes the word "null", so a missing string can be logged and also compared with another,
// as Update does with the language.
std::string Text(const Ref<calvex::String>& text)
{
    return text.IsNull() ? std::string("null") : text->ToUtf8();
}

// World units per kit pixel: the root's scale, which the view's parent carries.
float PixelSize(const Ref<WidgetKit::UIScrollView>& view)
{
    return view->get_transform()->get_lossyScale().y;
}

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// The vertical bar's value for content taller than the window: how far the
// content reaches past the window's inner (soft-edge) top, against its whole
// overhang above and below, counted from the top.
float VerticalBarRule(float contentMinY, float contentMaxY, float clipY, float clipHeight, float softness)
{
    // The height is rounded to a whole number and then down to an even one, so 301 gives a half of
    // 150. With a softness of 10 the inner edges then lie 140 from the clip's centre.
    const int32_t view = static_cast<int32_t>(std::nearbyint(clipHeight));
    const float half = static_cast<float>((view - (view & 1)) / 2) - softness;
    const float size = contentMaxY - contentMinY;
    // Both parts are shares of the content's height. With inner edges at -140 and 140 and content
    // from -300 to 150, below is 160 / 450 and above is 10 / 450, so the value is 1 - 160 / 170,
    // about 0.059, close to the top.
    const float below = Clamp01(((clipY - half) - contentMinY) / size);
    const float above = Clamp01((contentMaxY - (clipY + half)) / size);
    const float overhang = below + above;
    // Content that reaches past neither edge has no overhang; it gets 0 here instead of a division
    // by zero.
    return overhang > 0.001f ? 1.0f - below / overhang : 0.0f;
}
} // namespace

void ListsLog::Log(const std::string& line)
{
    WriteSessionLine("lists", OrvelEngine::Time::get_frameCount() - s_StartFrame, line);
}

// The two private references are marked not serialized because they are found while the scene
// runs. The plain counters are not listed, and Ctor gives them their values. The scroll listeners
// need no entry either, since Start binds them by member pointer.
void ListsLog::Reflect(calvex::ClassBuilder<ListsLog>& r)
{
    using calvex::FA::Public;
    r.Field("scrollView", &ListsLog::scrollView, Public);
    r.Field("volume", &ListsLog::volume, Public);
    r.Field("steps", &ListsLog::steps, Public);
    r.Field("progress", &ListsLog::progress, Public);
    r.Field("percent", &ListsLog::percent, Public);
    r.Field("colour", &ListsLog::colour, Public);
    r.Field("colourLabel", &ListsLog::colourLabel, Public);
    r.Field("title", &ListsLog::title, Public);
    r.Field("playLabel", &ListsLog::playLabel, Public);
    r.Field("lastFrame", &ListsLog::lastFrame, Public);
    r.Field("nextScene", &ListsLog::nextScene, Public);
    const uint16_t state = calvex::FA::Private | calvex::FA::NotSerialized;
    r.Field("m_ColourList", &ListsLog::m_ColourList, state);
    r.Field("m_Language", &ListsLog::m_Language, state);
    r.Method(".ctor", &ListsLog::Ctor);
    r.Method<&ListsLog::Awake>("Awake");
    r.Method<&ListsLog::Start>("Start");
    r.Method<&ListsLog::Update>("Update");
    r.Method<&ListsLog::LateUpdate>("LateUpdate");
}

// The two frame marks start at -1 because 0 is a real frame number; a mark of 0 or more means that
// the event has been seen.
void ListsLog::Ctor()
{
    lastFrame = 0;
    m_LastY = 0.0f;
    m_LastMomentum = 0.0f;
    m_MomentumFrames = 0;
    m_ClosedFrame = -1;
    m_OpenedFrame = -1;
    OrvelEngine::MonoBehaviour::Ctor();
}

void ListsLog::Awake()
{
    // Set before the first line is logged, so that line carries frame 0. The value is static and
    // outlives this object, so each new session has to set it again.
    s_StartFrame = OrvelEngine::Time::get_frameCount();
    Log("session starts");
}

// Each listener is combined with the list the view already holds, so callbacks set by others stay
// in place; assigning the new delegate alone would drop them.
void ListsLog::Start()
{
    if (!scrollView)
        return;
    WidgetKit::UIScrollView& view = *scrollView;
    view.onDragStarted = Notification::Combine(Notification::FromList(view.onDragStarted),
                                               Notification::Bind<&ListsLog::OnDragStarted>(this))
                             .List();
    view.onDragFinished = Notification::Combine(Notification::FromList(view.onDragFinished),
                                                Notification::Bind<&ListsLog::OnDragFinished>(this))
                              .List();
    view.onMomentumMove = Notification::Combine(Notification::FromList(view.onMomentumMove),
                                                Notification::Bind<&ListsLog::OnMomentumMove>(this))
                              .List();
    view.onStoppedMoving = Notification::Combine(Notification::FromList(view.onStoppedMoving),
                                                 Notification::Bind<&ListsLog::OnStoppedMoving>(this))
                               .List();
}

// Scrolling moves the content one way and the clip offset the other, so the sum stays the same: y
// 40 with offset -40 gives window 0. It reads scrollView without a test, so callers must have
// tested it or be listeners that Start added to that view.
std::string ListsLog::Window() const
{
    const float y = scrollView->get_transform()->get_localPosition().y;
    const float offset = scrollView->GetPanel()->GetClipOffset().y;
    return "list y " + Number("%.4f", y) + ", clip offset y " + Number("%.4f", offset) + ", window " +
           Number("%.4f", y + offset);
}

void ListsLog::Update()
{
    const int32_t frame = OrvelEngine::Time::get_frameCount() - s_StartFrame;
    if (frame == 1)
    {
        Log(Bar("volume", volume) + "; " + Bar("steps", steps) + "; " + Bar("progress", progress) + " \"" +
            (percent ? percent->GetText()->ToUtf8() : std::string("none")) + "\"");
        if (scrollView)
            Log(Bar("list bar", scrollView->verticalScrollBar) + "; " + Window());
        Log("kit volume " + Number("%.3f", WidgetKit::WidgetTools::GetSoundVolume()));
        if (colour)
            Log("colour " + Text(colour->get_value()) + "; its label shows \"" +
                (colourLabel ? Text(colourLabel->GetText()) : std::string("none")) + "\"");
    }
    // The comparison is by text, not by reference, so a new string object with the same language
    // logs nothing. m_Language is replaced before the line is built, which gives one line per
    // change.
    const Ref<calvex::String> language = WidgetKit::Localization::GetLanguage();
    if (frame > 0 && Text(language) != Text(m_Language))
    {
        m_Language = language;
        std::string line = "language " + Text(language);
        for (const Ref<WidgetKit::UILabel>& label : {title, playLabel})
            if (label)
                line += "; " + label->get_name()->ToUtf8() + " shows \"" + Text(label->GetText()) + "\"";
        Log(line);
    }
    FollowColourList(frame);
    // Tests for equality so that the load is requested on one frame only, as the frame count keeps
    // rising.
    if (frame == lastFrame)
        OrvelEngine::Application::LoadScene(nextScene);
}

// Moves through three states kept in the two marks: waiting for an opening, open, and closed but
// not yet destroyed. It runs once per update, so the frames it logs are those on which a change
// was noticed.
void ListsLog::FollowColourList(int32_t frame)
{
    if (!colour)
        return;
    // A reference to a destroyed object tests as null.
    const bool exists = OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(m_ColourList.Get()));
    // The closed mark has to be tested too, because m_ColourList also counts as not existing
    // before any list has opened. A close noticed at frame 120 and an end noticed at 135 log 15
    // frames.
    if (m_ClosedFrame >= 0 && !exists)
    {
        Log("colour list destroyed, " + std::to_string(frame - m_ClosedFrame) + " frames after it closed");
        m_ColourList = nullptr;
        m_ClosedFrame = -1;
        // An opening on this same frame is picked up by the next update, since m_OpenedFrame is
        // still -1.
        return;
    }
    if (colour->get_isOpen() && m_OpenedFrame < 0)
    {
        // Kept here because the object outlives the closing, and its later destruction is what the
        // check above waits for.
        m_ColourList = colour->mChild;
        m_OpenedFrame = frame;
        Log("colour list opened");
    }
    else if (m_OpenedFrame >= 0 && frame == m_OpenedFrame + 6 && colour->get_isOpen())
        LogColourList();
    else if (m_OpenedFrame >= 0 && !colour->get_isOpen())
    {
        // Clearing the mark lets the next opening be logged. A list closed before its sixth frame
        // gets no description.
        m_OpenedFrame = -1;
        m_ClosedFrame = frame;
        Log("colour list closed; value " + Text(colour->get_value()));
    }
}

void ListsLog::LogColourList()
{
    // Measuring in the trigger's space takes the root's scale out of the numbers. Two opposite
    // corners are enough for the size: (-100, 12) and (100, 172) log as 200 x 160, and the
    // positive low y reads as above.
    const Ref<OrvelEngine::Transform> trigger = colour->get_transform();
    std::string line = "colour list open, its animation over:";
    if (colour->mBackground)
    {
        // Its corners in the trigger's space, where the kit's pixels are the root's.
        const OrvelEngine::Vector3* corners = colour->mBackground->GetWorldCorners();
        const OrvelEngine::Vector3 low = trigger->InverseTransformPoint(corners[0]);
        const OrvelEngine::Vector3 high = trigger->InverseTransformPoint(corners[2]);
        // Its bottom border overlaps the trigger's edge: above means above the trigger's middle.
        line += std::string(low.y > 0.0f ? " above" : " below") + " its trigger, " +
                Number("%g", high.x - low.x) + " x " + Number("%g", high.y - low.y) + " from (" +
                Number("%g", low.x) + ", " + Number("%g", low.y) + ") to (" + Number("%g", high.x) + ", " +
                Number("%g", high.y) + ") in the trigger's space";
    }
    line += "; labels";
    // The list is tested on each pass, so a null one simply logs no labels.
    for (int32_t i = 0; colour->mLabelList && i < colour->mLabelList->Count(); ++i)
    {
        const Ref<WidgetKit::UILabel> label = colour->mLabelList->At(i);
        line += " " + Text(label->GetText()) + " at y " +
                Number("%g", label->get_transform()->get_localPosition().y);
    }
    line += "; highlight on " +
            (colour->mHighlightedLabel ? Text(colour->mHighlightedLabel->GetText()) : std::string("none"));
    Log(line);
}

void ListsLog::LateUpdate()
{
    // While pressed the view only follows the drag, which the event camera delivers in the update.
    if (scrollView && scrollView->pressed)
        Log("pressed: " + Window());
}

void ListsLog::OnDragStarted()
{
    Log("drag started: " + Window());
}

void ListsLog::OnDragFinished()
{
    // The momentum is in world units: the steps are measured in them too.
    m_LastY = scrollView->get_transform()->get_position().y;
    // This is the base for the first momentum frame: its kept ratio is measured against the
    // momentum at release, and its step against the position stored above.
    m_LastMomentum = scrollView->GetCurrentMomentum().y;
    m_MomentumFrames = 0;
    Log("drag finished: momentum y " + Number("%.4f", m_LastMomentum / PixelSize(scrollView)) + " pixels; " +
        Window());
}

void ListsLog::OnMomentumMove()
{
    const float y = scrollView->get_transform()->get_position().y;
    const float momentum = scrollView->GetCurrentMomentum().y;
    // The step is set against the momentum of the frame before, which m_LastMomentum still holds.
    // With a last momentum of 0.02, a new one of 0.018 and a step of 0.019, the line reads kept
    // 0.9000, moved 0.9500.
    const float moved = y - m_LastY;
    ++m_MomentumFrames;
    // The content's position holds the steps to a few millionths of a pixel: the ratio is logged while
    // a step is large enough to show it to four places.
    std::string line = "momentum frame " + std::to_string(m_MomentumFrames) + ": kept " +
                       Number("%.4f", momentum / m_LastMomentum);
    // The ratio needs no unit conversion as both values are in world units, but the threshold is
    // in pixels. At a pixel size of 0.002, steps under 0.001 world units are left out.
    if (std::fabs(moved / PixelSize(scrollView)) >= 0.5f)
        line += ", moved " + Number("%.4f", moved / m_LastMomentum) + " x the momentum";
    const float local = scrollView->get_transform()->get_localPosition().y;
    Log(line + "; window " + Number("%.4f", local + scrollView->GetPanel()->GetClipOffset().y));
    // Stored last, because the ratios above need the previous frame's values.
    m_LastY = y;
    m_LastMomentum = momentum;
}

void ListsLog::OnStoppedMoving()
{
    const OrvelEngine::Bounds bounds = scrollView->GetBounds();
    const OrvelEngine::Vector4 clip = scrollView->GetPanel()->GetFinalClipRegion();
    const float softness = scrollView->GetPanel()->GetClipSoftness().y;
    // clip.y is the centre of the clip region and clip.w its height, in the same space as the
    // bounds. The rule uses only these values and never the bar, so the two logged numbers are an
    // independent comparison.
    const float rule = VerticalBarRule(bounds.get_min().y, bounds.get_max().y, clip.y, clip.w, softness);
    Log("stopped after " + std::to_string(m_MomentumFrames) + " momentum frames: bounds y " +
        Number("%g", bounds.get_min().y) + " to " + Number("%g", bounds.get_max().y) + ", clip y " +
        Number("%.3f", clip.y) + " height " + Number("%g", clip.w) + "; bar value " +
        Number("%.3f", scrollView->verticalScrollBar->GetValue()) + ", bar rule " + Number("%.3f", rule) +
        "; " + Window());
}

void ItemLog::Reflect(calvex::ClassBuilder<ItemLog>& r)
{
    r.Method("OnClick", &ItemLog::OnClick);
}

// The object's own name tells the items apart, so one class serves them all.
void ItemLog::OnClick()
{
    ListsLog::Log(get_name()->ToUtf8() + " OnClick");
}
} // namespace Widgets
