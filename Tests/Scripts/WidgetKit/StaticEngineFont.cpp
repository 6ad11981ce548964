/*
 * Builds a native font object by hand, fills in its metrics and glyphs, then wraps it in the
 * scripting object that tests pass around. The constructor fills the native font before wrapping
 * it, and the destructor lets go of the wrapper before it destroys the native font.
 */
#include "Tests/Scripts/WidgetKit/StaticEngineFont.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Text/Font.h"

StaticEngineFont::StaticEngineFont(const char* family, int32_t size)
{
    m_Native = static_cast<TextRenderingPrivate::Font*>(
        Object::Produce(TextRenderingPrivate::Font::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    m_Native->Reset();
    m_Native->m_FontSize = size;
    m_Native->m_LineSpacing = float(size);
    m_Native->m_Ascent = 12.0f;
    m_Native->m_FontNames.push_back(family);
    // Covers the 94 characters from '!' to '~', punctuation included, with one shared quad. The
    // advance stays 9 whatever size is passed; of the metrics, only font size and line spacing
    // follow it.
    for (uint32_t c = '!'; c <= '~'; ++c)
        m_Native->AddCharacterInfo(Rectf{0.25f, 0.5f, 0.125f, 0.25f}, Rectf{1, 12, 7, -15}, c, false, 0, 0,
                                   9.0f);
    m_Native->AddCharacterInfo(Rectf{}, Rectf{}, ' ', false, 0, 0, 4.0f);
    m_Font =
        calvex::Ref<OrvelEngine::Font>(static_cast<OrvelEngine::Font*>(GetOrCreateScriptingObject(m_Native)));
}

StaticEngineFont::~StaticEngineFont()
{
    m_Font = nullptr;
    DestroyObjectInstance(m_Native);
}
