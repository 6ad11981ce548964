/*
 * Wraps a native GUI style, so that scripts can read, change, measure with and draw it through
 * internal calls. The values live on the native side, reached through the managed object or
 * through m_Ptr; kept here are wrappers for states and offsets and a font reference. The Draw
 * overloads with state flags end in the one that packs Internal_DrawArguments, those with a
 * control ID in s_DrawControl. Cursor and selection drawing take their colours from the settings
 * of GUI's skin, while conversion from a name asks the current GUISkin. Init or InitCopy has to
 * run before the other calls.
 */
#include "Scripts/EngineAPI/GUI/GUIStyle.h"

#include "Runtime/Mono/GUIStyleRecord.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Core/Time.h"
#include "Scripts/EngineAPI/GUI/Event.h"
#include "Scripts/EngineAPI/GUI/GUI.h"
#include "Scripts/EngineAPI/GUI/GUISkin.h"
#include "Scripts/EngineAPI/GUI/GUIUtility.h"
#include "Scripts/EngineAPI/Math/ScriptString.h"

#include <cmath>

using calvex::MObject;
using calvex::Ref;
using ScriptText = calvex::String;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
// Each slot pairs a C++ signature with the managed one it is named by, and the two must be kept in
// step by hand, since the compiler can't compare them. Instance calls pass the managed object
// first, a System.IntPtr parameter becomes a plain pointer, and a by-reference struct becomes a
// pointer to it.
InternalCall<void(MObject*)> s_Init{"OrvelEngine.GUIStyle::Init()"};
InternalCall<void(MObject*, MObject*)> s_InitCopy{"OrvelEngine.GUIStyle::InitCopy(OrvelEngine.GUIStyle)"};
InternalCall<void(MObject*)> s_Cleanup{"OrvelEngine.GUIStyle::Cleanup()"};
InternalCall<void*(MObject*, int32_t)> s_GetStyleStatePtr{
    "OrvelEngine.GUIStyle::GetStyleStatePtr(System.Int32)"};
InternalCall<void(MObject*, int32_t, void*)> s_AssignStyleState{
    "OrvelEngine.GUIStyle::AssignStyleState(System.Int32,System.IntPtr)"};
InternalCall<void*(MObject*, int32_t)> s_GetRectOffsetPtr{
    "OrvelEngine.GUIStyle::GetRectOffsetPtr(System.Int32)"};
InternalCall<void(MObject*, int32_t, void*)> s_AssignRectOffset{
    "OrvelEngine.GUIStyle::AssignRectOffset(System.Int32,System.IntPtr)"};
InternalCall<MObject*(MObject*)> s_GetFont{"OrvelEngine.GUIStyle::GetFontInternal()"};
// Separate from s_GetFont for use while an object is being loaded; InternalOnAfterDeserialize is
// its caller.
InternalCall<MObject*(MObject*)> s_GetFontWhileLoading{
    "OrvelEngine.GUIStyle::GetFontInternalDuringLoadingThread()"};
InternalCall<void(MObject*, MObject*)> s_SetFont{"OrvelEngine.GUIStyle::SetFontInternal(OrvelEngine.Font)"};
InternalCall<void(MObject*)> s_SetDefaultFont{"OrvelEngine.GUIStyle::SetDefaultFont(OrvelEngine.Font)"};
InternalCall<ScriptText*(MObject*)> s_GetName{"OrvelEngine.GUIStyle::get_name()"};
InternalCall<void(MObject*, ScriptText*)> s_SetName{"OrvelEngine.GUIStyle::set_name(System.String)"};
InternalCall<int32_t(MObject*)> s_GetImagePosition{"OrvelEngine.GUIStyle::get_imagePosition()"};
InternalCall<void(MObject*, int32_t)> s_SetImagePosition{
    "OrvelEngine.GUIStyle::set_imagePosition(OrvelEngine.ImagePosition)"};
InternalCall<int32_t(MObject*)> s_GetAlignment{"OrvelEngine.GUIStyle::get_alignment()"};
InternalCall<void(MObject*, int32_t)> s_SetAlignment{
    "OrvelEngine.GUIStyle::set_alignment(OrvelEngine.TextAnchor)"};
InternalCall<bool(MObject*)> s_GetWordWrap{"OrvelEngine.GUIStyle::get_wordWrap()"};
InternalCall<void(MObject*, bool)> s_SetWordWrap{"OrvelEngine.GUIStyle::set_wordWrap(System.Boolean)"};
InternalCall<int32_t(MObject*)> s_GetClipping{"OrvelEngine.GUIStyle::get_clipping()"};
InternalCall<void(MObject*, int32_t)> s_SetClipping{
    "OrvelEngine.GUIStyle::set_clipping(OrvelEngine.TextClipping)"};
InternalCall<void(MObject*, Vector2*)> s_GetContentOffset{
    "OrvelEngine.GUIStyle::INTERNAL_get_contentOffset(OrvelEngine.Vector2&)"};
InternalCall<void(MObject*, Vector2*)> s_SetContentOffset{
    "OrvelEngine.GUIStyle::INTERNAL_set_contentOffset(OrvelEngine.Vector2&)"};
