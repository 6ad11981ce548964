#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/EngineAPI/GUI/Canvas.h"
#include "Scripts/EngineAPI/Text/Font.h"
#include "Scripts/EngineUI/Core/Dropdown.h"
#include "Scripts/EngineUI/Core/InputField.h"
#include "Scripts/EngineUI/Core/Text.h"

// The forms bundle's director. At frame 2 it builds, under the scene's canvas, the text "Hello" with a
// horizontal content fitter, the three fields Number, Pin and Name and the dropdown, all with the default
// controls factory and the bundle's font, and every factory control under an inactive "Shelf", logging
// each root's size and child count. It logs the fields' changes and ends ("Number changed 123"), the
// dropdown's choices ("Dropdown 1"), the list appearing and going, the text's width against a generator
// of its own, the 'H' quad and, while the Number field is focused, its caret column; and the Number
// field's keyboard opening and closing.
namespace UISample
{
class FormsDirector : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(FormsDirector, OrvelEngine::MonoBehaviour);

public:
    void Update();
    void LateUpdate();
    void OnDestroy();

    calvex::Ref<OrvelEngine::Font> m_Font;
    calvex::Ref<OrvelEngine::UI::Text> m_Hello;
    calvex::Ref<OrvelEngine::UI::InputField> m_Number;
    calvex::Ref<OrvelEngine::UI::InputField> m_Pin;
    calvex::Ref<OrvelEngine::UI::Dropdown> m_Dropdown;
    bool m_ListShown;
    int32_t m_CaretX;
    bool m_KeyboardOpen;

private:
    void Build();
    void BuildShelf(const calvex::Ref<OrvelEngine::GameObject>& canvas);
    calvex::Ref<OrvelEngine::UI::InputField> BuildField(const char* name,
                                                        const calvex::Ref<OrvelEngine::GameObject>& canvas,
                                                        float y, OrvelEngine::UI::InputContentKind kind);
    void UseFont(const calvex::Ref<OrvelEngine::GameObject>& root, int32_t size);
    void LogText();
    void LogCaret();
    void LogKeyboard();
    OrvelEngine::Canvas::WillRenderCanvases KeyboardWatch();
    void OnNumberChanged(calvex::Ref<calvex::MObject> text);
    void OnNumberEnd(calvex::Ref<calvex::MObject> text) { LogField("Number end", text); }
    void OnPinChanged(calvex::Ref<calvex::MObject> text) { LogField("Pin changed", text); }
    void OnPinEnd(calvex::Ref<calvex::MObject> text);
    void OnNameChanged(calvex::Ref<calvex::MObject> text) { LogField("Name changed", text); }
    void OnNameEnd(calvex::Ref<calvex::MObject> text) { LogField("Name end", text); }
    void OnDropdown(int32_t value);
    static void LogField(const char* what, const calvex::Ref<calvex::MObject>& text);
};
} // namespace UISample
