/*
 * Lays text out with a hand-filled font, so that tests can predict pen positions exactly.
 * StaticFont builds the font, Run passes a string and settings through Prepare and then Generate,
 * and the returned Layout holds the vertices written beside the generator that wrote them.
 */
#pragma once

#include "Runtime/Text/TextMeshGenerator.h"
#include "Tests/Runtime/Text/FontTestSupport.h"

#include <memory>
#include <string>

// A static font of fixed metrics (size 10, line height 12, ascent 8): letters,
// digits and '.' advance 10 with an 8-wide quad one pixel right of the pen,
// ' ' advances 5 and draws nothing; the pair (A, B) kerns by -3.
class TextLayoutTest : public FontTest
{
protected:
    TextRenderingPrivate::Font* StaticFont()
    {
        TextRenderingPrivate::Font* font = NewFont();
        font->SetName("Fixed");
        font->m_FontSize = 10;
        font->m_LineSpacing = 12.0f;
        font->m_Ascent = 8.0f;
        auto add = [&](uint32_t code, float advance, float width)
        {
            font->AddCharacterInfo(Rectf{0.0f, 0.0f, 0.5f, 0.5f}, Rectf{1.0f, 8.0f, width, -10.0f}, code,
                                   false, 0, 0, advance);
        };
        for (uint32_t c = 'A'; c <= 'Z'; ++c)
            add(c, 10.0f, 8.0f);
        for (uint32_t c = 'a'; c <= 'z'; ++c)
            add(c, 10.0f, 8.0f);
        for (uint32_t c = '0'; c <= '9'; ++c)
            add(c, 10.0f, 8.0f);
        add('.', 10.0f, 8.0f);
        add(' ', 5.0f, 0.0f);
        font->m_KerningValues[TextRenderingPrivate::KerningPair{'A', 'B'}] = -3.0f;
        return font;
    }

    // The generator is declared after the vertices, so it is destroyed first, while the array it
    // was given still exists.
    struct Layout
    {
        dynamic_array<UIVertex> vertices;
        std::unique_ptr<TextRenderingPrivate::TextMeshGenerator> generator;
        bool prepared = false;
        bool fits = false;
        const UIVertex& V(size_t i) const { return vertices[i]; }
    };
    static std::unique_ptr<Layout> Run(TextRenderingPrivate::Font& font, const std::u16string& text,
                                       const TextRenderingPrivate::TextMeshSettings& settings,
                                       size_t vertexCount = 0)
    {
        auto layout = std::make_unique<Layout>();
        // Zero selects four vertices for each UTF-16 unit plus four for the end of the text, so
        // "AB" gets 12. A smaller count lets a test run the storage out.
        layout->vertices.resize(vertexCount != 0 ? vertexCount : text.size() * 4 + 4, UIVertex::Default());
        // The generator receives a raw pointer into the text, which is a temporary when the caller
        // passes a literal. After that statement, read results only.
        layout->generator = std::make_unique<TextRenderingPrivate::TextMeshGenerator>(
            reinterpret_cast<const uint16_t*>(text.data()), int32_t(text.size()), font, settings,
            layout->vertices);
        layout->prepared = layout->generator->Prepare();
        layout->fits = layout->generator->Generate();
        return layout;
    }
};