InternalCall<void(MObject*, Vector2*)> s_GetClipOffset{
    "OrvelEngine.GUIStyle::INTERNAL_get_Internal_clipOffset(OrvelEngine.Vector2&)"};
InternalCall<void(MObject*, Vector2*)> s_SetClipOffset{
    "OrvelEngine.GUIStyle::INTERNAL_set_Internal_clipOffset(OrvelEngine.Vector2&)"};
InternalCall<float(MObject*)> s_GetFixedWidth{"OrvelEngine.GUIStyle::get_fixedWidth()"};
InternalCall<void(MObject*, float)> s_SetFixedWidth{"OrvelEngine.GUIStyle::set_fixedWidth(System.Single)"};
InternalCall<float(MObject*)> s_GetFixedHeight{"OrvelEngine.GUIStyle::get_fixedHeight()"};
InternalCall<void(MObject*, float)> s_SetFixedHeight{"OrvelEngine.GUIStyle::set_fixedHeight(System.Single)"};
InternalCall<bool(MObject*)> s_GetStretchWidth{"OrvelEngine.GUIStyle::get_stretchWidth()"};
InternalCall<void(MObject*, bool)> s_SetStretchWidth{
    "OrvelEngine.GUIStyle::set_stretchWidth(System.Boolean)"};
InternalCall<bool(MObject*)> s_GetStretchHeight{"OrvelEngine.GUIStyle::get_stretchHeight()"};
InternalCall<void(MObject*, bool)> s_SetStretchHeight{
    "OrvelEngine.GUIStyle::set_stretchHeight(System.Boolean)"};
InternalCall<int32_t(MObject*)> s_GetFontSize{"OrvelEngine.GUIStyle::get_fontSize()"};
InternalCall<void(MObject*, int32_t)> s_SetFontSize{"OrvelEngine.GUIStyle::set_fontSize(System.Int32)"};
InternalCall<int32_t(MObject*)> s_GetFontStyle{"OrvelEngine.GUIStyle::get_fontStyle()"};
InternalCall<void(MObject*, int32_t)> s_SetFontStyle{
    "OrvelEngine.GUIStyle::set_fontStyle(OrvelEngine.FontStyle)"};
InternalCall<bool(MObject*)> s_GetRichText{"OrvelEngine.GUIStyle::get_richText()"};
InternalCall<void(MObject*, bool)> s_SetRichText{"OrvelEngine.GUIStyle::set_richText(System.Boolean)"};
// Many calls from here on are static on the managed side and take the native style as their first
// argument, so they are given m_Ptr instead of this.
InternalCall<float(void*)> s_GetLineHeight{"OrvelEngine.GUIStyle::Internal_GetLineHeight(System.IntPtr)"};
// No style argument: the target pointer travels inside the arguments struct.
InternalCall<void(MObject*, Internal_DrawArguments*)> s_Draw{
    "OrvelEngine.GUIStyle::Internal_Draw(OrvelEngine.GUIContent,OrvelEngine.Internal_DrawArguments&)"};
// The adjacent literals join into one signature; a comma lost at a seam would change the name.
InternalCall<void(void*, Rect*, MObject*, int32_t, bool)> s_DrawControl{
    "OrvelEngine.GUIStyle::INTERNAL_CALL_Internal_Draw2(System.IntPtr,OrvelEngine.Rect&,OrvelEngine."
    "GUIContent,"
    "System.Int32,System.Boolean)"};
InternalCall<void(void*, Rect*, MObject*, int32_t, bool)> s_DrawPrefixLabel{
    "OrvelEngine.GUIStyle::INTERNAL_CALL_Internal_DrawPrefixLabel(System.IntPtr,OrvelEngine.Rect&,"
    "OrvelEngine.GUIContent,System.Int32,System.Boolean)"};
InternalCall<void(void*, Rect*, MObject*, int32_t, Vector2*)> s_GetCursorPixelPosition{
    "OrvelEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorPixelPosition(System.IntPtr,OrvelEngine.Rect&,"
    "OrvelEngine.GUIContent,System.Int32,OrvelEngine.Vector2&)"};
InternalCall<int32_t(void*, Rect*, MObject*, Vector2*)> s_GetCursorStringIndex{
    "OrvelEngine.GUIStyle::INTERNAL_CALL_Internal_GetCursorStringIndex(System.IntPtr,OrvelEngine.Rect&,"
    "OrvelEngine.GUIContent,OrvelEngine.Vector2&)"};
InternalCall<int32_t(void*, ScriptText*, float)> s_GetCharactersFitting{
    "OrvelEngine.GUIStyle::Internal_GetNumCharactersThatFitWithinWidth(System.IntPtr,System.String,System."
    "Single)"};
InternalCall<void(void*, MObject*, Vector2*)> s_CalcSize{
    "OrvelEngine.GUIStyle::Internal_CalcSize(System.IntPtr,OrvelEngine.GUIContent,OrvelEngine.Vector2&)"};
