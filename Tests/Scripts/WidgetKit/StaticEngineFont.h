#pragma once

#include "Scripts/EngineAPI/Text/Font.h"

#include <cstdint>

namespace TextRenderingPrivate
{
class Font;
}

// An engine font of fixed glyphs made in code, as scripts see it: every
// letter and digit of ASCII advances 9 at size 16 (quad 1 right of the pen,
// from 12 above the base line to 3 below it), the space 4, with the given
// first family name. Destroyed with the fixture's objects.
class StaticEngineFont
{
public:
    explicit StaticEngineFont(const char* family, int32_t size = 16);
    ~StaticEngineFont();
    StaticEngineFont(const StaticEngineFont&) = delete;
    StaticEngineFont& operator=(const StaticEngineFont&) = delete;

    const calvex::Ref<OrvelEngine::Font>& Get() const { return m_Font; }
    // The engine's own font, for a test that changes its glyphs.
    TextRenderingPrivate::Font& Native() const { return *m_Native; }

private:
    TextRenderingPrivate::Font* m_Native = nullptr;
    calvex::Ref<OrvelEngine::Font> m_Font;
};
