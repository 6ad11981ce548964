/*
 * Logs what a form's input fields go through: the named field's first value, its caret, changes, a
 * submission and the stored result. Start sets the frame the stamps count from, adds the colliders
 * and finds the named field. The callbacks read UIInput::current, so they must be called from an
 * input's callback list. OnNameSubmit and Update share m_Submitted: the callback raises it, and an
 * update then logs the stored value and lowers it.
 */
#include "FormFields.h"
#include "SessionLog.h"

#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/Platform/PlayerPrefs.h"
#include "Scripts/WidgetKit/Core/UILabel.h"
#include "Scripts/WidgetKit/Core/UIRoot.h"
#include "Scripts/WidgetKit/Core/UITexture.h"
#include "Scripts/WidgetKit/Core/WidgetTools.h"

#include <algorithm>
#include <cmath>
#include <string_view>

using calvex::Ref;
using WidgetKit::UIInput;

namespace Widgets
{
namespace
{
// A null string becomes an empty one, so it logs as an empty pair of quotes.
std::string Utf8(const Ref<calvex::String>& text)
{
    return text.IsNull() ? std::string() : text->ToUtf8();
}

// Rounds to the nearest whole number, halves away from zero: 12.5 gives "13" and -12.5 gives
// "-13".
std::string Whole(float value)
{
    return std::to_string(static_cast<int32_t>(std::lround(value)));
}
} // namespace

void FormFields::Reflect(calvex::ClassBuilder<FormFields>& r)
{
    r.Field("nameFieldObject", &FormFields::nameFieldObject, calvex::FA::Public);
    r.Field("caretFrame", &FormFields::caretFrame, calvex::FA::Public);
    r.Method(".ctor", &FormFields::Ctor);
    r.Method<&FormFields::Start>("Start");
    r.Method<&FormFields::Update>("Update");
    r.Method("OnNameChange", &FormFields::OnNameChange);
    r.Method("OnNameSubmit", &FormFields::OnNameSubmit);
    r.Method("OnPinChange", &FormFields::OnPinChange);
}

void FormFields::Ctor()
{
    nameFieldObject = calvex::String::FromUtf8("");
    caretFrame = 0;
    m_StartFrame = 0;
    m_Submitted = false;
    OrvelEngine::MonoBehaviour::Ctor();
}

void FormFields::Log(const Ref<UIInput>& field, const std::string& line)
{
    WriteSessionLine("form", OrvelEngine::Time::get_frameCount() - m_StartFrame,
                     "field " + Utf8(field->get_gameObject()->get_name()) + " " + line);
}

void FormFields::Start()
{
    // Taken first, since Log subtracts it and Update finds its frame 0 by it.
    m_StartFrame = OrvelEngine::Time::get_frameCount();
    for (int32_t r = 0; r < WidgetKit::UIRoot::RootCount(); ++r)
    {
        // Passing true includes inactive inputs, so a field that is shown later can be tapped too.
        auto all = WidgetKit::UIRoot::RootAt(r)->GetComponentsInChildren<UIInput>(true);
        for (uint32_t i = 0; !all.IsNull() && i < all->Length(); ++i)
            WidgetKit::WidgetTools::AddHitCollider((*all)[i]->get_gameObject());
    }
    const Ref<OrvelEngine::GameObject> object = OrvelEngine::GameObject::Find(nameFieldObject);
    // When the object isn't found m_NameField stays unset, and Update then logs neither the
    // starting value nor the stored one.
    if (OrvelEngine::Object::Exists(Ref<OrvelEngine::Object>(object.Get())))
        m_NameField = object->GetComponent<UIInput>();
}

void FormFields::Update()
{
    const int32_t frame = OrvelEngine::Time::get_frameCount() - m_StartFrame;
    // After every start of the frame: the field has loaded its stored value by now.
    if (frame == 0 && !m_NameField.IsNull())
        Log(m_NameField, "starts with \"" + Utf8(m_NameField->GetValue()) + "\"");
    if (frame == caretFrame)
        LogCaret();
    if (!m_Submitted || m_NameField.IsNull())
        return;
    // Lowered before logging, so one submission gives one line; several submissions between two
    // updates also give just one.
    m_Submitted = false;
    Log(m_NameField, "stored \"" + Utf8(OrvelEngine::PlayerPrefs::GetString(m_NameField->savedAs)) + "\"");
}

void FormFields::OnNameChange()
{
    Log(UIInput::current, "changed to \"" + Utf8(UIInput::current->GetValue()) + "\"");
}

void FormFields::OnNameSubmit()
{
    Log(UIInput::current, "submitted \"" + Utf8(UIInput::current->GetValue()) + "\"");
    // The stored value isn't read here but in Update, after this callback has returned, so the
    // line shows what PlayerPrefs holds once the submission is over.
    m_Submitted = true;
}

void FormFields::OnPinChange()
{
    const Ref<UIInput> field = UIInput::current;
    // The value and the label's text are logged separately, because a field can display something
    // other than what it holds.
    Log(field, "changed to \"" + Utf8(field->GetValue()) + "\", its label shows \"" +
                   Utf8(field->label->GetText()) + "\"");
}

// The caret's quad as the label's caret builder wrote it, in the label's space from its left edge.
void FormFields::LogCaret()
{
    const Ref<WidgetKit::UITexture> caret = m_NameField.IsNull() ? nullptr : m_NameField->GetCaret();
    // The order of the tests matters: the geometry is read only once the caret is known to exist.
    // Fewer than four vertices don't make a quad, and the loop below reads four.
    if (caret.IsNull() || !caret->get_enabled() || caret->geometry->verts->count < 4)
    {
        Log(m_NameField, "shows no caret");
        return;
    }
    // Corner 0 supplies the label's left edge. Subtracting it makes the logged span independent of
    // where the label's pivot lies.
    const float left = m_NameField->label->GetLocalCorners()[0].x;
    // Takes the smallest and largest x and y over the four vertices, so the result doesn't depend
    // on their order. With left at -100, x from -60 to -58 and y from -12 to 12, the line reads
    // "spans 40..42, 24 high".
    float x0 = caret->geometry->verts->Get(0).x, x1 = x0, y0 = caret->geometry->verts->Get(0).y, y1 = y0;
    for (int32_t i = 1; i < 4; ++i)
    {
        const OrvelEngine::Vector3 v = caret->geometry->verts->Get(i);
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    Log(m_NameField, "caret after \"" + Utf8(m_NameField->GetValue()) + "\" spans " + Whole(x0 - left) +
                         ".." + Whole(x1 - left) + ", " + Whole(y1 - y0) + " high");
}
} // namespace Widgets