InternalCall<void(void*, MObject*, Vector2*, Vector2*)> s_CalcSizeWithConstraints{
    "OrvelEngine.GUIStyle::INTERNAL_CALL_Internal_CalcSizeWithConstraints(System.IntPtr,OrvelEngine."
    "GUIContent,"
    "OrvelEngine.Vector2&,OrvelEngine.Vector2&)"};
InternalCall<float(void*, MObject*, float)> s_CalcHeight{
    "OrvelEngine.GUIStyle::Internal_CalcHeight(System.IntPtr,OrvelEngine.GUIContent,System.Single)"};
InternalCall<void(void*, MObject*, float*, float*)> s_CalcMinMaxWidth{
    "OrvelEngine.GUIStyle::Internal_CalcMinMaxWidth(System.IntPtr,OrvelEngine.GUIContent,System.Single&,"
    "System.Single&)"};

InternalCall<void(void*, Rect*, MObject*, int32_t, Color*)> s_DrawCursor{
    "OrvelEngine.GUIStyle::INTERNAL_CALL_Internal_DrawCursor(System.IntPtr,OrvelEngine.Rect&,OrvelEngine."
    "GUIContent,System.Int32,OrvelEngine.Color&)"};
InternalCall<void(MObject*, Internal_DrawWithTextSelectionArguments*)> s_DrawWithTextSelection{
    "OrvelEngine.GUIStyle::Internal_DrawWithTextSelection(OrvelEngine.GUIContent,OrvelEngine.Internal_"
    "DrawWithTextSelectionArguments&)"};
// CursorColor subtracts it from the real time, which sets where in the blink the cursor stands.
InternalCall<float()> s_GetCursorFlashOffset{"OrvelEngine.GUIStyle::Internal_GetCursorFlashOffset()"};
constexpr const char* kNoCurrentSkin = "There is no current GUISkin to find a style in.";
constexpr int32_t kRepaintEvent = 7;
constexpr const char* kStyleFormat = "GUIStyle \"{0}\"";
// Native offset indices; the managed fields run border, padding, margin, overflow.
constexpr int32_t kBorderIndex = 0;
constexpr int32_t kMarginIndex = 1;
constexpr int32_t kPaddingIndex = 2;
constexpr int32_t kOverflowIndex = 3;

// Null and objects of another class both give null, so the cast is reached only by a real T.
template <class T> Ref<T> As(MObject* object)
{
    Ref<MObject> held(object);
    if (held.IsNull() || !calvex::IsInstanceOf(held.Get(), calvex::ClassOf<T>()))
        return nullptr;
    return Ref<T>(static_cast<T*>(held.Get()));
}
} // namespace

