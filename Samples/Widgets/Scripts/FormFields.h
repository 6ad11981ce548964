#pragma once

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Core/UIInput.h"

#include <cstdint>
#include <string>

namespace Widgets
{
// The form scene's two text fields, typed into by the session
// (Samples/Widgets/input.txt), each event logged as "form: frame: what" with
// frames counted from its start (Samples/Widgets/expected-form.txt). It gives
// every field under the roots a hit collider, finds the name field by its
// object's name (the fields' callback lists name this script, so the
// manifest cannot name them here) and logs its value in its first
// frame (a second run over the same documents folder finds the stored one); the
// fields' callback lists call OnNameChange, OnNameSubmit and OnPinChange; the
// frame after a submit it logs the stored preference; at caretFrame it logs
// the name field's caret quad in its label's space.
class FormFields : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(FormFields, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<calvex::String> nameFieldObject;
    int32_t caretFrame;

    void Ctor();
    void Start();
    void Update();
    void OnNameChange();
    void OnNameSubmit();
    void OnPinChange();

private:
    // "form: frame: field NAME what": the lines a run without the session (no typing) leaves out hold ":
    // field ".
    void Log(const calvex::Ref<WidgetKit::UIInput>& field, const std::string& line);
    void LogCaret();
    calvex::Ref<WidgetKit::UIInput> m_NameField;
    int32_t m_StartFrame;
    bool m_Submitted;
};
} // namespace Widgets
