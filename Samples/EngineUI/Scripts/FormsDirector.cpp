/*
 * Builds a small form in code on frame 2, then watches it and logs changes. Build creates the
 * controls, adds their listeners and subscribes to the canvas callback. From frame 3 LateUpdate
 * polls the caret and the dropdown's list, while LogKeyboard runs from the canvas callback. The
 * last logged states are kept in fields, so an unchanged state writes nothing. A set m_Number also
 * tells OnDestroy that Build has subscribed.
 */
#include "FormsDirector.h"
#include "FrameLog.h"

#include "Runtime/Core/Utilities/Format.h"
#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Rendering/Mesh.h"
#include "Scripts/EngineAPI/Text/TextGenerator.h"
#include "Scripts/EngineUI/Core/DefaultControlFactory.h"
#include "Scripts/EngineUI/Layout/LayoutFitters.h"

#include <algorithm>
#include <cmath>

using calvex::Ref;
using OrvelEngine::GameObject;
using OrvelEngine::RectTransform;
using OrvelEngine::Vector2;
using namespace OrvelEngine::UI;
using Factory = DefaultControlFactory;

namespace UISample
{
namespace
{
Ref<RectTransform> RectOf(const Ref<GameObject>& object)
{
    return object->GetComponent<RectTransform>();
}

// Parents a control under the canvas with its lower left corner at (x, y) in screen pixels.
void Place(const Ref<GameObject>& root, const Ref<GameObject>& parent, Vector2 at, Vector2 size)
{
    Factory::ParentAndAlign(root, parent);
    const Ref<RectTransform> rect = RectOf(root);
    // With both anchors on the parent's lower left corner, sizeDelta is the control's whole size,
    // and the zero pivot makes the position that of its own lower left corner. A control at (10,
    // 150) sized 130 x 30 covers x 10 to 140 and y 150 to 180.
    rect->set_anchorMin(Vector2{0.0f, 0.0f});
    rect->set_anchorMax(Vector2{0.0f, 0.0f});
    rect->set_pivot(Vector2{0.0f, 0.0f});
    rect->set_anchoredPosition(at);
    rect->set_sizeDelta(size);
}

// Walks the object and its descendants depth first and stops at the first one on another layer. An
// object without children is judged by its own layer alone.
bool AllOnLayer(const Ref<GameObject>& object, int32_t layer)
{
    if (object->get_layer() != layer)
        return false;
    const Ref<OrvelEngine::Transform> transform = object->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); ++i)
        if (!AllOnLayer(transform->GetChild(i)->get_gameObject(), layer))
            return false;
    return true;
}
} // namespace

void FormsDirector::Reflect(calvex::ClassBuilder<FormsDirector>& r)
{
    using calvex::FA::Private;
    // These references are filled by Build, so they are kept out of serialization; the font is the
    // one field that comes from outside.
    constexpr uint32_t kRuntime = Private | calvex::FA::NotSerialized;
    r.Field("m_Font", &FormsDirector::m_Font, Private).Attr<OrvelEngine::SerializeField>();
    r.Field("m_Hello", &FormsDirector::m_Hello, kRuntime);
    r.Field("m_Number", &FormsDirector::m_Number, kRuntime);
    r.Field("m_Pin", &FormsDirector::m_Pin, kRuntime);
    r.Field("m_Dropdown", &FormsDirector::m_Dropdown, kRuntime);
    r.Method<&FormsDirector::Update>("Update");
    r.Method<&FormsDirector::LateUpdate>("LateUpdate");
    r.Method<&FormsDirector::OnDestroy>("OnDestroy");
}

void FormsDirector::Update()
{
    // The test is for equality, so the form is built in that one frame and not again in later
    // ones.
    if (OrvelEngine::Time::get_frameCount() == 2)
        Build();
}

void FormsDirector::OnDestroy()
{
    // Before Build has run there is no handler to remove, and m_Number is still null.
    if (m_Number != nullptr)
        OrvelEngine::Canvas::RemoveWillRenderCanvasesHandler(KeyboardWatch());
}

OrvelEngine::Canvas::WillRenderCanvases FormsDirector::KeyboardWatch()
{
    // Adding and removing both get their delegate here, so the two name the same method and the
    // same object.
    return OrvelEngine::Canvas::WillRenderCanvases::Bind<&FormsDirector::LogKeyboard>(this);
}

