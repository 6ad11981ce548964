#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/Core/Strings/String.h"

#include <cstdint>

// The hash of a script's serialized properties, stored as sixteen single
// bytes "bytes[0]" to "bytes[15]" of type "Hash128".
struct ScriptPropertiesHash
{
    Hash128 hash;

    static const char* GetTypeString() { return "Hash128"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// The script asset (class 115): names one script class and carries its
// execution order, a smaller value finishing earlier after a load. Native
// stand-in until the scripting subsystem binds scripts to managed classes:
// it has the serialized form of a script (version 4) but no managed class.
class MonoScript : public NamedObject
{
public:
    static constexpr int32_t kClassID = 115;

    MonoScript(int32_t label, CreationMode mode);
    ~MonoScript() override = default;

    int32_t GetClassID() const override { return kClassID; }
    // A script holds no references.
    bool SkipReferenceScan() const override { return true; }

    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }
    const char* GetScriptClassName() const { return m_ClassName.c_str(); }
    // The class name, prefixed by the namespace and "." when there is one.
    String GetScriptFullClassName() const;
    void SetClassName(const char* name) { m_ClassName = name; }
    void SetNamespace(const char* name) { m_Namespace = name; }
    void SetAssemblyName(const char* name) { m_AssemblyName = name; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    int32_t m_ExecutionOrder = 0;
    ScriptPropertiesHash m_PropertiesHash;
    String m_ClassName;
    String m_Namespace;
    String m_AssemblyName;
    bool m_IsEditorScript = false;
};

// The one registration point of the script asset class; the scripting
// subsystem takes it over with the managed binding.
void RegisterClass_MonoScript();
