#pragma once

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Serialize/ObjectTransfer.h"

#include <cstdint>

class MonoScript;

// The script component (class 114, registered under Behaviour). Native
// stand-in until the scripting subsystem binds it to a managed instance: it
// keeps the engine fields of its serialized form - the owner "m_GameObject",
// "m_Enabled", the script reference "m_Script" and "m_Name" - and none of the
// script's own fields.
class MonoBehaviour : public EditorExtension
{
public:
    static constexpr int32_t kClassID = 114;

    MonoBehaviour(int32_t label, CreationMode mode);
    ~MonoBehaviour() override = default;

    int32_t GetClassID() const override { return kClassID; }
    // Without a game object the behaviour carries its own name.
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override { m_Name = name != nullptr ? name : ""; }
    // The serialized layout depends on the script.
    bool HasPerObjectLayout(const Object&) const override { return true; }

    PPtr<MonoScript> GetScript() const { return m_Script; }
    void SetScript(PPtr<MonoScript> script) { m_Script = script; }
    PPtr<Orvel::GameObject> GetGameObjectPtr() const { return m_GameObject; }
    void SetGameObjectPtr(PPtr<Orvel::GameObject> owner) { m_GameObject = owner; }
    bool GetEnabled() const { return m_Enabled != 0; }
    void SetEnabled(bool enabled) { m_Enabled = enabled ? 1 : 0; }

    // The script's execution order, 0 without a script.
    int32_t GetScriptExecutionOrder() const;

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    PPtr<Orvel::GameObject> m_GameObject;
    uint8_t m_Enabled = 1;
    PPtr<MonoScript> m_Script;
    String m_Name;
};

// The one registration point of the script component class; the scripting
// subsystem takes it over with the managed binding.
void RegisterClass_MonoBehaviour();