void GUIStyle::Reflect(calvex::ClassBuilder<GUIStyle>& r)
{
    using Fresh = void (GUIStyle::*)();
    using Copy = void (GUIStyle::*)(Ref<GUIStyle>);
    constexpr uint16_t kCache = calvex::FA::Private;
    r.Native(&GUIStyle::m_Ptr);
    r.StaticCtor(&GUIStyle::StaticInit);
    r.Finalizer(&GUIStyle::Finalize);
    // Ctor is overloaded, so its address needs the cast to say which one is meant; both go in
    // under the name ".ctor" and differ by parameters.
    r.Method(".ctor", static_cast<Fresh>(&GUIStyle::Ctor));
    r.Method(".ctor", static_cast<Copy>(&GUIStyle::Ctor));
    r.Field("m_Normal", &GUIStyle::m_Normal, kCache);
    r.Field("m_Hover", &GUIStyle::m_Hover, kCache);
    r.Field("m_Active", &GUIStyle::m_Active, kCache);
    r.Field("m_Focused", &GUIStyle::m_Focused, kCache);
    r.Field("m_OnNormal", &GUIStyle::m_OnNormal, kCache);
    r.Field("m_OnHover", &GUIStyle::m_OnHover, kCache);
    r.Field("m_OnActive", &GUIStyle::m_OnActive, kCache);
    r.Field("m_OnFocused", &GUIStyle::m_OnFocused, kCache);
    r.Field("m_Border", &GUIStyle::m_Border, kCache);
    r.Field("m_Padding", &GUIStyle::m_Padding, kCache);
    r.Field("m_Margin", &GUIStyle::m_Margin, kCache);
    r.Field("m_Overflow", &GUIStyle::m_Overflow, kCache);
    r.Field("m_FontInternal", &GUIStyle::m_FontInternal, kCache);
    r.Method("InternalOnAfterDeserialize", &GUIStyle::InternalOnAfterDeserialize);
    r.Method("get_none", &GUIStyle::get_none, Public | Static);
    r.Property("normal", &GUIStyle::get_normal, &GUIStyle::set_normal);
    r.Property("hover", &GUIStyle::get_hover, &GUIStyle::set_hover);
    r.Property("active", &GUIStyle::get_active, &GUIStyle::set_active);
    r.Property("focused", &GUIStyle::get_focused, &GUIStyle::set_focused);
    r.Property("onNormal", &GUIStyle::get_onNormal, &GUIStyle::set_onNormal);
    r.Property("onHover", &GUIStyle::get_onHover, &GUIStyle::set_onHover);
    r.Property("onActive", &GUIStyle::get_onActive, &GUIStyle::set_onActive);
    r.Property("onFocused", &GUIStyle::get_onFocused, &GUIStyle::set_onFocused);
    r.Property("border", &GUIStyle::get_border, &GUIStyle::set_border);
    r.Property("margin", &GUIStyle::get_margin, &GUIStyle::set_margin);
    r.Property("padding", &GUIStyle::get_padding, &GUIStyle::set_padding);
    r.Property("overflow", &GUIStyle::get_overflow, &GUIStyle::set_overflow);
    r.Property("font", &GUIStyle::get_font, &GUIStyle::set_font);
    r.Method("SetDefaultFont", &GUIStyle::SetDefaultFont, Public | Static);
    r.Property("name", &GUIStyle::get_name, &GUIStyle::set_name);
    r.Property("imagePosition", &GUIStyle::get_imagePosition, &GUIStyle::set_imagePosition);
    r.Property("alignment", &GUIStyle::get_alignment, &GUIStyle::set_alignment);
    r.Property("wordWrap", &GUIStyle::get_wordWrap, &GUIStyle::set_wordWrap);
    r.Property("clipping", &GUIStyle::get_clipping, &GUIStyle::set_clipping);
    r.Property("contentOffset", &GUIStyle::get_contentOffset, &GUIStyle::set_contentOffset);
    r.Property("clipOffset", &GUIStyle::get_clipOffset, &GUIStyle::set_clipOffset);
    r.Property("fixedWidth", &GUIStyle::get_fixedWidth, &GUIStyle::set_fixedWidth);
    r.Property("fixedHeight", &GUIStyle::get_fixedHeight, &GUIStyle::set_fixedHeight);
    r.Property("stretchWidth", &GUIStyle::get_stretchWidth, &GUIStyle::set_stretchWidth);
    r.Property("stretchHeight", &GUIStyle::get_stretchHeight, &GUIStyle::set_stretchHeight);
    r.Property("fontSize", &GUIStyle::get_fontSize, &GUIStyle::set_fontSize);
    r.Property("fontStyle", &GUIStyle::get_fontStyle, &GUIStyle::set_fontStyle);
    r.Property("richText", &GUIStyle::get_richText, &GUIStyle::set_richText);
    r.Property("lineHeight", &GUIStyle::get_lineHeight);
    r.Property("heightDependsOnWidth", &GUIStyle::get_heightDependsOnWidth);
    r.Method("CalcScreenSize", &GUIStyle::CalcScreenSize);
    using DrawNone = void (GUIStyle::*)(Rect, bool, bool, bool, bool);
    using DrawText = void (GUIStyle::*)(Rect, Ref<ScriptText>, bool, bool, bool, bool);
    using DrawImage = void (GUIStyle::*)(Rect, Ref<Texture>, bool, bool, bool, bool);
    using DrawContent = void (GUIStyle::*)(Rect, Ref<GUIContent>, bool, bool, bool, bool);
    using DrawControl = void (GUIStyle::*)(Rect, Ref<GUIContent>, int32_t);
    using DrawControlOn = void (GUIStyle::*)(Rect, Ref<GUIContent>, int32_t, bool);
    // Six overloads share the name "Draw"; each cast picks one by its parameter list, and an
    // overload added to the class needs a line here to be registered.
    r.Method("Draw", static_cast<DrawNone>(&GUIStyle::Draw));
    r.Method("Draw", static_cast<DrawText>(&GUIStyle::Draw));
    r.Method("Draw", static_cast<DrawImage>(&GUIStyle::Draw));
    r.Method("Draw", static_cast<DrawContent>(&GUIStyle::Draw));
    r.Method("Draw", static_cast<DrawControl>(&GUIStyle::Draw));
    r.Method("Draw", static_cast<DrawControlOn>(&GUIStyle::Draw));
    using DrawSelection = void (GUIStyle::*)(Rect, Ref<GUIContent>, int32_t, int32_t, int32_t);
    using DrawSelectionAs = void (GUIStyle::*)(Rect, Ref<GUIContent>, int32_t, int32_t, int32_t, bool);
    r.Method("DrawCursor", &GUIStyle::DrawCursor);
    r.Method("DrawWithTextSelection", static_cast<DrawSelection>(&GUIStyle::DrawWithTextSelection));
    r.Method("DrawWithTextSelection", static_cast<DrawSelectionAs>(&GUIStyle::DrawWithTextSelection));
    // op_Implicit is the name .NET gives implicit conversions, here from a string to a style.
    r.Method("op_Implicit", &GUIStyle::op_Implicit, Public | Static);
    r.Method("Internal_DrawPrefixLabel", &GUIStyle::Internal_DrawPrefixLabel, Public | Static);
    r.Method("GetCursorPixelPosition", &GUIStyle::GetCursorPixelPosition);
    r.Method("GetCursorStringIndex", &GUIStyle::GetCursorStringIndex);
    r.Method("GetNumCharactersThatFitWithinWidth", &GUIStyle::GetNumCharactersThatFitWithinWidth);
    r.Method("CalcSize", &GUIStyle::CalcSize);
    r.Method("CalcSizeWithConstraints", &GUIStyle::CalcSizeWithConstraints);
    r.Method("CalcHeight", &GUIStyle::CalcHeight);
    r.Method("CalcMinMaxWidth", &GUIStyle::CalcMinMaxWidth);
    r.Method("ToString", &GUIStyle::ToString);
}