// The field opens the keyboard in its own late update, which runs after the director's: the keyboard is
// looked at once every late update has run, as the canvases are about to be drawn.
void FormsDirector::LogKeyboard()
{
    // A field without a keyboard counts as closed, the same as one whose keyboard is inactive.
    const bool open = m_Number->m_Keyboard != nullptr && m_Number->m_Keyboard->get_active();
    if (open == m_KeyboardOpen)
        return;
    m_KeyboardOpen = open;
    Write(open ? "Number keyboard open" : "Number keyboard closed");
}

void FormsDirector::UseFont(const Ref<GameObject>& root, int32_t size)
{
    // The true argument takes in inactive children, so texts that are hidden at this point get the
    // font as well.
    const OrvelEngine::ArrayOf<Text> texts = root->GetComponentsInChildren<Text>(true);
    for (uint32_t i = 0; i < texts->Length(); ++i)
    {
        (*texts)[i]->set_font(m_Font);
        (*texts)[i]->set_fontSize(size);
    }
}

void FormsDirector::Build()
{
    const DefaultControlResources none{};
    const Ref<GameObject> canvas = GameObject::Find(calvex::NewString("Canvas"));

    const Ref<GameObject> hello = Factory::CreateText(none);
    Place(hello, canvas, Vector2{10.0f, 200.0f}, Vector2{160.0f, 30.0f});
    m_Hello = hello->GetComponent<Text>();
    m_Hello->set_text(calvex::NewString("Hello"));
    m_Hello->set_font(m_Font);
    m_Hello->set_fontSize(24);
    m_Hello->set_color(OrvelEngine::Color{0.0f, 0.0f, 0.0f, 1.0f});
    // The width of 160 given above is only a start: the fitter takes over the horizontal size,
    // which LogText measures at frame 3.
    hello->AddComponent<ContentSizeFitter>()->set_horizontalFit(2);

    m_Number = BuildField("Number", canvas, 150.0f, InputContentKind::WholeNumber);
    m_Number->set_characterLimit(5);
    m_Number->set_hideMobileInput(true);
    // A caret that does not blink keeps LogCaret from reporting it as coming and going.
    m_Number->set_blinkRate(0.0f);
    // The listeners are added after the content kind and the limit are set, so nothing those
    // setters change is logged.
    m_Number->get_onValueChanged()->AddListener(
        ValueChangedEvent::Callback::Bind<&FormsDirector::OnNumberChanged>(this));
    m_Number->get_onEndEdit()->AddListener(EndEditEvent::Callback::Bind<&FormsDirector::OnNumberEnd>(this));
    m_Pin = BuildField("Pin", canvas, 110.0f, InputContentKind::PinCode);
    const Ref<InputField> pin = m_Pin;
    pin->get_onValueChanged()->AddListener(
        ValueChangedEvent::Callback::Bind<&FormsDirector::OnPinChanged>(this));
    pin->get_onEndEdit()->AddListener(EndEditEvent::Callback::Bind<&FormsDirector::OnPinEnd>(this));
    const Ref<InputField> name = BuildField("Name", canvas, 70.0f, InputContentKind::PersonName);
    name->get_onValueChanged()->AddListener(
        ValueChangedEvent::Callback::Bind<&FormsDirector::OnNameChanged>(this));
    name->get_onEndEdit()->AddListener(EndEditEvent::Callback::Bind<&FormsDirector::OnNameEnd>(this));

    const Ref<GameObject> dropdown = Factory::CreateDropdown(none);
    Place(dropdown, canvas, Vector2{150.0f, 150.0f}, Vector2{160.0f, 30.0f});
    UseFont(dropdown, 14);
    m_Dropdown = dropdown->GetComponent<Dropdown>();
    m_Dropdown->get_onValueChanged()->AddListener(
        DropdownValueEvent::Callback::Bind<&FormsDirector::OnDropdown>(this));
    // These starting values are what the checks find with no list, no caret and no keyboard, so
    // the first line logged for each is a real change.
    m_ListShown = false;
    m_CaretX = -1;
    m_KeyboardOpen = false;
    // Subscribed after m_Number is set, because LogKeyboard uses that field without a null check.
    OrvelEngine::Canvas::AddWillRenderCanvasesHandler(KeyboardWatch());

    // A panel fills the object it is parented under.
    const Ref<GameObject> host = Factory::CreateRoot("Host", Vector2{40.0f, 40.0f});
    // The host reaches from x 280 to 320, the right edge of the 320 pixel wide screen.
    Place(host, canvas, Vector2{280.0f, 10.0f}, Vector2{40.0f, 40.0f});
    Factory::ParentAndAlign(Factory::CreatePanel(none), host);

    BuildShelf(canvas);
}

