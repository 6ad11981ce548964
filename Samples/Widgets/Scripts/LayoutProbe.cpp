/*
 * Builds small interface layouts in code, gives the widget kit a frame to process them, then logs
 * what it measures as "probe: " lines. Awake picks one of three modes from two flags and builds
 * its objects; Update counts frames and picks the same mode. The picture mode changes widgets at
 * fixed frames, logs draw calls and loads the layout scene; the layout mode logs in its second
 * frame and loads the menu; the last mode checks a UI made by CreateUI and quits. Build and log
 * methods meet through object names under m_Root, so those names must agree.
 */
#include "LayoutProbe.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Audio/AudioListener.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Platform/Application.h"
#include "Scripts/EngineAPI/Platform/Screen.h"
#include "Scripts/EngineAPI/Rendering/Camera.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/Shader.h"
#include "Scripts/EngineAPI/Rendering/Texture.h"
#include "Scripts/WidgetKit/Core/UIDrawCall.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Widgets
{
namespace
{
using OrvelEngine::GameObject;
using OrvelEngine::Transform;
using OrvelEngine::Vector2;
using OrvelEngine::Vector3;
using OrvelEngine::Vector4;
using WidgetKit::UIPanel;
using WidgetKit::UIRoot;
using WidgetKit::UIWidget;
using WidgetKit::WidgetTools;
using Pivot = UIWidget::Pivot;
template <class T> using Ref = calvex::Ref<T>;

void Log(const std::string& text)
{
    const std::string line = "probe: " + text;
    OrvelEngine::Debug::Log(Ref<calvex::MObject>(calvex::NewString(std::string_view(line))));
}

Ref<calvex::String> Text(const char* text)
{
    return calvex::NewString(std::string_view(text));
}

const char* YesNo(bool value)
{
    return value ? "yes" : "no";
}

// The lookup starts at the given parent, so the label "Sized" under "Texts" and the widget "Sized"
// under the root are told apart. The result is used directly: the name must exist.
Ref<GameObject> Child(const Ref<GameObject>& parent, const char* name)
{
    return parent->get_transform()->Find(Text(name))->get_gameObject();
}

// A new object under parent, on its layer.
Ref<GameObject> AddGroup(const Ref<GameObject>& parent, const char* name)
{
    Ref<GameObject> object = calvex::New<GameObject>(Text(name));
    object->set_layer(parent->get_layer());
    object->get_transform()->SetParent(parent->get_transform(), false);
    return object;
}

// A new object under parent, on its layer, with a widget of the given size, pivot and place.
Ref<UIWidget> AddWidget(const Ref<GameObject>& parent, const char* name, int32_t width, int32_t height,
                        Pivot pivot = Pivot::Center, Vector3 position = {})
{
    Ref<GameObject> object = AddGroup(parent, name);
    object->get_transform()->set_localPosition(position);
    Ref<UIWidget> widget = object->AddComponent<UIWidget>();
    // The pivot is stored before the size is set, and position is where that pivot lies: at x 0, a
    // width of 100 runs from -50 to 50 with a centred pivot and from 0 to 100 with a left one.
    widget->SetStoredPivot(pivot);
    widget->SetSize(width, height);
    return widget;
}

Ref<UIPanel> AddPanel(const Ref<GameObject>& parent, const char* name)
{
    return AddGroup(parent, name)->AddComponent<UIPanel>();
}

Ref<UIWidget> WidgetOf(const Ref<GameObject>& parent, const char* name)
{
    return Child(parent, name)->GetComponent<UIWidget>();
}

Ref<UIPanel> PanelOf(const Ref<GameObject>& parent, const char* name)
{
    return Child(parent, name)->GetComponent<UIPanel>();
}

// Lists the widget depths in child order, by index rather than by name, since the stacked widgets
// share one name. Every child must carry a UIWidget.
std::string Depths(const Ref<GameObject>& parent)
{
    std::string depths;
    Ref<Transform> transform = parent->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
    {
        Ref<UIWidget> widget = transform->GetChild(i)->get_gameObject()->GetComponent<UIWidget>();
        depths += Format("%s%d", i == 0 ? "" : ", ", widget->GetDepth());
    }
    return depths;
}

// The picture screen stays this many frames: the check looks at frames 2 and 40.
constexpr int32_t kPictureFrames = 45;

// Compares x and y with a tolerance and leaves z out. The corners are in world space, where the
// root's scale makes a unit small: at 2/720 it is about 0.0028, so 1e-4 is roughly a 28th of it.
bool SameCorners(const Vector3 (&before)[4], const Vector3* after)
{
    for (int i = 0; i < 4; ++i)
        if (std::fabs(before[i].x - after[i].x) > 1e-4f || std::fabs(before[i].y - after[i].y) > 1e-4f)
            return false;
    return true;
}
} // namespace

void LayoutProbe::Ctor()
{
    pictureScene = false;
    secondScene = false;
    m_Frames = 0;
    m_ClipMoves = 0;
    OrvelEngine::MonoBehaviour::Ctor();
}

void LayoutProbe::Awake()
{
    // pictureScene wins over secondScene, here and in Update. Both have to test in the same order,
    // because Update uses the objects that Awake made for the mode.
    if (pictureScene)
    {
        BuildBatches();
        return;
    }
    if (secondScene)
        m_CreatedUI = WidgetTools::CreateUI(false);
    else
        BuildLayout();
}

void LayoutProbe::Update()
{
    if (pictureScene)
    {
        ++m_Frames;
        UpdatePictures();
        return;
    }
    // The first Update only counts, which gives the kit a frame to resolve anchors and labels. The
    // comparison is with 2 exactly, so a further Update before the scene is gone does not log
    // again.
    if (++m_Frames != 2)
        return;
    if (secondScene)
    {
        LogCreatedUI();
        OrvelEngine::Application::Quit();
        return;
    }
    LogLayout();
    OrvelEngine::Application::LoadScene(Text("Menu"));
}

namespace
{
// The number of active draw calls of a panel.
int32_t CallsOf(const Ref<UIPanel>& panel)
{
    WidgetKit::UIDrawCall::DrawCallList& active = WidgetKit::UIDrawCall::ActiveList();
    int32_t count = 0;
    for (int32_t i = 0; i < active.Size(); ++i)
        count += active.Get(i)->manager == panel ? 1 : 0;
    return count;
}

std::string NameOf(const Ref<OrvelEngine::Texture>& texture)
{
    return texture.IsNull() ? "no texture" : texture->get_name()->ToUtf8();
}

Ref<WidgetKit::UITexture> AddTexture(const Ref<GameObject>& parent, const char* name,
                                     const Ref<OrvelEngine::Texture>& texture, int32_t depth, float x)
{
    Ref<GameObject> object = AddGroup(parent, name);
    object->get_transform()->set_localPosition(Vector3{x, 0.0f, 0.0f});
    Ref<WidgetKit::UITexture> widget = object->AddComponent<WidgetKit::UITexture>();
    widget->SetMainTexture(texture);
    widget->SetSize(40, 40);
    widget->SetDepth(depth);
    return widget;
}
} // namespace

// Below and right of the manifest's widgets, which the frame check covers: a panel of three widgets
// whose textures alternate, and a lone widget in a panel of its own.
void LayoutProbe::BuildBatches()
{
    m_Root = GameObject::Find(Text("UI Root"));
    m_Batch = AddPanel(m_Root, "Batch");
    m_Batch->depth = 3;
    m_Batch->get_transform()->set_localPosition(Vector3{200.0f, -200.0f, 0.0f});
    const Ref<GameObject> batch = m_Batch->GetCachedGameObject();
    // By depth the textures run A, B, A, so W1 and W3 are neighbours only while W2 is disabled.
    // The widgets are 40 wide and 60 apart, so a split into several calls comes from the order of
    // depths, not from overlap.
    AddTexture(batch, "W1", textureA, 1, -60.0f);
    m_W2 = AddTexture(batch, "W2", textureB, 2, 0.0f);
    AddTexture(batch, "W3", textureA, 3, 60.0f);
    // A panel of its own keeps W4 apart from W1 and W3, though it starts with the same texture.
    Ref<UIPanel> lone = AddPanel(m_Root, "Lone");
    lone->depth = 4;
    lone->get_transform()->set_localPosition(Vector3{200.0f, -280.0f, 0.0f});
    m_Lone = AddTexture(lone->GetCachedGameObject(), "W4", textureA, 0, 0.0f);
    m_Coin = GameObject::Find(Text("Coin"))->GetComponent<WidgetKit::UISprite>();
}

// The animated coin's name whenever it changes, and where it stopped.
void LayoutProbe::LogCoin()
{
    const Ref<calvex::String> name = m_Coin->GetSpriteName();
    const std::string now = name.IsNull() ? "" : name->ToUtf8();
    // m_CoinName is null until the first call, so the first sprite is logged as a change too.
    // Names are compared as text, so a new string object with the same letters does not count.
    if (m_CoinName.IsNull() || m_CoinName->ToUtf8() != now)
        Log(Format("coin: frame %d shows %s", m_Frames, now.c_str()));
    m_CoinName = name;
    if (m_Frames == kPictureFrames)
        Log(Format("coin: stopped on %s", now.c_str()));
}

// Each frame of the picture screen: what was changed the frame before is logged.
void LayoutProbe::UpdatePictures()
{
    // This comes before the switch, since the last case loads the next scene and the coin's final
    // line belongs to that same frame.
    LogCoin();
    switch (m_Frames)
    {
    case 2:
        LogPictureDrawCalls();
        Log(Format("W1, W2, W3 of textures A, B, A: %d calls", CallsOf(m_Batch)));
        break;
    case 10:
        // Logged in frame 11, not here: CallsOf counts the active list as it stands, and the panel
        // needs a chance to rebuild it after the change.
        m_W2->set_enabled(false);
        break;
    case 11:
        Log(Format("W2 disabled: %d call for W1 and W3", CallsOf(m_Batch)));
        break;
    case 20:
        // Refills only the call it shares with W3: the device uploads that one mesh.
        WidgetOf(m_Batch->GetCachedGameObject(), "W1")->SetColor(OrvelEngine::Color{1.0f, 0.5f, 0.5f, 1.0f});
        break;
    case 30:
        m_LoneCall = m_Lone->drawCall;
        m_Lone->SetMainTexture(textureB);
        break;
    case 31:
        // Two references are compared, so "yes" means the very same object. A widget left with no
        // call is logged with "no texture".
        Log(Format("lone widget's texture swapped: same call %s, its texture %s",
                   YesNo(m_Lone->drawCall == m_LoneCall),
                   NameOf(m_Lone->drawCall.IsNull() ? nullptr : m_Lone->drawCall->GetMainTexture()).c_str()));
        m_LoneCall = nullptr;
        break;
    case kPictureFrames:
        OrvelEngine::Application::LoadScene(Text("Layout"));
        break;
    }
}

// The picture screen's draw calls in drawing order: queue, texture, shader (the clip variant) and size.
void LayoutProbe::LogPictureDrawCalls()
{
    using WidgetKit::UIDrawCall;
    UIDrawCall::DrawCallList& active = UIDrawCall::ActiveList();
    std::vector<Ref<UIDrawCall>> calls;
    for (int32_t i = 0; i < active.Size(); ++i)
        calls.push_back(active.Get(i));
    // The sort is stable and works on a copy: calls of equal queue keep their list order, and the
    // kit's own list is left as it was.
    std::stable_sort(calls.begin(), calls.end(),
                     [](const Ref<UIDrawCall>& a, const Ref<UIDrawCall>& b)
                     { return a->GetFinalRenderQueue() < b->GetFinalRenderQueue(); });
    Log(Format("picture screen: %d draw calls", int(calls.size())));
    for (const Ref<UIDrawCall>& call : calls)
    {
        const Ref<OrvelEngine::Texture> texture = call->GetMainTexture();
        const Ref<OrvelEngine::Material> material = call->GetDynamicMaterial();
        const Ref<OrvelEngine::Shader> shader = material.IsNull() ? nullptr : material->get_shader();
        Log(Format("queue %d: %s, \"%s\", %d triangles", call->GetFinalRenderQueue(), NameOf(texture).c_str(),
                   shader.IsNull() ? "no shader" : shader->get_name()->ToUtf8().c_str(),
                   call->GetTriangleCount()));
    }
}

// Everything under the scene's root, placed so that the kit resolves it in the first frame.
void LayoutProbe::BuildLayout()
{
    m_Root = GameObject::Find(Text("UI Root"));

    // Edges at x = 0 and x = 101: a left-pivoted widget's sides.
    Ref<UIWidget> span = AddWidget(m_Root, "Span", 101, 10, Pivot::Left);
    Ref<UIWidget> between = AddWidget(m_Root, "Between", 10, 10);
    // The second argument places the edge relative to the target, 0 at Span's left side and 1 at
    // its right. That asks for 0 to 101, whose centre 50.5 is no whole number; LogSizes shows
    // which width and position come out.
    between->anchorLeft->Set(span->GetCachedTransform(), 0.0f, 0.0f);
    between->anchorRight->Set(span->GetCachedTransform(), 1.0f, 0.0f);
    between->CacheAnchorTargets();

    AddWidget(m_Root, "Placed", 100, 100);

    Ref<UIWidget> area = AddWidget(m_Root, "Area", 300, 100);
    Ref<UIWidget> ratio = AddWidget(m_Root, "Ratio", 10, 10);
    // A height of 100 taken from Area makes a width of 100 * 2 = 200, not Area's 300.
    ratio->aspectMode = UIWidget::AspectRatioMode::WidthFollowsHeight;
    ratio->aspectRatio = 2.0f;
    ratio->AnchorTo(area->GetCachedTransform());

    Ref<UIWidget> track = AddWidget(m_Root, "Track", 100, 10);
    Ref<UIWidget> sized = AddWidget(m_Root, "Sized", 100, 10);
    sized->anchorLeft->Set(track->GetCachedTransform(), 0.0f, 0.0f);
    sized->anchorRight->Set(track->GetCachedTransform(), 1.0f, 0.0f);
    sized->CacheAnchorTargets();

    // Centred on (30, 40), it covers x -20 to 80 and y 10 to 70. When LogSizes moves the pivot to
    // the top left, the position therefore has to become (-20, 70) for the corners to stay put.
    AddWidget(m_Root, "Pivoted", 100, 60, Pivot::Center, Vector3{30.0f, 40.0f, 0.0f});

    Ref<UIPanel> deep = AddPanel(m_Root, "Deep");
    deep->depth = 2;
    AddWidget(deep->GetCachedGameObject(), "Deep Widget", 10, 10)->SetDepth(3);

    Ref<UIWidget> faded = AddWidget(m_Root, "Faded", 10, 10);
    // "Fainter" hangs under this widget, so its own 0.5 is combined with the parent's 0.5; a
    // product gives 0.25.
    faded->SetAlpha(0.5f);
    AddWidget(faded->GetCachedGameObject(), "Fainter", 10, 10)->SetAlpha(0.5f);
    AddWidget(m_Root, "Ghost", 10, 10)->SetAlpha(0.001f);

    // Clip areas 100 wide at x 50..150.
    Ref<UIPanel> constrain = AddPanel(m_Root, "Constrain");
    constrain->SetClipping(UIPanel::Clipping::ConstrainOnly);
    // The region is centre x, centre y, width and height: 100 - 100 / 2 = 50 and 100 + 100 / 2 =
    // 150.
    constrain->SetBaseClipRegion(Vector4{100.0f, 0.0f, 100.0f, 100.0f});
    Ref<UIPanel> soft = AddPanel(m_Root, "Soft");
    soft->SetClipping(UIPanel::Clipping::SoftEdge);
    soft->padSoftBorder = true;
    soft->clipSoftness = Vector2{4.0f, 4.0f};
    soft->SetBaseClipRegion(Vector4{100.0f, 0.0f, 100.0f, 100.0f});
    // Bound last, so moves raised by the set-up calls above are not counted in m_ClipMoves.
    soft->clipMoved = UIPanel::ClipMovedHandler::Bind<&LayoutProbe::OnClipMoved>(this).List();

    Ref<GameObject> stack = AddGroup(m_Root, "Stack");
    // The repeated 5 and the gaps up to 9 and 12 let LogDepths show what renumbering does with
    // ties and with holes.
    for (int32_t depth : {5, 5, 9, 12})
        AddWidget(stack, "Stacked", 10, 10)->SetDepth(depth);
    // A group of its own keeps the depths of other widgets out of the NextDepth result: only 3 and
    // 7 are under it.
    Ref<GameObject> pair = AddGroup(m_Root, "Pair");
    AddWidget(pair, "Lower", 10, 10)->SetDepth(3);
    AddWidget(pair, "Upper", 10, 10)->SetDepth(7);
    BuildLabels();
}

namespace
{
using WidgetKit::UILabel;
using Overflow = UILabel::Overflow;

Ref<UILabel> AddLabel(const Ref<GameObject>& parent, const char* name, const Ref<WidgetKit::UIFont>& font,
                      const char* text, int32_t width, int32_t height, Pivot pivot, Overflow method)
{
    Ref<UILabel> label = AddGroup(parent, name)->AddComponent<UILabel>();
    label->SetStoredPivot(pivot);
    label->SetSize(width, height);
    label->SetOverflowMethod(method);
    label->SetBitmapFont(font);
    label->SetText(Text(text));
    return label;
}

Ref<UILabel> LabelOf(const Ref<GameObject>& parent, const char* name)
{
    return Child(parent, name)->GetComponent<UILabel>();
}

// The label's glyph quads as its panel receives them, in its own space.
struct Filled
{
    Ref<WidgetKit::BufferList<Vector3>> verts = WidgetKit::NewBufferList<Vector3>();
    Ref<WidgetKit::BufferList<Vector2>> uvs = WidgetKit::NewBufferList<Vector2>();
    Ref<WidgetKit::BufferList<OrvelEngine::Color32>> cols = WidgetKit::NewBufferList<OrvelEngine::Color32>();
};

Filled Fill(const Ref<UILabel>& label)
{
    Filled filled;
    label->FillGeometry(*filled.verts, *filled.uvs, *filled.cols);
    return filled;
}

// Line feeds as \n, so that a laid-out text stays on one log line.
std::string OneLine(const Ref<calvex::String>& text)
{
    std::string line;
    // Going byte by byte leaves multi-byte UTF-8 characters whole, since none of their bytes
    // equals a line feed. A null text gives an empty line.
    for (const char c : text.IsNull() ? std::string() : text->ToUtf8())
        line += c == '\n' ? std::string("\\n") : std::string(1, c);
    return line;
}
} // namespace

// Labels of the scene's bitmap font (DejaVu Sans 16) beside the widgets, logged with the layout.
void LayoutProbe::BuildLabels()
{
    // Without a font no "Texts" group is made. LogLabels makes the same test before it looks for
    // the group, and the two must stay in step.
    if (!labelFont)
        return;
    Ref<GameObject> texts = AddGroup(m_Root, "Texts");
    AddLabel(texts, "AV", labelFont, "AV", 100, 20, Pivot::TopLeft, Overflow::TruncateContent);
    AddLabel(texts, "Play", labelFont, "Play", 160, 20, Pivot::Center, Overflow::TruncateContent);
    AddLabel(texts, "Paragraph", labelFont, "Orvel widgets draw text", 120, 20, Pivot::TopLeft,
             Overflow::ExpandHeight);
    // This label and the next share their text and their 40 x 16 box. The kit shrinks this one by
    // itself, while LogLabels tries the other size by size, so the results can be compared.
    AddLabel(texts, "Shrinking", labelFont, "Orvel widgets", 40, 16, Pivot::TopLeft, Overflow::ShrinkContent);
    AddLabel(texts, "Sized", labelFont, "Orvel widgets", 40, 16, Pivot::TopLeft, Overflow::TruncateContent);
    AddLabel(texts, "Shadow", labelFont, "AV", 100, 20, Pivot::TopLeft, Overflow::TruncateContent)
        ->SetEffectMode(UILabel::EffectMode::DropShadow);
    AddLabel(texts, "Outline", labelFont, "AV", 100, 20, Pivot::TopLeft, Overflow::TruncateContent)
        ->SetEffectMode(UILabel::EffectMode::FourWayOutline);
    AddLabel(texts, "Link", labelFont, "[url=orvel]here[/url]", 200, 20, Pivot::TopLeft,
             Overflow::TruncateContent);
}

void LayoutProbe::LogLabels()
{
    if (!labelFont)
    {
        Log("labels: no font");
        return;
    }
    Ref<GameObject> texts = Child(m_Root, "Texts");
    Ref<UILabel> av = LabelOf(texts, "AV");
    const Vector2 extent = av->GetTextExtent();
    Log(Format("label \"AV\": prints (%g, %g)", extent.x, extent.y));

    // Pivot centre: the label's centre is its local origin.
    const Filled play = Fill(LabelOf(texts, "Play"));
    // Four vertices make one quad, so the guard ensures that the 'P' is there before vertices 0
    // and 1 are read. The label's box runs from -80 to 80, and vertex 0 shows where the centred
    // text begins in it.
    if (play.verts->count >= 4)
        Log(Format("\"Play\" centred in 160: 'P' quad from x %g, rows %g to %g", play.verts->Get(0).x,
                   play.verts->Get(0).y, play.verts->Get(1).y));

    Ref<UILabel> paragraph = LabelOf(texts, "Paragraph");
    Log(Format("paragraph in 120, growing: \"%s\", %d high", OneLine(paragraph->GetLaidOutText()).c_str(),
               paragraph->GetHeight()));

    Ref<UILabel> sized = LabelOf(texts, "Sized");
    std::string tries;
    // Tries 16, 14, 12, 10 and 8. Only the yes or no is logged; the wrapped text is dropped. The
    // label is left at size 8, so a later measurement would not see its first size.
    for (int32_t size = 16; size >= 8; size -= 2)
    {
        sized->SetRequestedSize(size);
        Ref<calvex::String> wrapped;
        const bool fits = sized->WrapInto(sized->GetText(), wrapped, sized->GetHeight());
        tries += Format("%s%d %s", size == 16 ? "" : ", ", size, YesNo(fits));
    }
    Log(Format("\"Orvel widgets\" in 40 x 16 fits at %s", tries.c_str()));
    Ref<UILabel> shrinking = LabelOf(texts, "Shrinking");
    const std::string shrunk = shrinking->GetLaidOutText()->ToUtf8();
    // The scale is taken against a size of 16, so 0.5 would read as 8. Line feeds separate lines,
    // hence the added 1: a text with none has one line.
    Log(Format("shrinking label settles at %g on %d lines", shrinking->layoutScale * 16.0f,
               1 + static_cast<int32_t>(std::count(shrunk.begin(), shrunk.end(), '\n'))));

    // The three labels hold "AV" with the same box, pivot and overflow method, so the ratios show
    // the effect alone. The counts are cast first, since an integer division would drop a
    // fraction.
    const int32_t plain = Fill(av).verts->count;
    Log(Format("shadow: %g times the vertices, four-way outline: %g times",
               static_cast<float>(Fill(LabelOf(texts, "Shadow")).verts->count) / static_cast<float>(plain),
               static_cast<float>(Fill(LabelOf(texts, "Outline")).verts->count) / static_cast<float>(plain)));

    // With a top-left pivot, y runs downwards from 0 to -20 in this label, so -8 lies inside its
    // box.
    Log(Format("character at (15, -8) of a top-left \"AV\": %d",
               av->GetCharacterAtPosition(Vector2{15, -8}, true)));
    // "[url=orvel]" takes up indices 0 to 10, so 11 is the 'h' of "here".
    const Ref<calvex::String> link = LabelOf(texts, "Link")->LinkAtIndex(11);
    Log(Format("LinkAtIndex on \"here\" in \"[url=orvel]here[/url]\": %s",
               link.IsNull() ? "null" : link->ToUtf8().c_str()));
}

void LayoutProbe::LogLayout()
{
    Log(Format("screen %d x %d", OrvelEngine::Screen::get_width(), OrvelEngine::Screen::get_height()));
    // The scale is logged through its divisor, which is easier to read: a scale of 2/720 prints as
    // 2/720 and not as 0.00277778.
    const float scale = m_Root->get_transform()->get_localScale().x;
    Log(Format("root scale 2/%.6g", 2.0f / scale));
    Log(Format("frame on the camera's edges (10, 20, -10, -20): %d x %d", frame->GetWidth(),
               frame->GetHeight()));
    // These steps change some of the widgets they measure, such as sizes, pivots and depths. Each
    // works on objects of its own, so no step disturbs another's numbers.
    LogSizes();
    LogPanels();
    LogDepths();
    LogLabels();
}

void LayoutProbe::LogSizes()
{
    Ref<UIWidget> between = WidgetOf(m_Root, "Between");
    Log(Format("centred between x 0 and 101: width %d at x %g", between->GetWidth(),
               between->GetCachedTransform()->get_localPosition().x));

    Ref<UIWidget> placed = WidgetOf(m_Root, "Placed");
    // Odd sizes on a centred widget: the middle of 0 to 101 is 50.5 and that of 0 to 51 is 25.5,
    // so the line shows where such a widget is put.
    placed->SetRectangle(0.0f, 0.0f, 101.0f, 51.0f);
    const Vector3 at = placed->GetCachedTransform()->get_localPosition();
    Log(Format("SetRectangle(0, 0, 101, 51): %d x %d at (%g, %g)", placed->GetWidth(), placed->GetHeight(),
               at.x, at.y));

    Log(Format("width follows height, ratio 2, on 300 x 100: width %d",
               WidgetOf(m_Root, "Ratio")->GetWidth()));

    Ref<UIWidget> sized = WidgetOf(m_Root, "Sized");
    // Each width is applied to the result of the one before, so the order matters. The first step
    // adds 1 to a width of 100, which cannot be shared evenly in whole units between the two
    // anchored sides.
    for (int32_t width : {101, 99, 103})
    {
        const int32_t before = sized->GetWidth();
        sized->SetWidth(width);
        Log(Format("anchored both sides, centred, %d wide: SetWidth(%d) gives %d", before, width,
                   sized->GetWidth()));
    }

    Ref<UIWidget> pivoted = WidgetOf(m_Root, "Pivoted");
    Vector3 before[4];
    const Vector3* corners = pivoted->GetWorldCorners();
    // The corners are copied, so the comparison does not depend on what SetPivot and the next
    // GetWorldCorners call do to the array behind the pointer.
    for (int i = 0; i < 4; ++i)
        before[i] = corners[i];
    pivoted->SetPivot(Pivot::TopLeft);
    Log(Format("pivot centre to top-left keeps the corners: %s",
               YesNo(SameCorners(before, pivoted->GetWorldCorners()))));

    Log(Format("depth 3 in a panel of depth 2: hit depth %d",
               WidgetOf(Child(m_Root, "Deep"), "Deep Widget")->GetHitDepth()));

    const int32_t frameCount = OrvelEngine::Time::get_frameCount();
    Ref<UIWidget> fainter = WidgetOf(Child(m_Root, "Faded"), "Fainter");
    Log(Format("alpha 0.5 under 0.5: final %g", fainter->ComputeFinalAlpha(frameCount)));
    Log(Format("own alpha 0.001: visible by alpha %s", YesNo(WidgetOf(m_Root, "Ghost")->visibleByAlpha)));
}

void LayoutProbe::LogPanels()
{
    // Content 200 wide at x 60..260.
    const Vector2 contentMin{60.0f, -10.0f};
    const Vector2 contentMax{260.0f, 10.0f};
    Ref<UIPanel> constrain = PanelOf(m_Root, "Constrain");
    Log(Format("constrain only, 60..260 in 50..150: moves %g",
               constrain->GetConstrainOffset(contentMin, contentMax).x));
    Ref<UIPanel> soft = PanelOf(m_Root, "Soft");
    Log(Format("soft edge 4 with padding, 60..260 in 50..150: moves %g",
               soft->GetConstrainOffset(contentMin, contentMax).x));
    // The softness shrinks the area to 54..146: content at its edges moves in by 4.
    Log(Format("soft edge 4 with padding, 50..60 and 140..150: move %g and %g",
               soft->GetConstrainOffset(Vector2{50.0f, -10.0f}, Vector2{60.0f, 10.0f}).x,
               soft->GetConstrainOffset(Vector2{140.0f, -10.0f}, Vector2{150.0f, 10.0f}).x));
    // The two offsets lie at 0.001 and just above it. The count is read right after each call and
    // is not reset in between, so the second line gives a running total, not its own share.
    soft->SetClipOffset(Vector2{0.001f, 0.0f});
    Log(Format("clip offset moved 0.001: clip moves %d", m_ClipMoves));
    soft->SetClipOffset(Vector2{0.0011f, 0.0f});
    Log(Format("clip offset moved 0.0011: clip moves %d", m_ClipMoves));
}

void LayoutProbe::LogDepths()
{
    Ref<GameObject> stack = Child(m_Root, "Stack");
    const std::string before = Depths(stack);
    WidgetTools::RenumberWidgetDepths(stack);
    Log(Format("depths %s renumbered: %s", before.c_str(), Depths(stack).c_str()));
    Log(Format("next depth over 3 and 7: %d", WidgetTools::NextDepth(Child(m_Root, "Pair"))));
}

void LayoutProbe::LogCreatedUI()
{
    // The panel sits on the created object itself, so UIRoot is looked for there, while the camera
    // is sought from there down.
    Ref<GameObject> root = m_CreatedUI->GetCachedGameObject();
    Ref<OrvelEngine::Camera> camera = root->GetComponentInChildren<OrvelEngine::Camera>();
    Log(Format("CreateUI(false): root %s, panel %s", YesNo(root->GetComponent<UIRoot>() != nullptr),
               YesNo(m_CreatedUI != nullptr)));
    Log(Format("its camera: orthographic %s, size %g, clear flags %d, depth %g",
               YesNo(camera->get_orthographic()), camera->get_orthographicSize(), camera->get_clearFlags(),
               camera->get_depth()));
    Log(Format("its audio listener: %s",
               YesNo(camera->get_gameObject()->GetComponent<OrvelEngine::AudioListener>() != nullptr)));
}

// Bound to the panel "Soft" alone, so the argument is not needed to tell panels apart.
void LayoutProbe::OnClipMoved(Ref<UIPanel>)
{
    ++m_ClipMoves;
}

// OnClipMoved has no entry, because BuildLayout binds it by member pointer and not by name.
void LayoutProbe::Reflect(calvex::ClassBuilder<LayoutProbe>& r)
{
    r.Field("pictureScene", &LayoutProbe::pictureScene, calvex::FA::Public);
    r.Field("textureA", &LayoutProbe::textureA, calvex::FA::Public);
    r.Field("textureB", &LayoutProbe::textureB, calvex::FA::Public);
    r.Field("secondScene", &LayoutProbe::secondScene, calvex::FA::Public);
    r.Field("frame", &LayoutProbe::frame, calvex::FA::Public);
    r.Field("labelFont", &LayoutProbe::labelFont, calvex::FA::Public);
    r.Field("m_Root", &LayoutProbe::m_Root, calvex::FA::Private);
    r.Field("m_CreatedUI", &LayoutProbe::m_CreatedUI, calvex::FA::Private);
    r.Field("m_Batch", &LayoutProbe::m_Batch, calvex::FA::Private);
    r.Field("m_W2", &LayoutProbe::m_W2, calvex::FA::Private);
    r.Field("m_Lone", &LayoutProbe::m_Lone, calvex::FA::Private);
    r.Field("m_LoneCall", &LayoutProbe::m_LoneCall, calvex::FA::Private);
    r.Field("m_Coin", &LayoutProbe::m_Coin, calvex::FA::Private);
    r.Field("m_CoinName", &LayoutProbe::m_CoinName, calvex::FA::Private);
    r.Field("m_Frames", &LayoutProbe::m_Frames, calvex::FA::Private);
    r.Field("m_ClipMoves", &LayoutProbe::m_ClipMoves, calvex::FA::Private);
    r.Method(".ctor", &LayoutProbe::Ctor);
    r.Method("Awake", &LayoutProbe::Awake);
    r.Method<&LayoutProbe::Update>("Update");
}
} // namespace Widgets
