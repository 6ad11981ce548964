#pragma once

#include "Tests/Scripts/EngineUI/EngineUIFixture.h"

#include "Runtime/Text/Font.h"
#include "Scripts/EngineUI/Core/Text.h"
#include "Scripts/EngineUI/Core/VertexHelper.h"

#include <vector>

// Texts on a canvas over static fonts of fixed metrics made in process: every letter A..z 10 wide, a
// glyph box from 8 above the baseline to 2 below, lines 12 high; no space glyph.
class TextFixture : public EngineUIFixture
{
protected:
    void SetUp() override
    {
        EngineUIFixture::SetUp();
        m_Canvas = CanvasObject("Canvas");
        m_Font = MakeFont(10);
    }
    // The fixture's tear-down disables the texts (which untracks them) and then destroys every object.
    void TearDown() override
    {
        EngineUIFixture::TearDown();
        m_Font = nullptr;
    }
    calvex::Ref<OrvelEngine::Font> MakeFont(int32_t size)
    {
        auto* native = static_cast<TextRenderingPrivate::Font*>(
            Object::Produce(TextRenderingPrivate::Font::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        native->Reset();
        native->m_FontSize = size;
        native->m_LineSpacing = 12.0f;
        native->m_Ascent = 8.0f;
        for (uint32_t c = 'A'; c <= 'z'; ++c)
            native->AddCharacterInfo(Rectf{0, 0, 0.5f, 0.5f}, Rectf{1, 8, 8, -10}, c, false, 0, 0, 10.0f);
        return calvex::Ref<OrvelEngine::Font>(
            static_cast<OrvelEngine::Font*>(GetOrCreateScriptingObject(native)));
    }
    calvex::Ref<OrvelEngine::UI::Text> MakeText(const char* content,
                                                const calvex::Ref<OrvelEngine::GameObject>& parent = {})
    {
        calvex::Ref<OrvelEngine::UI::Text> text =
            AddUI<OrvelEngine::UI::Text>(ElementObject("Text", parent.IsNull() ? m_Canvas : parent), "Text");
        text->get_rectTransform()->set_sizeDelta(OrvelEngine::Vector2{200.0f, 50.0f});
        text->set_fontSize(10);
        text->set_font(m_Font);
        text->set_text(calvex::NewString(content));
        return text;
    }
    static std::vector<OrvelEngine::UIVertex> Mesh(const calvex::Ref<OrvelEngine::UI::Text>& text)
    {
        calvex::Ref<OrvelEngine::UI::VertexHelper> helper = calvex::New<OrvelEngine::UI::VertexHelper>();
        text->OnPopulateMesh(helper);
        std::vector<OrvelEngine::UIVertex> vertices(static_cast<size_t>(helper->vertexCount()));
        for (int32_t i = 0; i < helper->vertexCount(); ++i)
            helper->ReadVertex(vertices[static_cast<size_t>(i)], i);
        helper->Dispose();
        return vertices;
    }

    calvex::Ref<OrvelEngine::GameObject> m_Canvas;
    calvex::Ref<OrvelEngine::Font> m_Font;
};