// Keyboard focus is shown unless something turns the flag off; the shared empty style is dropped
// and made again by get_none.
void GUIStyle::StaticInit()
{
    showKeyboardFocus = true;
    s_None = nullptr;
}

void GUIStyle::Ctor()
{
    Init();
}

void GUIStyle::Ctor(Ref<GUIStyle> other)
{
    InitCopy(other);
}

// Runs when the managed object is finalized; m_Ptr is not to be used after it.
void GUIStyle::Finalize()
{
    Cleanup();
}

void GUIStyle::Init()
{
    s_Init(this);
}

void GUIStyle::InitCopy(Ref<GUIStyle> other)
{
    s_InitCopy(this, other.Get());
}

void GUIStyle::Cleanup()
{
    s_Cleanup(this);
}

// Fills the font and the states at once, with the calls meant for loading, and replaces wrappers
// cached before. Offsets are left to GetOffset on first use.
void GUIStyle::InternalOnAfterDeserialize()
{
    m_FontInternal = As<Font>(s_GetFontWhileLoading(this));
    for (int32_t index = 0; index < ::GUIStyle::kStateCount; ++index)
        CachedState(index) = GUIStyleState::FromStyleWhileLoading(
            Ref<MObject>(this), static_cast<::GUIStyleState*>(s_GetStyleStatePtr(this, index)));
}

// One shared object: a change made through it shows wherever none is used.
Ref<GUIStyle> GUIStyle::get_none()
{
    if (s_None.IsNull())
        s_None = calvex::New<GUIStyle>();
    return s_None;
}

// INDEX is the native state number, since GetState passes it on unchanged, so the order of the
// fields here has to match the native one. It must lie from 0 up to, not including, kStateCount;
// nothing checks it. ::GUIStyle is the global native type, not this class.
Ref<GUIStyleState>& GUIStyle::CachedState(int32_t index)
{
    Ref<GUIStyleState>* const cache[::GUIStyle::kStateCount] = {
        &m_Normal, &m_Hover, &m_Active, &m_Focused, &m_OnNormal, &m_OnHover, &m_OnActive, &m_OnFocused};
    return *cache[index];
}

Ref<GUIStyleState> GUIStyle::GetState(int32_t index)
{
    Ref<GUIStyleState>& cached = CachedState(index);
    // The wrapper is kept in the field, so later calls return the same object without asking the
    // native side.
    if (cached.IsNull())
        cached = GUIStyleState::FromStyle(Ref<MObject>(this),
                                          static_cast<::GUIStyleState*>(s_GetStyleStatePtr(this, index)));
    return cached;
}

// The native call gets the index and the state's pointer. The cached wrapper is not touched, so
// GetState goes on returning this style's wrapper and not STATE. A null state raises before its
// pointer is read.
void GUIStyle::SetState(int32_t index, Ref<GUIStyleState> state)
{
    if (state.IsNull())
        calvex::RaiseNullReference();
    s_AssignStyleState(this, index, state->m_Ptr);
}

// CACHED is a reference to the style's field, so the wrapper made here is stored there. INDEX
// counts only while the field is empty; afterwards the stored wrapper is returned whatever the
// index.
Ref<RectOffset> GUIStyle::GetOffset(Ref<RectOffset>& cached, int32_t index)
{
    if (cached.IsNull())
        cached = calvex::New<RectOffset>(Ref<MObject>(this),
                                         static_cast<::RectOffset*>(s_GetRectOffsetPtr(this, index)));
    return cached;
}

// As in SetState, the getter returns the style's own wrapper afterwards, not the object passed in.
void GUIStyle::SetOffset(int32_t index, Ref<RectOffset> offset)
{
    if (offset.IsNull())
        calvex::RaiseNullReference();
    s_AssignRectOffset(this, index, offset->m_Ptr);
}

Ref<RectOffset> GUIStyle::get_border()
{
    return GetOffset(m_Border, kBorderIndex);
}
void GUIStyle::set_border(Ref<RectOffset> offset)
{
    SetOffset(kBorderIndex, offset);
}
Ref<RectOffset> GUIStyle::get_margin()
{
    // Field and index must name the same offset: m_Margin goes with 1, although the field stands
    // third. With 2 the wrapper would give the padding.
    return GetOffset(m_Margin, kMarginIndex);
}
void GUIStyle::set_margin(Ref<RectOffset> offset)
{
    SetOffset(kMarginIndex, offset);
}
Ref<RectOffset> GUIStyle::get_padding()
{
    return GetOffset(m_Padding, kPaddingIndex);
}
void GUIStyle::set_padding(Ref<RectOffset> offset)
{
    SetOffset(kPaddingIndex, offset);
}
Ref<RectOffset> GUIStyle::get_overflow()
{
    return GetOffset(m_Overflow, kOverflowIndex);
}
void GUIStyle::set_overflow(Ref<RectOffset> offset)
{
    SetOffset(kOverflowIndex, offset);
}

