/*
 * Reads a stored style back through its script-side getters and writes its main values as one log
 * line in Start. The normal state's text colour comes from the data behind the wrapper's pointer,
 * while the background texture is fetched through a newly made wrapper.
 */
#include "Scripts/Samples/GUIStyleLogger.h"

#include "Runtime/Mono/GUIStyleRecord.h"
#include "Scripts/EngineAPI/Rendering/Texture2D.h"
#include "Scripts/Samples/SampleLog.h"

#include <cstdio>
#include <string>

void GUIStyleLogger::Reflect(calvex::ClassBuilder<GUIStyleLogger>& r)
{
    r.Field("style", &GUIStyleLogger::style, calvex::FA::Public);
    r.Method<&GUIStyleLogger::Start>("Start");
}

void GUIStyleLogger::Start()
{
    // A null style still gives a line, so the log shows that Start ran.
    if (style.IsNull())
    {
        SampleLog::Log("style: none");
        return;
    }
    const calvex::Ref<OrvelEngine::GUIStyleState> normal = style->get_normal();
    const calvex::Ref<OrvelEngine::RectOffset> border = style->get_border();
    const ColorRGBAf& text = normal->m_Ptr->m_TextColor;
    // Read again: the wrapper the load made saw only textures already loaded then.
    const calvex::Ref<OrvelEngine::Texture2D> texture =
        OrvelEngine::GUIStyleState::FromStyle(calvex::Ref<calvex::MObject>(style.Get()), normal->m_Ptr)
            ->m_Background;
    // Held in a local string so that c_str() stays valid during the formatting below.
    const std::string background = texture.IsNull() ? std::string("none") : texture->get_name()->ToUtf8();
    char line[256];
    // Output longer than 255 characters is cut, not written past the buffer.
    std::snprintf(line, sizeof(line),
                  "style %s: alignment %d, border %d %d %d %d, normal background %s, text %g %g %g %g",
                  style->get_name()->ToUtf8().c_str(), int(style->get_alignment()), border->get_left(),
                  border->get_right(), border->get_top(), border->get_bottom(), background.c_str(), text.r,
                  text.g, text.b, text.a);
    SampleLog::Log(line);
}
