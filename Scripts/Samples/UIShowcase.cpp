/*
 * Passes a string through the copy buffer, shows it as the last of three automatic labels and logs
 * how the labels were measured and placed. Start must run before OnGUI because it fills m_Pasted.
 * OnGUI issues the labels for each event and, on the first repaint, hands over to LogLayout, which
 * reads the rectangles back from the current layout group.
 */
#include "Scripts/Samples/UIShowcase.h"

#include "Scripts/EngineAPI/GUI/Event.h"
#include "Scripts/EngineAPI/GUI/GUILayout.h"
#include "Scripts/EngineAPI/GUI/GUILayoutUtility.h"
#include "Scripts/EngineAPI/GUI/TextEditor.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/Samples/SampleLog.h"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

using calvex::Ref;
using calvex::String;
using OrvelEngine::GUIContent;
using SampleLog::Log;

namespace
{
constexpr int32_t kRepaint = 7;
constexpr int32_t kLabelCount = 3;

// Rounds to the nearest whole number, halves away from zero: 12.5 gives 13 and -12.5 gives -13.
std::string Whole(float value)
{
    return std::to_string(static_cast<int32_t>(std::lround(value)));
}
} // namespace

void UIShowcase::Reflect(calvex::ClassBuilder<UIShowcase>& r)
{
    r.Field("style", &UIShowcase::style, calvex::FA::Public);
    r.Field("m_Pasted", &UIShowcase::m_Pasted, calvex::FA::Private);
    r.Field("m_Logged", &UIShowcase::m_Logged, calvex::FA::Private);
    r.Method("Start", &UIShowcase::Start);
    r.Method<&UIShowcase::OnGUI>("OnGUI");
}

void UIShowcase::Start()
{
    // Glyph quads map the font texture's texels one to one onto pixels.
    if (const Ref<OrvelEngine::Font> font = style->get_font())
        font->get_material()->GetTexture(calvex::NewString(std::string_view("_MainTex")))->set_filterMode(0);
    // The way a widget kit moves text through the copy buffer: a fresh editor for each direction.
    const Ref<OrvelEngine::TextEditor> source = calvex::New<OrvelEngine::TextEditor>();
    source->set_content(calvex::New<GUIContent>(String::FromUtf8("copied text")));
    source->OnFocus();
    source->Copy();
    const Ref<OrvelEngine::TextEditor> target = calvex::New<OrvelEngine::TextEditor>();
    target->Paste();
    // The text is read from the second editor, so it can only have come through the copy buffer.
    m_Pasted = target->get_text();
    Log("pasted: " + m_Pasted->ToUtf8());
}

void UIShowcase::OnGUI()
{
    // LogLayout repeats this list and matches it by index, so the two must keep the same texts in
    // the same order.
    const std::array<Ref<String>, kLabelCount> texts = {String::FromUtf8("Laid out"),
                                                        String::FromUtf8("Automatic labels"), m_Pasted};
    for (const Ref<String>& text : texts)
        OrvelEngine::GUILayout::DoLabel(calvex::New<GUIContent>(text), style, nullptr);
    // Rectangles are final only after the layout event, so the log waits for a repaint.
    if (!m_Logged && OrvelEngine::Event::get_current()->get_type() == kRepaint)
        LogLayout();
}

void UIShowcase::LogLayout()
{
    m_Logged = true;
    const Ref<OrvelEngine::GUILayoutGroup> topLevel = OrvelEngine::GUILayoutUtility::Current().topLevel;
    const std::array<Ref<String>, kLabelCount> texts = {String::FromUtf8("Laid out"),
                                                        String::FromUtf8("Automatic labels"), m_Pasted};
    // The second bound keeps the loop inside the group if it holds fewer entries than there are
    // labels.
    for (int32_t i = 0; i < kLabelCount && i < topLevel->Count(); ++i)
    {
        const Ref<GUIContent> content = calvex::New<GUIContent>(texts[size_t(i)]);
        const OrvelEngine::Vector2 size = style->CalcSize(content);
        const OrvelEngine::Rect r = topLevel->At(i)->rect;
        Log("label " + std::to_string(i) + " size " + Whole(size.x) + " " + Whole(size.y));
        Log("label " + std::to_string(i) + " rect " + Whole(r.x) + " " + Whole(r.y) + " " + Whole(r.width) +
            " " + Whole(r.height));
        // Only the last label, index 2, goes on to the glyph position.
        if (i != kLabelCount - 1)
            continue;
        // The cursor positions before characters 0 and 1 are the left and right edges of the first
        // character. Top and bottom come from the label's rectangle, not from the glyph.
        const OrvelEngine::Vector2 start = style->GetCursorPixelPosition(r, content, 0);
        const OrvelEngine::Vector2 next = style->GetCursorPixelPosition(r, content, 1);
        // The bottom is rounded after adding: y 10.4 and height 20.4 give 31, though the two round
        // to 10 and 20 on their own.
        Log("third label first glyph: left " + Whole(start.x) + " top " + Whole(r.y) + " right " +
            Whole(next.x) + " bottom " + Whole(r.y + r.height));
    }
}