// Asks the native side on each call and does not use m_FontInternal; no font, or an object that is
// not a Font, gives null.
Ref<Font> GUIStyle::get_font()
{
    return As<Font>(s_GetFont(this));
}
void GUIStyle::set_font(Ref<Font> font)
{
    s_SetFont(this, font.Get());
    // The managed reference keeps the font referenced from this object while the native side uses
    // it.
    m_FontInternal = font;
}
// Not tied to one style: GUISkin calls it when a skin becomes current and when the current skin's
// font changes.
void GUIStyle::SetDefaultFont(Ref<Font> font)
{
    s_SetDefaultFont(font.Get());
}

Ref<ScriptText> GUIStyle::get_name()
{
    return Ref<ScriptText>(s_GetName(this));
}
// A skin's cache holds the name as it was when built, so a custom style renamed here is found
// under the old name until the skin's next Apply.
void GUIStyle::set_name(Ref<ScriptText> name)
{
    s_SetName(this, name.Get());
}
// The native side passes plain integers, so the enum's values have to match its numbering; the
// same holds for alignment, clipping and font style.
ImagePosition GUIStyle::get_imagePosition()
{
    return static_cast<ImagePosition>(s_GetImagePosition(this));
}
void GUIStyle::set_imagePosition(ImagePosition value)
{
    s_SetImagePosition(this, static_cast<int32_t>(value));
}
TextAnchor GUIStyle::get_alignment()
{
    return static_cast<TextAnchor>(s_GetAlignment(this));
}
void GUIStyle::set_alignment(TextAnchor value)
{
    s_SetAlignment(this, static_cast<int32_t>(value));
}
bool GUIStyle::get_wordWrap()
{
    return s_GetWordWrap(this);
}
void GUIStyle::set_wordWrap(bool value)
{
    s_SetWordWrap(this, value);
}
TextClipping GUIStyle::get_clipping()
{
    return static_cast<TextClipping>(s_GetClipping(this));
}
void GUIStyle::set_clipping(TextClipping value)
{
    s_SetClipping(this, static_cast<int32_t>(value));
}
Vector2 GUIStyle::get_contentOffset()
{
    // The result comes back through a pointer; the start value makes it zero should the call write
    // nothing.
    Vector2 value{0.0f, 0.0f};
    s_GetContentOffset(this, &value);
    return value;
}
void GUIStyle::set_contentOffset(Vector2 value)
{
    // VALUE is this function's own copy, so the pointer is good only during the call.
    s_SetContentOffset(this, &value);
}
Vector2 GUIStyle::get_clipOffset()
{
    Vector2 value{0.0f, 0.0f};
    s_GetClipOffset(this, &value);
    return value;
}
void GUIStyle::set_clipOffset(Vector2 value)
{
    s_SetClipOffset(this, &value);
}
// 0 means no fixed width: CalcScreenSize then works from the contents and the padding.
float GUIStyle::get_fixedWidth()
{
    return s_GetFixedWidth(this);
}
void GUIStyle::set_fixedWidth(float value)
{
    s_SetFixedWidth(this, value);
}
// 0 again means unset, which get_heightDependsOnWidth tests as well.
float GUIStyle::get_fixedHeight()
{
    return s_GetFixedHeight(this);
}
void GUIStyle::set_fixedHeight(float value)
{
    s_SetFixedHeight(this, value);
}
bool GUIStyle::get_stretchWidth()
{
    return s_GetStretchWidth(this);
}
void GUIStyle::set_stretchWidth(bool value)
{
    s_SetStretchWidth(this, value);
}
bool GUIStyle::get_stretchHeight()
{
    return s_GetStretchHeight(this);
}
void GUIStyle::set_stretchHeight(bool value)
{
    s_SetStretchHeight(this, value);
}
int32_t GUIStyle::get_fontSize()
{
    return s_GetFontSize(this);
}
void GUIStyle::set_fontSize(int32_t value)
{
    s_SetFontSize(this, value);
}
FontStyle GUIStyle::get_fontStyle()
{
    return static_cast<FontStyle>(s_GetFontStyle(this));
}
void GUIStyle::set_fontStyle(FontStyle value)
{
    s_SetFontStyle(this, static_cast<int32_t>(value));
}
bool GUIStyle::get_richText()
{
    return s_GetRichText(this);
}
void GUIStyle::set_richText(bool value)
{
    s_SetRichText(this, value);
}

// A native height of 12.5 gives 12, and 13.5 gives 14.
float GUIStyle::get_lineHeight()
{
    // nearbyint rounds ties to even under the default rounding mode.
    return std::nearbyint(s_GetLineHeight(m_Ptr));
}

