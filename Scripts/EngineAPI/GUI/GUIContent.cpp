/*
 * Holds a control's text, image and tooltip, and lends out shared instances so that drawing a bare
 * text or image needs no new content object. The temporaries are made by the static constructor
 * or, through Made, by whichever call needs one first. TempText and TempImage refill theirs and
 * return that same object, so what a caller got shows the new values after the next call of the
 * same kind. ClearTempContents drops the texts and images they hold.
 */
#include "Scripts/EngineAPI/GUI/GUIContent.h"

#include "Runtime/Mono/GUIScriptRecords.h"

#include <cstddef>

using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
Ref<calvex::String> Empty()
{
    return calvex::NewString(std::string_view(""));
}

// Native callers may reach the temporaries before any managed code ran the static constructor.
const Ref<GUIContent>& Made(Ref<GUIContent>& temporary)
{
    if (temporary.IsNull())
        temporary = calvex::New<GUIContent>();
    return temporary;
}
} // namespace

void GUIContent::Reflect(calvex::ClassBuilder<GUIContent>& r)
{
    using Plain = void (GUIContent::*)();
    using WithText = void (GUIContent::*)(Ref<calvex::String>);
    using Copy = void (GUIContent::*)(Ref<GUIContent>);
    r.StaticCtor(&GUIContent::StaticInit);
    // The three constructors register under one name, so each needs a cast to pick its overload.
    r.Method(".ctor", static_cast<Plain>(&GUIContent::Ctor));
    r.Method(".ctor", static_cast<WithText>(&GUIContent::Ctor));
    r.Method(".ctor", static_cast<Copy>(&GUIContent::Ctor));
    r.Field("m_Text", &GUIContent::m_Text, calvex::FA::Private);
    r.Field("m_Image", &GUIContent::m_Image, calvex::FA::Private);
    r.Field("m_Tooltip", &GUIContent::m_Tooltip, calvex::FA::Private);
    r.Property("text", &GUIContent::get_text, &GUIContent::set_text);
    r.Method("get_none", &GUIContent::get_none, Public | Static);
    r.Method("TempText", &GUIContent::TempText, Public | Static);
    r.Method("TempImage", &GUIContent::TempImage, Public | Static);
    r.Method("ClearTempContents", &GUIContent::ClearTempContents, Public | Static);
}

void GUIContent::StaticInit()
{
    // Made keeps a temporary that a native caller already caused to exist, so references handed
    // out before stay the shared object.
    Made(s_Text);
    Made(s_Image);
    Made(s_TextImage);
    s_None = nullptr;
}

void GUIContent::Ctor()
{
    m_Text = Empty();
    m_Image = nullptr;
    m_Tooltip = Empty();
}

void GUIContent::Ctor(Ref<calvex::String> text)
{
    // Runs the plain constructor first so that image and tooltip are set too; a null text is
    // stored as it is.
    Ctor();
    m_Text = text;
}

void GUIContent::Ctor(Ref<GUIContent> source)
{
    Ctor();
    if (source.IsNull())
        calvex::RaiseNullReference();
    m_Text = source->m_Text;
    m_Image = source->m_Image;
    m_Tooltip = source->m_Tooltip;
}

Ref<calvex::String> GUIContent::get_text()
{
    return m_Text;
}

void GUIContent::set_text(Ref<calvex::String> text)
{
    m_Text = text;
}

Ref<GUIContent> GUIContent::get_none()
{
    if (s_None.IsNull())
        s_None = calvex::New<GUIContent>(Empty());
    return s_None;
}

Ref<GUIContent> GUIContent::TempText(Ref<calvex::String> text)
{
    const Ref<GUIContent>& temporary = Made(s_Text);
    temporary->m_Text = text;
    // The object is shared, so a tooltip left by its previous user would otherwise show up with
    // this text.
    temporary->m_Tooltip = Empty();
    return temporary;
}

Ref<GUIContent> GUIContent::TempImage(Ref<Texture> image)
{
    const Ref<GUIContent>& temporary = Made(s_Image);
    temporary->m_Image = image;
    temporary->m_Tooltip = Empty();
    return temporary;
}

void GUIContent::ClearTempContents()
{
    // Made covers a call that comes before any temporary exists; after it the static can be used
    // directly. Setting null releases the last text and image, which the statics would otherwise
    // keep alive.
    Made(s_Text)->m_Text = nullptr;
    s_Text->m_Tooltip = Empty();
    Made(s_Image)->m_Image = nullptr;
    s_Image->m_Tooltip = Empty();
    Made(s_TextImage)->m_Text = nullptr;
    s_TextImage->m_Image = nullptr;
}

// The native GUI reads the fields through its own view of them.
static_assert(offsetof(GUIContent, m_Text) == calvex::kObjectHeaderSize + offsetof(GUIContentFields, text));
static_assert(offsetof(GUIContent, m_Image) == calvex::kObjectHeaderSize + offsetof(GUIContentFields, image));
static_assert(offsetof(GUIContent, m_Tooltip) ==
              calvex::kObjectHeaderSize + offsetof(GUIContentFields, tooltip));
} // namespace OrvelEngine
