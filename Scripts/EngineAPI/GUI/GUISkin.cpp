/*
 * Finds GUI styles by name for a skin. BuildStyleCache fills two parallel lists, folded names and
 * styles, first from the built-in fields and then from the custom array, and FindStyle searches
 * them. The setters of the font, the styles and the custom array go through Apply, which rebuilds
 * both lists. The table in StyleFields drives the style properties, the indexed access and the
 * built-in names. The current skin, the error style and the change callback are static and shared
 * by all skins; their accessors call EnsureInitialized first, so that StaticInit has already run.
 */
#include "Scripts/EngineAPI/GUI/GUISkin.h"

#include "Scripts/EngineAPI/Core/Attributes.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/GUI/Event.h"

#include <cwctype>
#include <string>
#include <utility>

using calvex::ArrayList;
using calvex::Ref;
using calvex::String;
using calvex::MA::Public;
using calvex::MA::Static;
using StyleArray = calvex::Array<Ref<OrvelEngine::GUIStyle>>;

namespace OrvelEngine
{
namespace
{
constexpr const char* kNoCustomStyles =
    "The skin's custom styles are null; only its built-in styles are found.";
constexpr const char* kDestroyedSkin = "GUISkin.FindStyle: the skin is null or destroyed.";

// Ordinal comparison without regard to case: every code unit in its upper-case form.
Ref<String> FoldedName(const Ref<String>& name)
{
    // One unit gives one unit, so the length is kept: "textField" and "TEXTFIELD" both fold to
    // "TEXTFIELD". NAME must not be null.
    std::u16string folded(name->Chars(), name->Chars() + name->Length());
    for (char16_t& unit : folded)
        unit = char16_t(std::towupper(wint_t(unit)));
    return String::FromUtf16(folded);
}

// Borrows the string's characters, so TEXT has to outlive the view, and it has to be a non-null
// String, since the cast is not checked.
std::u16string_view View(const Ref<calvex::MObject>& text)
{
    const auto* string = static_cast<const String*>(text.Get());
    return std::u16string_view(string->Chars(), size_t(string->Length()));
}

// Expands to one property per row of StyleFields; the index is a template argument so that each
// row gets accessor functions of its own.
template <size_t... I>
void ReflectStyleProperties(calvex::ClassBuilder<GUISkin>& r, std::index_sequence<I...>)
{
    (r.Property(GUISkin::StyleFields()[I].property, &GUISkin::GetStyleAt<int32_t(I)>,
                &GUISkin::SetStyleAt<int32_t(I)>),
     ...);
}
} // namespace

// The row number is the index GetStyleField and SetStyleField take, and get_label relies on the
// label being row 3, so rows can't be reordered freely. A new style needs a field, a row, a line
// in Reflect and a larger kStyleCount; a count above the number of rows would leave null names and
// null member pointers at the end.
const std::array<GUISkin::StyleField, GUISkin::kStyleCount>& GUISkin::StyleFields()
{
    static const std::array<StyleField, kStyleCount> s_Fields = {{
        {"box", "m_box", "box", &GUISkin::m_box},
        {"button", "m_button", "button", &GUISkin::m_button},
        {"toggle", "m_toggle", "toggle", &GUISkin::m_toggle},
        {"label", "m_label", "label", &GUISkin::m_label},
        {"textField", "m_textField", "textfield", &GUISkin::m_textField},
        {"textArea", "m_textArea", "textarea", &GUISkin::m_textArea},
        {"window", "m_window", "window", &GUISkin::m_window},
        {"horizontalSlider", "m_horizontalSlider", "horizontalslider", &GUISkin::m_horizontalSlider},
        {"horizontalSliderThumb", "m_horizontalSliderThumb", "horizontalsliderthumb",
         &GUISkin::m_horizontalSliderThumb},
        {"verticalSlider", "m_verticalSlider", "verticalslider", &GUISkin::m_verticalSlider},
        {"verticalSliderThumb", "m_verticalSliderThumb", "verticalsliderthumb",
         &GUISkin::m_verticalSliderThumb},
        {"horizontalScrollbar", "m_horizontalScrollbar", "horizontalscrollbar",
         &GUISkin::m_horizontalScrollbar},
        {"horizontalScrollbarThumb", "m_horizontalScrollbarThumb", "horizontalscrollbarthumb",
         &GUISkin::m_horizontalScrollbarThumb},
        {"horizontalScrollbarLeftButton", "m_horizontalScrollbarLeftButton", "horizontalscrollbarleftbutton",
         &GUISkin::m_horizontalScrollbarLeftButton},
        {"horizontalScrollbarRightButton", "m_horizontalScrollbarRightButton",
         "horizontalscrollbarrightbutton", &GUISkin::m_horizontalScrollbarRightButton},
        {"verticalScrollbar", "m_verticalScrollbar", "verticalscrollbar", &GUISkin::m_verticalScrollbar},
        {"verticalScrollbarThumb", "m_verticalScrollbarThumb", "verticalscrollbarthumb",
         &GUISkin::m_verticalScrollbarThumb},
        {"verticalScrollbarUpButton", "m_verticalScrollbarUpButton", "verticalscrollbarupbutton",
         &GUISkin::m_verticalScrollbarUpButton},
        {"verticalScrollbarDownButton", "m_verticalScrollbarDownButton", "verticalscrollbardownbutton",
         &GUISkin::m_verticalScrollbarDownButton},
        {"scrollView", "m_ScrollView", "scrollview", &GUISkin::m_ScrollView},
    }};
    return s_Fields;
}

void GUISkin::Reflect(calvex::ClassBuilder<GUISkin>& r)
{
    constexpr uint16_t kStored = calvex::FA::Private;
    r.StaticCtor(&GUISkin::StaticInit);
    r.Method(".ctor", &GUISkin::Ctor);
    r.Field("m_Font", &GUISkin::m_Font, kStored).Attr<SerializeField>();
    r.Field("m_box", &GUISkin::m_box, kStored).Attr<SerializeField>();
    r.Field("m_button", &GUISkin::m_button, kStored).Attr<SerializeField>();
    r.Field("m_toggle", &GUISkin::m_toggle, kStored).Attr<SerializeField>();
    r.Field("m_label", &GUISkin::m_label, kStored).Attr<SerializeField>();
    r.Field("m_textField", &GUISkin::m_textField, kStored).Attr<SerializeField>();
    r.Field("m_textArea", &GUISkin::m_textArea, kStored).Attr<SerializeField>();
    r.Field("m_window", &GUISkin::m_window, kStored).Attr<SerializeField>();
    r.Field("m_horizontalSlider", &GUISkin::m_horizontalSlider, kStored).Attr<SerializeField>();
    r.Field("m_horizontalSliderThumb", &GUISkin::m_horizontalSliderThumb, kStored).Attr<SerializeField>();
    r.Field("m_verticalSlider", &GUISkin::m_verticalSlider, kStored).Attr<SerializeField>();
    r.Field("m_verticalSliderThumb", &GUISkin::m_verticalSliderThumb, kStored).Attr<SerializeField>();
    r.Field("m_horizontalScrollbar", &GUISkin::m_horizontalScrollbar, kStored).Attr<SerializeField>();
    r.Field("m_horizontalScrollbarThumb", &GUISkin::m_horizontalScrollbarThumb, kStored)
        .Attr<SerializeField>();
    r.Field("m_horizontalScrollbarLeftButton", &GUISkin::m_horizontalScrollbarLeftButton, kStored)
        .Attr<SerializeField>();
    r.Field("m_horizontalScrollbarRightButton", &GUISkin::m_horizontalScrollbarRightButton, kStored)
        .Attr<SerializeField>();
    r.Field("m_verticalScrollbar", &GUISkin::m_verticalScrollbar, kStored).Attr<SerializeField>();
    r.Field("m_verticalScrollbarThumb", &GUISkin::m_verticalScrollbarThumb, kStored).Attr<SerializeField>();
    r.Field("m_verticalScrollbarUpButton", &GUISkin::m_verticalScrollbarUpButton, kStored)
        .Attr<SerializeField>();
    r.Field("m_verticalScrollbarDownButton", &GUISkin::m_verticalScrollbarDownButton, kStored)
        .Attr<SerializeField>();
    r.Field("m_ScrollView", &GUISkin::m_ScrollView, kStored).Attr<SerializeField>();
    r.Field("m_CustomStyles", &GUISkin::m_CustomStyles, kStored).Attr<SerializeField>();
    r.Field("m_Settings", &GUISkin::m_Settings, kStored).Attr<SerializeField>();
    // The cache is registered under names that differ from the C++ members, and as not serialized:
    // it is derived from the other fields and built again.
    r.Field("m_Styles", &GUISkin::m_CacheStyles, kStored | calvex::FA::NotSerialized);
    r.Field("m_StyleNames", &GUISkin::m_CacheNames, kStored | calvex::FA::NotSerialized);
    r.Method("OnEnable", &GUISkin::OnEnable);
    r.Method("Apply", &GUISkin::Apply);
    r.Property("font", &GUISkin::get_font, &GUISkin::set_font);
    ReflectStyleProperties(r, std::make_index_sequence<kStyleCount>());
    r.Property("customStyles", &GUISkin::get_customStyles, &GUISkin::set_customStyles);
    r.Property("settings", &GUISkin::get_settings);
    r.Method("get_error", &GUISkin::get_error, Public | Static);
    r.Method("get_current", &GUISkin::get_current, Public | Static);
    r.Method("MakeCurrent", &GUISkin::MakeCurrent);
    r.Method("BuildStyleCache", &GUISkin::BuildStyleCache);
    r.Method("FindStyle", &GUISkin::FindStyle);
    r.Method("GetStyle", &GUISkin::GetStyle);
}

// Serves as the static constructor and, through ReleaseStatics, as the reset, which drops the
// skin-changed callback as well.
void GUISkin::StaticInit()
{
    s_Error = nullptr;
    s_Current = nullptr;
    s_SkinChanged = nullptr;
}

void GUISkin::ReleaseStatics()
{
    StaticInit();
}

Ref<GUISkin> GUISkin::get_current()
{
    calvex::EnsureInitialized<GUISkin>();
    return s_Current;
}

void GUISkin::set_skinChanged(SkinChangedDelegate callback)
{
    // Has to come before the store: a StaticInit running later would clear the callback again.
    calvex::EnsureInitialized<GUISkin>();
    s_SkinChanged = std::move(callback);
}

void GUISkin::Ctor()
{
    m_Settings = calvex::New<GUISettings>();
    ScriptableObject::Ctor();
    // One empty slot, not null: Apply then logs nothing, and BuildStyleCache skips the empty
    // entry.
    m_CustomStyles = StyleArray::New(1);
}

void GUISkin::OnEnable()
{
    Apply();
}

void GUISkin::Apply()
{
    if (m_CustomStyles.IsNull())
        Debug::Log(String::FromUtf8(kNoCustomStyles));
    BuildStyleCache();
}

Ref<Font> GUISkin::get_font()
{
    return m_Font;
}

void GUISkin::set_font(Ref<Font> font)
{
    m_Font = font;
    // Other skins hand their font over when MakeCurrent runs; the current one has to do it now.
    if (Object::AreEqual(Ref<Object>(get_current().Get()), Ref<Object>(this)))
        GUIStyle::SetDefaultFont(m_Font);
    Apply();
}

Ref<GUIStyle> GUISkin::GetStyleField(int32_t index)
{
    // INDEX is not checked; it must lie between 0 and 19.
    return this->*StyleFields()[size_t(index)].member;
}

void GUISkin::SetStyleField(int32_t index, Ref<GUIStyle> style)
{
    // A null style is allowed: the rebuild in Apply puts a new GUIStyle in its place. A style that
    // is set gets renamed by the same rebuild.
    this->*StyleFields()[size_t(index)].member = std::move(style);
    Apply();
}

Ref<StyleArray> GUISkin::get_customStyles()
{
    return m_CustomStyles;
}

void GUISkin::set_customStyles(Ref<StyleArray> styles)
{
    m_CustomStyles = std::move(styles);
    Apply();
}

Ref<GUISettings> GUISkin::get_settings()
{
    return m_Settings;
}

Ref<GUIStyle> GUISkin::get_error()
{
    calvex::EnsureInitialized<GUISkin>();
    if (s_Error.IsNull())
        s_Error = calvex::New<GUIStyle>();
    return s_Error;
}

void GUISkin::MakeCurrent()
{
    calvex::EnsureInitialized<GUISkin>();
    s_Current = Ref<GUISkin>(this);
    GUIStyle::SetDefaultFont(m_Font);
    // Runs last, so the callback already sees the new current skin and default font.
    if (!s_SkinChanged.IsEmpty())
        s_SkinChanged();
}

void GUISkin::CacheStyle(const Ref<String>& name, const Ref<GUIStyle>& style)
{
    // FoldedName dereferences its argument, so a null name is replaced first.
    const Ref<String> key = FoldedName(name.IsNull() ? String::FromUtf8("") : name);
    for (int32_t i = 0; i < m_CacheNames->get_Count(); ++i)
        if (View(m_CacheNames->Elements()[i]) == View(key))
        {
            // Same name again: the entry keeps its place and takes the new style. A custom
            // "Button" replaces the built-in at position 1 and the count stays 20.
            m_CacheStyles->Elements()[i] = style;
            return;
        }
    m_CacheNames->Add(key);
    m_CacheStyles->Add(style);
}

void GUISkin::BuildStyleCache()
{
    // Empty fields are filled before anything reads them, so the loop below and the getters find a
    // style in every field.
    for (const StyleField& field : StyleFields())
        if ((this->*field.member).IsNull())
            this->*field.member = calvex::New<GUIStyle>();
    // New lists rather than additions to the old ones, so that removed or renamed styles drop out.
    m_CacheNames = ArrayList::New();
    m_CacheStyles = ArrayList::New();
    for (const StyleField& field : StyleFields())
    {
        // The fixed name is written into the style itself; one style object set in two fields ends
        // up with the name of the later row.
        const Ref<String> name = String::FromUtf8(field.styleName);
        (this->*field.member)->set_name(name);
        CacheStyle(name, this->*field.member);
    }
    // Custom styles come after the built-in ones, which is what lets them win in CacheStyle.
    if (!m_CustomStyles.IsNull())
        for (int64_t i = 0; i < m_CustomStyles->Length(); ++i)
            if (const Ref<GUIStyle>& custom = (*m_CustomStyles)[i]; !custom.IsNull())
                CacheStyle(custom->get_name(), custom);
    // One error style serves all skins, and each rebuild sets its colour and stretching again.
    const Ref<GUIStyle> error = get_error();
    error->set_stretchHeight(true);
    error->get_normal()->set_textColor(Color{1.0f, 0.0f, 0.0f, 1.0f});
}

Ref<GUIStyle> GUISkin::FindStyle(Ref<String> name)
{
    if (!Object::Exists(Ref<Object>(this)))
    {
        Debug::LogError(String::FromUtf8(kDestroyedSkin));
        return nullptr;
    }
    // Covers a lookup that comes before OnEnable; the test precedes the one for a null name, so
    // even that call builds the cache.
    if (m_CacheNames.IsNull())
        BuildStyleCache();
    if (name.IsNull())
        return nullptr;
    const Ref<String> key = FoldedName(name);
    for (int32_t i = 0; i < m_CacheNames->get_Count(); ++i)
        if (View(m_CacheNames->Elements()[i]) == View(key))
            return Ref<GUIStyle>(static_cast<GUIStyle*>(m_CacheStyles->Elements()[i].Get()));
    return nullptr;
}

Ref<GUIStyle> GUISkin::GetStyle(Ref<String> name)
{
    if (Ref<GUIStyle> found = FindStyle(name); !found.IsNull())
        return found;
    // The event type goes into the message as a number, or as "none" when there is no current
    // event.
    const Ref<Event> current = Event::get_current();
    const std::string message =
        "Unable to find style '" + (name.IsNull() ? std::string() : name->ToUtf8()) + "' in skin '" +
        get_name()->ToUtf8() + "' during event type " +
        (current.IsNull() ? std::string("none") : std::to_string(current->get_type()));
    Debug::LogWarning(String::FromUtf8(message));
    // Callers get a style in every case and need no null test.
    return get_error();
}
} // namespace OrvelEngine