// Draws the style alone, by handing GUIContent's none to the content overload.
void GUIStyle::Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus)
{
    Draw(position, GUIContent::get_none(), isHover, isActive, on, hasKeyboardFocus);
}

void GUIStyle::Draw(Rect position, Ref<ScriptText> text, bool isHover, bool isActive, bool on,
                    bool hasKeyboardFocus)
{
    Draw(position, GUIContent::TempText(text), isHover, isActive, on, hasKeyboardFocus);
}

void GUIStyle::Draw(Rect position, Ref<Texture> image, bool isHover, bool isActive, bool on,
                    bool hasKeyboardFocus)
{
    Draw(position, GUIContent::TempImage(image), isHover, isActive, on, hasKeyboardFocus);
}

void GUIStyle::Draw(Rect position, Ref<GUIContent> content, bool isHover, bool isActive, bool on,
                    bool hasKeyboardFocus)
{
    // Value-initialised, so a field not set below is zero. The struct lives only for the call.
    Internal_DrawArguments arguments{};
    arguments.target = m_Ptr;
    arguments.position = position;
    arguments.isHover = isHover ? 1 : 0;
    arguments.isActive = isActive ? 1 : 0;
    arguments.on = on ? 1 : 0;
    arguments.hasKeyboardFocus = hasKeyboardFocus ? 1 : 0;
    s_Draw(content.Get(), &arguments);
}

// Control form: the caller gives an ID instead of hover, active and focus flags, and this overload
// draws with ON false.
void GUIStyle::Draw(Rect position, Ref<GUIContent> content, int32_t controlID)
{
    Draw(position, content, controlID, false);
}

void GUIStyle::Draw(Rect position, Ref<GUIContent> content, int32_t controlID, bool on)
{
    // A null content is logged and nothing is drawn; a caller that wants the bare style passes
    // GUIContent::get_none.
    if (content.IsNull())
    {
        Debug::LogError(calvex::NewString(
            std::string_view("GUIStyle.Draw needs a content; GUIContent.none draws none.")));
        return;
    }
    s_DrawControl(m_Ptr, &position, content.Get(), controlID, on);
}

// Static, with the style given as a native pointer, so a caller holding only that can draw; the
// pointer has to stay valid for the call.
void GUIStyle::Internal_DrawPrefixLabel(::GUIStyle* style, Rect position, Ref<GUIContent> content,
                                        int32_t controlID, bool on)
{
    s_DrawPrefixLabel(style, &position, content.Get(), controlID, on);
}

// Turns a position in the string into a point; GetCursorStringIndex goes the other way, from a
// point to an index, and the two match only for the same rectangle and content.
Vector2 GUIStyle::GetCursorPixelPosition(Rect position, Ref<GUIContent> content, int32_t cursorStringIndex)
{
    Vector2 point{0.0f, 0.0f};
    s_GetCursorPixelPosition(m_Ptr, &position, content.Get(), cursorStringIndex, &point);
    return point;
}

int32_t GUIStyle::GetCursorStringIndex(Rect position, Ref<GUIContent> content, Vector2 cursorPixelPosition)
{
    return s_GetCursorStringIndex(m_Ptr, &position, content.Get(), &cursorPixelPosition);
}

int32_t GUIStyle::GetNumCharactersThatFitWithinWidth(Ref<ScriptText> text, float width)
{
    return s_GetCharactersFitting(m_Ptr, text.Get(), width);
}

Vector2 GUIStyle::CalcSize(Ref<GUIContent> content)
{
    Vector2 size{0.0f, 0.0f};
    s_CalcSize(m_Ptr, content.Get(), &size);
    return size;
}

Vector2 GUIStyle::CalcSizeWithConstraints(Ref<GUIContent> content, Vector2 constraints)
{
    Vector2 size{0.0f, 0.0f};
    // Both vector pointers have the same type, so a swap would compile: the constraint goes first,
    // the result second.
    s_CalcSizeWithConstraints(m_Ptr, content.Get(), &constraints, &size);
    return size;
}

// Needs a width because wrapped text grows taller as it gets narrower; get_heightDependsOnWidth
// tells when the answer varies with it.
float GUIStyle::CalcHeight(Ref<GUIContent> content, float width)
{
    return s_CalcHeight(m_Ptr, content.Get(), width);
}

// Both results are written straight into the caller's variables; they are not set to zero here
// first.
void GUIStyle::CalcMinMaxWidth(Ref<GUIContent> content, float& minWidth, float& maxWidth)
{
    s_CalcMinMaxWidth(m_Ptr, content.Get(), &minWidth, &maxWidth);
}

