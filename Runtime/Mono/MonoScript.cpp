#include "Runtime/Mono/MonoScript.h"

#include <type_traits>

namespace
{
constexpr const char* kHashByteNames[16] = {
    "bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
    "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
constexpr uint32_t kScriptFieldFlags = 0x10;
constexpr uint32_t kHiddenFieldFlags = 0x1;
} // namespace

template <typename TransferFunction> void ScriptPropertiesHash::Transfer(TransferFunction& transfer)
{
    for (int i = 0; i < 16; ++i)
        transfer.Transfer(hash.bytes[i], kHashByteNames[i]);
}

MonoScript::MonoScript(int32_t label, CreationMode mode) : TextAsset(label, mode)
{
}

String MonoScript::GetScriptFullClassName() const
{
    if (m_Namespace.size() == 0)
        return m_ClassName;
    String name(m_Namespace);
    name += ".";
    name += m_ClassName.view();
    return name;
}

void MonoScript::MapLegacyAssemblyIdentifier()
{
    if (m_AssemblyName.view() == "Orvel Engine Special")
    {
        m_AssemblyName = "OrvelEngine.dll";
        m_Namespace = "OrvelEngine";
    }
    else if (m_AssemblyName.view() == "Orvel Editor Special")
    {
        m_AssemblyName = "OrvelEditor.dll";
        m_Namespace = "OrvelEditor";
    }
    else
    {
        String name("Assembly - ");
        name += m_AssemblyName.view();
        name += ".dll";
        m_AssemblyName = std::move(name);
    }
}

template <typename TransferFunction> void MonoScript::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(4);
    // The text-asset fields are not part of a script's stored form.
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kScriptFieldFlags);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kScriptFieldFlags);
    transfer.Transfer(m_ClassName, "m_ClassName", kScriptFieldFlags);
    transfer.Transfer(m_Namespace, "m_Namespace", kScriptFieldFlags);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kScriptFieldFlags);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kHiddenFieldFlags);
    if constexpr (std::is_same_v<TransferFunction, TolerantBinaryReader>)
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            transfer.Transfer(m_AssemblyName, "m_AssemblyIdentifier");
            MapLegacyAssemblyIdentifier();
        }
    }
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(MonoScript)

void RegisterClass_MonoScript()
{
    if (Object::ClassIDToClassInfo(TextAsset::kClassID) == nullptr)
        RegisterClass_TextAsset();
    Object::RegisterClass(MonoScript::kClassID, TextAsset::kClassID, "MonoScript", sizeof(MonoScript),
                          &ProduceObject<MonoScript>, false);
}