Ref<InputField> FormsDirector::BuildField(const char* name, const Ref<GameObject>& canvas, float y,
                                          InputContentKind kind)
{
    const Ref<GameObject> root = Factory::CreateInputField(DefaultControlResources{});
    root->set_name(calvex::NewString(name));
    // Callers vary only the height. The fields at 150, 110 and 70 are 30 high, which leaves 10
    // pixels between neighbours: 110 + 30 = 140, below 150.
    Place(root, canvas, Vector2{10.0f, y}, Vector2{130.0f, 30.0f});
    UseFont(root, 14);
    const Ref<InputField> field = root->GetComponent<InputField>();
    field->get_label()->set_color(OrvelEngine::Color{0.0f, 0.0f, 0.0f, 1.0f});
    field->set_contentKind(kind);
    return field;
}

void FormsDirector::BuildShelf(const Ref<GameObject>& canvas)
{
    const DefaultControlResources none{};
    const Ref<GameObject> shelf = Factory::CreateRoot("Shelf", Vector2{0.0f, 0.0f});
    Factory::ParentAndAlign(shelf, canvas);
    // Switched off before the controls are parented to it, so they are inactive in the hierarchy
    // from then on and do not draw over the form.
    shelf->SetActive(false);
    // Pairs the name to log with the factory function to call. The functions share one signature,
    // so a further control needs just another row.
    const struct
    {
        const char* name;
        Ref<GameObject> (*build)(const DefaultControlResources&);
    } controls[] = {
        {"button", &Factory::CreateButton},          {"slider", &Factory::CreateSlider},
        {"scrollbar", &Factory::CreateScrollbar},    {"toggle", &Factory::CreateToggle},
        {"input field", &Factory::CreateInputField}, {"dropdown", &Factory::CreateDropdown},
        {"scroll view", &Factory::CreateScrollView}, {"image", &Factory::CreateImage},
        {"raw image", &Factory::CreateRawImage},
    };
    for (const auto& control : controls)
    {
        const Ref<GameObject> root = control.build(none);
        // Checked before parenting, against the control's own root. The second check below runs
        // after parenting, against the shelf, so "one layer" also means that the shelf's layer
        // reached the whole control.
        const bool oneLayer = AllOnLayer(root, root->get_layer());
        Factory::ParentAndAlign(root, shelf);
        const Vector2 size = RectOf(root)->get_sizeDelta();
        Write(Format("shelf %s %g x %g, %d children, %s", control.name, size.x, size.y,
                     root->get_transform()->get_childCount(),
                     oneLayer && AllOnLayer(root, shelf->get_layer()) ? "one layer" : "mixed layers"));
        // Null for a control whose root has no Dropdown component, which then gets no second line.
        // The template's own active flag is read because the inactive shelf would make it look
        // inactive in the hierarchy either way.
        const Ref<Dropdown> dropdown = root->GetComponent<Dropdown>();
        if (dropdown != nullptr)
            Write(Format("shelf dropdown template %s, caption \"%s\"",
                         dropdown->get_template()->get_gameObject()->get_activeSelf() ? "active" : "inactive",
                         dropdown->get_captionText()->get_text()->ToUtf8().c_str()));
    }
}

void FormsDirector::LateUpdate()
{
    const int32_t frame = OrvelEngine::Time::get_frameCount();
    // Before this the controls may not exist. Frame 2 is skipped too, although Build has run by
    // then, which leaves time for the fitter to resize the text before it is measured.
    if (frame < 3)
        return;
    if (frame == 3)
        LogText();
    LogCaret();
    // The open list is recognised by its object name, so this string must match the one the
    // dropdown gives it. The value and caption are read at the moment of change, so the line for a
    // closing list shows the state it left behind.
    const bool shown = GameObject::Find(calvex::NewString("Options list")) != nullptr;
    if (shown != m_ListShown)
    {
        m_ListShown = shown;
        Write(Format("list %s, dropdown %d \"%s\"", shown ? "shown" : "gone", m_Dropdown->get_value(),
                     m_Dropdown->get_captionText()->get_text()->ToUtf8().c_str()));
    }
}

