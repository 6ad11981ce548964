#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/GUIScriptRecords.h"
#include "Scripts/EngineAPI/GUI/GUIContent.h"
#include "Scripts/EngineAPI/GUI/GUIStyleState.h"
#include "Scripts/EngineAPI/Text/Font.h"
#include "Scripts/EngineAPI/Text/TextGenerator.h"

// How a GUI control looks and measures, as scripts see it: a handle over a native style record (made by
// the constructors, freed by the finaliser) with cached wrappers of its eight states and four offsets,
// which point into the record and keep the style alive. Every property reads or writes the record; calls
// on a style without a record raise NullReferenceException "GetRef". The GUI module finds the class by
// name, and the field loader calls InternalOnAfterDeserialize by name after it filled a record.
// Main thread only, apart from InternalOnAfterDeserialize.
namespace OrvelEngine
{
enum class ImagePosition : int32_t
{
    ImageLeft = 0,
    ImageAbove = 1,
    ImageOnly = 2,
    TextOnly = 3,
};

enum class TextClipping : int32_t
{
    Overflow = 0,
    Clip = 1,
};

class GUIStyle : public NativeRecordWrapper<::GUIStyle>
{
public:
    using Super = calvex::MObject;
    explicit GUIStyle(calvex::NoInit tag) noexcept : NativeRecordWrapper(tag) {}
    static void Reflect(calvex::ClassBuilder<GUIStyle>& r);

    // A new record: empty name, black text, no backgrounds, offsets 0, rich text and stretch width on.
    void Ctor();
    // A copy of every field of the other's record; a null other raises "GetRef".
    void Ctor(calvex::Ref<GUIStyle> other);
    void Finalize();

    // The font from the loading-thread lookup and the eight state wrappers made again over the record.
    void InternalOnAfterDeserialize();

    // The shared empty style, made on first use.
    static calvex::Ref<GUIStyle> get_none();

    // Index 0 normal, 1 hover, 2 active, 3 focused, 4-7 their "on" forms. Setters copy the given
    // state into the record; a null state raises "GetRef".
    calvex::Ref<GUIStyleState> GetState(int32_t index);
    void SetState(int32_t index, calvex::Ref<GUIStyleState> state);
    calvex::Ref<GUIStyleState> get_normal() { return GetState(0); }
    void set_normal(calvex::Ref<GUIStyleState> state) { SetState(0, state); }
    calvex::Ref<GUIStyleState> get_hover() { return GetState(1); }
    void set_hover(calvex::Ref<GUIStyleState> state) { SetState(1, state); }
    calvex::Ref<GUIStyleState> get_active() { return GetState(2); }
    void set_active(calvex::Ref<GUIStyleState> state) { SetState(2, state); }
    calvex::Ref<GUIStyleState> get_focused() { return GetState(3); }
    void set_focused(calvex::Ref<GUIStyleState> state) { SetState(3, state); }
    calvex::Ref<GUIStyleState> get_onNormal() { return GetState(4); }
    void set_onNormal(calvex::Ref<GUIStyleState> state) { SetState(4, state); }
    calvex::Ref<GUIStyleState> get_onHover() { return GetState(5); }
    void set_onHover(calvex::Ref<GUIStyleState> state) { SetState(5, state); }
    calvex::Ref<GUIStyleState> get_onActive() { return GetState(6); }
    void set_onActive(calvex::Ref<GUIStyleState> state) { SetState(6, state); }
    calvex::Ref<GUIStyleState> get_onFocused() { return GetState(7); }
    void set_onFocused(calvex::Ref<GUIStyleState> state) { SetState(7, state); }

    // Setters copy the four values of the given offset; a null offset raises "GetRef".
    calvex::Ref<RectOffset> get_border();
    void set_border(calvex::Ref<RectOffset> offset);
    calvex::Ref<RectOffset> get_margin();
    void set_margin(calvex::Ref<RectOffset> offset);
    calvex::Ref<RectOffset> get_padding();
    void set_padding(calvex::Ref<RectOffset> offset);
    calvex::Ref<RectOffset> get_overflow();
    void set_overflow(calvex::Ref<RectOffset> offset);

    calvex::Ref<Font> get_font();
    void set_font(calvex::Ref<Font> font);
    // The font of styles without one.
    static void SetDefaultFont(calvex::Ref<Font> font);

