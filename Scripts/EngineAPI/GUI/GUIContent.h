#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Scripts/EngineAPI/Rendering/Texture.h"

// What a GUI control shows: text, image and tooltip. The native GUI reads the three fields in this order
// right after the object header (GUIContentFields there). The temporaries are shared, reused by every
// draw that takes a bare text or image, and emptied at the end of each pass. Main thread only.
namespace OrvelEngine
{
class GUIContent : public calvex::MObject
{
    CALVEX_CLASS(GUIContent, calvex::MObject);

public:
    // Text and tooltip empty, no image.
    void Ctor();
    void Ctor(calvex::Ref<calvex::String> text);
    // A copy of the source's three fields; a null source raises NullReferenceException.
    void Ctor(calvex::Ref<GUIContent> source);

    calvex::Ref<calvex::String> get_text();
    void set_text(calvex::Ref<calvex::String> text);

    // The content with the empty text, made on first use.
    static calvex::Ref<GUIContent> get_none();
    static calvex::Ref<GUIContent> TempText(calvex::Ref<calvex::String> text);
    static calvex::Ref<GUIContent> TempImage(calvex::Ref<Texture> image);
    static void ClearTempContents();

    calvex::Ref<calvex::String> m_Text;
    calvex::Ref<Texture> m_Image;
    calvex::Ref<calvex::String> m_Tooltip;

private:
    static void StaticInit();
    static inline calvex::Ref<GUIContent> s_Text;
    static inline calvex::Ref<GUIContent> s_Image;
    static inline calvex::Ref<GUIContent> s_TextImage;
    static inline calvex::Ref<GUIContent> s_None;
};
} // namespace OrvelEngine
