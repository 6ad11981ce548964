#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/Collections.h"
#include "Scripts/EngineAPI/Core/ScriptableObject.h"
#include "Scripts/EngineAPI/GUI/GUISettings.h"
#include "Scripts/EngineAPI/GUI/GUIStyle.h"
#include "Scripts/EngineAPI/Text/Font.h"

#include <array>
#include <cstdint>

// A GUI skin: a script asset holding a font, twenty named styles, any number of custom styles and the
// text-editing settings. Styles are found by name without regard to letter case; a custom style shadows a
// built-in one of the same name, a later custom style an earlier one. The cache is rebuilt on enable and
// after every setter. The GUI module finds the class by name. Main thread only.
namespace OrvelEngine
{
class GUISkin : public ScriptableObject
{
    CALVEX_CLASS(GUISkin, ScriptableObject);

public:
    static constexpr int32_t kStyleCount = 20;
    using SkinChangedDelegate = calvex::Delegate<void()>;

    void Ctor();
    void OnEnable();
    // Logs when the custom styles were set to null, then builds the cache.
    void Apply();

    calvex::Ref<Font> get_font();
    void set_font(calvex::Ref<Font> font);
    // The style fields in their stored order (3 is the label); setters store and Apply.
    calvex::Ref<GUIStyle> GetStyleField(int32_t index);
    void SetStyleField(int32_t index, calvex::Ref<GUIStyle> style);
    template <int32_t I> calvex::Ref<GUIStyle> GetStyleAt() { return GetStyleField(I); }
    template <int32_t I> void SetStyleAt(calvex::Ref<GUIStyle> style) { SetStyleField(I, std::move(style)); }
    calvex::Ref<GUIStyle> get_label() { return GetStyleField(3); }
    calvex::Ref<calvex::Array<calvex::Ref<GUIStyle>>> get_customStyles();
    void set_customStyles(calvex::Ref<calvex::Array<calvex::Ref<GUIStyle>>> styles);
    calvex::Ref<GUISettings> get_settings();

    // The style shown for names no skin holds: red text, stretching in height.
    static calvex::Ref<GUIStyle> get_error();
    static calvex::Ref<GUISkin> get_current();
    static void set_skinChanged(SkinChangedDelegate callback);
    // Forgets the current skin and the error style (GUI::ReleaseSkins).
    static void ReleaseStatics();
    // Current skin := this; its font becomes the styles' default; the skin-changed callback runs.
    void MakeCurrent();
    void BuildStyleCache();
    // Null (after an error log) on a destroyed skin, or when no style has the name.
    calvex::Ref<GUIStyle> FindStyle(calvex::Ref<calvex::String> name);
    // FindStyle, else a warning and the error style.
    calvex::Ref<GUIStyle> GetStyle(calvex::Ref<calvex::String> name);

    // Per style field: its property, its stored field and the fixed name BuildStyleCache gives the style.
    struct StyleField
    {
        const char* property;
        const char* field;
        const char* styleName;
        calvex::Ref<GUIStyle> GUISkin::*member;
    };
    static const std::array<StyleField, kStyleCount>& StyleFields();

    calvex::Ref<Font> m_Font;
    calvex::Ref<GUIStyle> m_box, m_button, m_toggle, m_label, m_textField, m_textArea, m_window;
    calvex::Ref<GUIStyle> m_horizontalSlider, m_horizontalSliderThumb, m_verticalSlider,
        m_verticalSliderThumb;
    calvex::Ref<GUIStyle> m_horizontalScrollbar, m_horizontalScrollbarThumb, m_horizontalScrollbarLeftButton,
        m_horizontalScrollbarRightButton;
    calvex::Ref<GUIStyle> m_verticalScrollbar, m_verticalScrollbarThumb, m_verticalScrollbarUpButton,
        m_verticalScrollbarDownButton;
    calvex::Ref<GUIStyle> m_ScrollView;
    calvex::Ref<calvex::Array<calvex::Ref<GUIStyle>>> m_CustomStyles;
    calvex::Ref<GUISettings> m_Settings;
    // The cache: names folded to upper case, and the styles under them, in the order they were added.
    calvex::Ref<calvex::ArrayList> m_CacheNames;
    calvex::Ref<calvex::ArrayList> m_CacheStyles;

private:
    static void StaticInit();
    void CacheStyle(const calvex::Ref<calvex::String>& name, const calvex::Ref<GUIStyle>& style);
    static inline calvex::Ref<GUIStyle> s_Error;
    static inline calvex::Ref<GUISkin> s_Current;
    static inline SkinChangedDelegate s_SkinChanged;
};
} // namespace OrvelEngine