// The text's fitted width against a generator of the director's own, and the screen rectangle of its
// first character's quad, which the glyph check of Samples/check-engine-ui.sh reads (code, size,
// region, text and background colours).
void FormsDirector::LogText()
{
    // A fresh generator lays the text out independently of the component's own, so the comparison
    // does not just read a cached result back. A difference of up to 0.01 counts as equal.
    const Ref<OrvelEngine::TextGenerator> own = calvex::New<OrvelEngine::TextGenerator>();
    const float want = own->GetPreferredWidth(m_Hello->get_text(), m_Hello->MakeGeneratorSettings(Vector2{}));
    const float width = m_Hello->get_rectTransform()->get_rect().width;
    Write(Format("Hello width %.2f, %s the generator's", width,
                 std::fabs(width - want) <= 0.01f ? "equal to" : "not"));
    const Ref<calvex::List<OrvelEngine::UIVertex>> verts = m_Hello->get_drawGenerator()->get_verts();
    // Generator vertices are scaled by pixels per unit; dividing by it brings them back to the
    // rect's units before the text's position is added.
    const float scale = 1.0f / m_Hello->get_pixelsPerUnit();
    const OrvelEngine::Vector3 origin = m_Hello->get_rectTransform()->get_position();
    // Start beyond any real coordinate so that the first vertex replaces them. Y grows upwards
    // here but downwards in the logged region, so top and bottom swap: y0 203.6 and y1 220.3 give
    // a top of 240 - 221 - 1 = 18 and a bottom of 240 - 203 + 1 = 38.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (int32_t i = 0; i < 4 && i < verts->Count(); ++i)
    {
        const OrvelEngine::Vector3 p = verts->At(i).position;
        x0 = std::min(x0, origin.x + p.x * scale);
        x1 = std::max(x1, origin.x + p.x * scale);
        y0 = std::min(y0, origin.y + p.y * scale);
        y1 = std::max(y1, origin.y + p.y * scale);
    }
    // From the top left of the 320 x 240 screen, a pixel of room on each side.
    Write(Format("glyph 72 24 %d,%d,%d,%d 0,0,0 51,102,153", int(std::floor(x0)) - 1,
                 240 - int(std::ceil(y1)) - 1, int(std::ceil(x1)) + 1, 240 - int(std::floor(y0)) + 1));
}

// The Number field's caret column in screen pixels while it draws one.
void FormsDirector::LogCaret()
{
    const Ref<OrvelEngine::Mesh> mesh = m_Number->get_caretMesh();
    // Stands for no caret, and remains when the field is not being edited or its mesh has fewer
    // than four vertices.
    int32_t x = -1;
    if (mesh != nullptr && m_Number->get_editing())
    {
        const Ref<OrvelEngine::Mesh::Vector3s> vertices = mesh->get_vertices();
        if (vertices != nullptr && vertices->Length() >= 4)
        {
            // The mean of the four corners is the middle of the caret whatever order they come in.
            // With the label at 20 and corners at 30, 31, 31 and 30, it is 20 + 30.5, logged as
            // column 50.
            float sum = 0.0f;
            for (uint32_t i = 0; i < 4; ++i)
                sum += (*vertices)[i].x;
            x = int32_t(
                std::floor(m_Number->get_label()->get_rectTransform()->get_position().x + sum / 4.0f));
        }
    }
    // Called once a frame from LateUpdate, so a caret that stays put must not be logged again.
    if (x == m_CaretX)
        return;
    m_CaretX = x;
    Write(x < 0 ? std::string("Number caret none") : Format("Number caret x %d", x));
}

// What the field kept, validated and limited, is written back to the keyboard.
void FormsDirector::OnNumberChanged(Ref<calvex::MObject> text)
{
    LogField("Number changed", text);
    // Null when the field has no keyboard, which is logged as "none" rather than as an empty text.
    const Ref<OrvelEngine::TouchScreenKeyboard> keyboard = m_Number->m_Keyboard;
    Write("Number keyboard " + (keyboard == nullptr ? std::string("none") : keyboard->get_text()->ToUtf8()));
}

// The label shows the PIN masked.
void FormsDirector::OnPinEnd(Ref<calvex::MObject> text)
{
    LogField("Pin end", text);
    Write("Pin label " + m_Pin->get_label()->get_text()->ToUtf8());
}

void FormsDirector::OnDropdown(int32_t value)
{
    Write(Format("Dropdown %d", value));
}

void FormsDirector::LogField(const char* what, const Ref<calvex::MObject>& text)
{
    // The cast is not checked at run time, so callers must pass a string or null. Null is logged
    // as empty text, leaving the label and the space after it.
    const Ref<calvex::String> string = calvex::Ref<calvex::String>(static_cast<calvex::String*>(text.Get()));
    Write(Format("%s %s", what, string == nullptr ? "" : string->ToUtf8().c_str()));
}
} // namespace UISample