// Each axis is settled alone: a fixed size that isn't 0 is taken as it is, without padding or
// rounding; otherwise the padding is added and the sum rounded up. Contents 40.2 wide with 4
// points of padding on each side give 48.2, so 49; a fixed width of 60 gives 60.
Vector2 GUIStyle::CalcScreenSize(Vector2 contentSize)
{
    const Ref<RectOffset> padding = get_padding();
    const float fixedWidth = get_fixedWidth();
    const float fixedHeight = get_fixedHeight();
    const float width =
        fixedWidth != 0.0f
            ? fixedWidth
            : std::ceil(contentSize.x + float(padding->get_left()) + float(padding->get_right()));
    const float height =
        fixedHeight != 0.0f
            ? fixedHeight
            : std::ceil(contentSize.y + float(padding->get_top()) + float(padding->get_bottom()));
    return Vector2{width, height};
}

// Width matters to the height only if the height is not fixed, the text may wrap and text is shown
// at all, so a style that shows only its image says false even with wordWrap on.
bool GUIStyle::get_heightDependsOnWidth()
{
    return get_fixedHeight() == 0.0f && get_wordWrap() && get_imagePosition() != ImagePosition::ImageOnly;
}

Ref<ScriptText> GUIStyle::ToString()
{
    // The name replaces {0}, so a style named button prints as GUIStyle "button".
    return ScriptString::Format(kStyleFormat, {get_name()});
}
// Blinks by time: the cursor has its colour in the first half of each period and is fully
// transparent in the second. The skin and its settings have to exist, as neither is tested for
// null.
Color GUIStyle::CursorColor()
{
    const Ref<GUISettings> settings = GUI::get_skin()->get_settings();
    const float speed = settings->get_cursorFlashSpeed();
    // 0 means a steady cursor and must leave before the division: fmod by 0 gives NaN, which fails
    // the test below and would hide the cursor.
    if (speed == 0.0f)
        return settings->get_cursorColor();
    // The speed acts as the length of one blink. With 0.8 and 1.8 seconds gone, the rest is 0.2
    // and the phase 0.25, so the cursor shows; at 2.1 seconds the rest is 0.5, the phase 0.625,
    // and it is hidden.
    const float phase = std::fmod(Time::get_realtimeSinceStartup() - s_GetCursorFlashOffset(), speed) / speed;
    return phase < 0.5f ? settings->get_cursorColor() : Color{0.0f, 0.0f, 0.0f, 0.0f};
}

void GUIStyle::DrawCursor(Rect position, Ref<GUIContent> content, int32_t, int32_t character)
{
    const Ref<Event> current = Event::get_current();
    // Cursors are drawn in the repaint event alone; without a current event there is nothing to
    // do.
    if (current.IsNull() || current->get_type() != kRepaintEvent)
        return;
    // In the hidden half of the blink this is transparent, and the native call is made all the
    // same.
    Color color = CursorColor();
    s_DrawCursor(m_Ptr, &position, content.Get(), character, &color);
}

// Draws the range as an ordinary selection, not as a composition.
void GUIStyle::DrawWithTextSelection(Rect position, Ref<GUIContent> content, int32_t controlID, int32_t first,
                                     int32_t last)
{
    DrawWithTextSelection(position, content, controlID, first, last, false);
}

// Works out hover, active and focus from the GUI's shared state instead of taking them as
// arguments. Unlike DrawCursor it does not test the event type, so choosing the right event is up
// to the caller.
void GUIStyle::DrawWithTextSelection(Rect position, Ref<GUIContent> content, int32_t controlID, int32_t first,
                                     int32_t last, bool drawSelectionAsComposition)
{
    const Color cursorColor = CursorColor();
    Internal_DrawWithTextSelectionArguments arguments{};
    arguments.target = m_Ptr;
    arguments.position = position;
    // The ends go on as given, with no ordering or range test here.
    arguments.firstPos = first;
    arguments.lastPos = last;
    arguments.cursorColor = cursorColor;
    arguments.selectionColor = GUI::get_skin()->get_settings()->get_selectionColor();
    const Ref<Event> current = Event::get_current();
    // The hover test needs the mouse position of the current event, so a missing event raises here
    // instead of being passed over as in DrawCursor.
    if (current.IsNull())
        calvex::RaiseNullReference();
    arguments.isHover = position.Contains(current->get_mousePosition()) ? 1 : 0;
    arguments.isActive = controlID == GUIUtility::get_hotControl() ? 1 : 0;
    arguments.on = 0;
    // The conditional binds last, so both tests apply: the control has the keyboard and focus
    // display is on.
    arguments.hasKeyboardFocus = controlID == GUIUtility::get_keyboardControl() && showKeyboardFocus ? 1 : 0;
    arguments.drawSelectionAsComposition = drawSelectionAsComposition ? 1 : 0;
    s_DrawWithTextSelection(content.Get(), &arguments);
}

// Lets a style be given by name. The result is not null in either failure: without a current skin
// an error is logged and the shared error style returned, and an unknown name gets the same style
// with a warning from GetStyle.
Ref<GUIStyle> GUIStyle::op_Implicit(Ref<ScriptText> name)
{
    const Ref<GUISkin> current = GUISkin::get_current();
    if (!Object::Exists(Ref<Object>(current.Get())))
    {
        Debug::LogError(ScriptText::FromUtf8(kNoCurrentSkin));
        return GUISkin::get_error();
    }
    return current->GetStyle(name);
}
} // namespace OrvelEngine
