#include "Runtime/Mono/MonoScript.h"

namespace
{
constexpr const char* kHashByteNames[16] = {
    "bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
    "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
constexpr uint32_t kScriptFieldFlags = 0x10;
constexpr uint32_t kHiddenFieldFlags = 0x1;
// The script's registered base: TextAsset, listed (and so registered) before it.
constexpr int32_t kTextAssetClassID = 49;
} // namespace

template <typename TransferFunction> void ScriptPropertiesHash::Transfer(TransferFunction& transfer)
{
    for (int i = 0; i < 16; ++i)
        transfer.Transfer(hash.bytes[i], kHashByteNames[i]);
}

MonoScript::MonoScript(int32_t label, CreationMode mode) : NamedObject(label, mode)
{
}

String MonoScript::GetScriptFullClassName() const
{
    if (m_Namespace.size() == 0)
        return m_ClassName;
    String name(m_Namespace);
    name += ".";
    name += m_ClassName.c_str();
    return name;
}

template <typename TransferFunction> void MonoScript::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(4);
    NamedObject::Transfer(transfer);
    transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder", kScriptFieldFlags);
    transfer.Transfer(m_PropertiesHash, "m_PropertiesHash", kScriptFieldFlags);
    transfer.Transfer(m_ClassName, "m_ClassName", kScriptFieldFlags);
    transfer.Transfer(m_Namespace, "m_Namespace", kScriptFieldFlags);
    transfer.Transfer(m_AssemblyName, "m_AssemblyName", kScriptFieldFlags);
    transfer.Transfer(m_IsEditorScript, "m_IsEditorScript", kHiddenFieldFlags);
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(MonoScript)

void RegisterClass_MonoScript()
{
    Object::RegisterClass(MonoScript::kClassID, kTextAssetClassID, "MonoScript", sizeof(MonoScript),
                          &ProduceObject<MonoScript>, false);
}