    calvex::Ref<calvex::String> get_name();
    void set_name(calvex::Ref<calvex::String> name);
    ImagePosition get_imagePosition();
    void set_imagePosition(ImagePosition value);
    TextAnchor get_alignment();
    void set_alignment(TextAnchor value);
    bool get_wordWrap();
    void set_wordWrap(bool value);
    TextClipping get_clipping();
    void set_clipping(TextClipping value);
    Vector2 get_contentOffset();
    void set_contentOffset(Vector2 value);
    Vector2 get_clipOffset();
    void set_clipOffset(Vector2 value);
    float get_fixedWidth();
    void set_fixedWidth(float value);
    float get_fixedHeight();
    void set_fixedHeight(float value);
    bool get_stretchWidth();
    void set_stretchWidth(bool value);
    bool get_stretchHeight();
    void set_stretchHeight(bool value);
    int32_t get_fontSize();
    void set_fontSize(int32_t value);
    FontStyle get_fontStyle();
    void set_fontStyle(FontStyle value);
    bool get_richText();
    void set_richText(bool value);

    // The record's line height rounded to a whole value, ties to even.
    float get_lineHeight();
    // Draws with explicit states; a null content reaches the native side, which logs and draws it empty.
    void Draw(Rect position, bool isHover, bool isActive, bool on, bool hasKeyboardFocus);
    void Draw(Rect position, calvex::Ref<calvex::String> text, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus);
    void Draw(Rect position, calvex::Ref<Texture> image, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus);
    void Draw(Rect position, calvex::Ref<GUIContent> content, bool isHover, bool isActive, bool on,
              bool hasKeyboardFocus);
    // Draws as the control of that ID (hover, active and focus from the GUI state); a null content logs an
    // error and draws nothing.
    void Draw(Rect position, calvex::Ref<GUIContent> content, int32_t controlID);
    void Draw(Rect position, calvex::Ref<GUIContent> content, int32_t controlID, bool on);
    // On repaint only: the text cursor before the character, blinking at the skin's flash speed.
    void DrawCursor(Rect position, calvex::Ref<GUIContent> content, int32_t controlID, int32_t character);
    // A text field's box with its cursor (first == last) or selection from first to last; hover from the
    // mouse, active for the hot control, focus for the keyboard control.
    void DrawWithTextSelection(Rect position, calvex::Ref<GUIContent> content, int32_t controlID,
                               int32_t first, int32_t last);
    void DrawWithTextSelection(Rect position, calvex::Ref<GUIContent> content, int32_t controlID,
                               int32_t first, int32_t last, bool drawSelectionAsComposition);
    // The current skin's style of that name; an error log and the error style without a current skin.
    static calvex::Ref<GUIStyle> op_Implicit(calvex::Ref<calvex::String> name);
    static void Internal_DrawPrefixLabel(::GUIStyle* style, Rect position, calvex::Ref<GUIContent> content,
                                         int32_t controlID, bool on);

    Vector2 GetCursorPixelPosition(Rect position, calvex::Ref<GUIContent> content, int32_t cursorStringIndex);
    int32_t GetCursorStringIndex(Rect position, calvex::Ref<GUIContent> content, Vector2 cursorPixelPosition);
    int32_t GetNumCharactersThatFitWithinWidth(calvex::Ref<calvex::String> text, float width);
    Vector2 CalcSize(calvex::Ref<GUIContent> content);
    // A constraint of 0 sets no limit.
    Vector2 CalcSizeWithConstraints(calvex::Ref<GUIContent> content, Vector2 constraints);
    float CalcHeight(calvex::Ref<GUIContent> content, float width);
    void CalcMinMaxWidth(calvex::Ref<GUIContent> content, float& minWidth, float& maxWidth);

    // The box around a content of that size: the fixed width and height where set, else the size grown by
    // the padding and rounded up.
    Vector2 CalcScreenSize(Vector2 contentSize);
    // Fixed height 0, word wrap on and an image position other than image only.
    bool get_heightDependsOnWidth();
    calvex::Ref<calvex::String> ToString();

    calvex::Ref<GUIStyleState> m_Normal, m_Hover, m_Active, m_Focused;
    calvex::Ref<GUIStyleState> m_OnNormal, m_OnHover, m_OnActive, m_OnFocused;
    calvex::Ref<RectOffset> m_Border, m_Padding, m_Margin, m_Overflow;
    calvex::Ref<Font> m_FontInternal;
    static inline bool showKeyboardFocus = true;

private:
    calvex::Ref<GUIStyleState>& CachedState(int32_t index);
    // The skin's cursor colour while the blink shows it, else clear.
    static Color CursorColor();
    calvex::Ref<RectOffset> GetOffset(calvex::Ref<RectOffset>& cached, int32_t index);
    void SetOffset(int32_t index, calvex::Ref<RectOffset> offset);
    void Init();
    void InitCopy(calvex::Ref<GUIStyle> other);
    void Cleanup();
    static void StaticInit();
    static inline calvex::Ref<GUIStyle> s_None;
};
} // namespace OrvelEngine
