/*
 * Ties a script asset, known by assembly, namespace and class name, to the managed class those
 * names find. Rebuild looks the class up and SetClass exchanges the held method cache for one of
 * that class. The asset owns one reference to its cache and gives it back on exchange or
 * destruction. Changing the names alone leaves the old class bound until the next Rebuild.
 */
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingManager.h"

#include <type_traits>

namespace
{
constexpr const char* kHashByteNames[16] = {
    "bytes[0]", "bytes[1]", "bytes[2]",  "bytes[3]",  "bytes[4]",  "bytes[5]",  "bytes[6]",  "bytes[7]",
    "bytes[8]", "bytes[9]", "bytes[10]", "bytes[11]", "bytes[12]", "bytes[13]", "bytes[14]", "bytes[15]"};
constexpr uint32_t kScriptFieldFlags = 0x10;
constexpr uint32_t kHiddenFieldFlags = 0x1;
constexpr int32_t kFinishedOnLoadingThread = 2;
constexpr int32_t kAfterLoadFromCode = 4;
} // namespace

template <typename TransferFunction> void ScriptPropertiesHash::Transfer(TransferFunction& transfer)
{
    for (int i = 0; i < 16; ++i)
        transfer.Transfer(hash.bytes[i], kHashByteNames[i]);
}

MonoScript::MonoScript(int32_t label, CreationMode mode) : TextAsset(label, mode)
{
}

MonoScript::~MonoScript()
{
    ReleaseCache();
}

void MonoScript::ReleaseCache()
{
    // PrepareForDestroy and the destructor both come here. The second call must find null, or the
    // shared count would drop twice.
    if (m_ScriptCache == nullptr)
        return;
    ReleaseMonoScriptCache(m_ScriptCache);
    m_ScriptCache = nullptr;
}

void MonoScript::PrepareForDestroy()
{
    ReleaseCache();
    TextAsset::PrepareForDestroy();
}

void MonoScript::AfterLoad(int32_t mode)
{
    TextAsset::AfterLoad(mode);
    // Mode 4, used for scripts made from code, has bit 2 clear and binds here; modes 2 and 6 rely
    // on AfterLoadThreaded.
    if ((mode & kFinishedOnLoadingThread) == 0)
        Rebuild();
}

void MonoScript::AfterLoadThreaded()
{
    Rebuild();
}

ScriptingClassPtr MonoScript::GetClass() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr;
}

int32_t MonoScript::GetScriptKind() const
{
    return m_ScriptCache != nullptr ? m_ScriptCache->scriptKind : -1;
}

void MonoScript::SetClass(ScriptingClassPtr klass)
{
    // The old reference goes before the new one is taken, so even setting the same class again may
    // free the cache. A pointer from GetScriptCache must not be used across this call unless it
    // was retained.
    ReleaseCache();
    m_ScriptCache = AcquireMonoScriptCache(klass, this);
}

void MonoScript::Rebuild()
{
    // A null class still gets a cache, one whose kind says the class was not found, which differs
    // from a script that was never bound.
    SetClass(FindScriptingClass(m_AssemblyName.c_str(), m_Namespace.c_str(), m_ClassName.c_str()));
}

void MonoScript::Init(std::string_view text, const char* className, const char* nameSpace,
                      const char* assemblyName, bool isEditorScript)
{
    SetText(text);
    m_ClassName = className;
    m_Namespace = nameSpace;
    m_AssemblyName = assemblyName;
    m_IsEditorScript = isEditorScript;
    m_PropertiesHash = ScriptPropertiesHash{};
    // Registration follows the assignments, so the manager receives a script with its final names.
    // The class is not bound here; Rebuild or AfterLoad has to follow.
    if (ScriptingManager* manager = GetScriptingManagerIfExists())
        manager->RegisterRuntimeScript(this);
}

void MonoScript::InitFromClass(ScriptingClassPtr klass)
{
    String assembly(GetScriptingClassAssemblyName(klass));
    // The names in use carry the extension: "Game" becomes "Game.dll", while "Game.dll" stays as
    // it is.
    if (!assembly.view().ends_with(".dll"))
        assembly += ".dll";
    Init("", GetScriptingClassName(klass), GetScriptingClassNamespace(klass), assembly.c_str(), false);
}

MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass)
{
    auto* script = static_cast<MonoScript*>(
        Object::RegisterWithNewInstanceID(ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
    script->Reset();
    script->InitFromClass(klass);
    // AfterLoad finds the class again by name, so InitFromClass must have set the names before it.
    script->AfterLoad(kAfterLoadFromCode);
    return script;
}

String MonoScript::GetScriptFullClassName() const
{
    // Without this case a class Player outside any namespace would come out as ".Player".
    if (m_Namespace.size() == 0)
        return m_ClassName;
    String name(m_Namespace);
    name += ".";
    name += m_ClassName.view();
    return name;
}

void MonoScript::MapLegacyAssemblyIdentifier()
{
    // The two special identifiers also decide the namespace. Any other one only becomes a file
    // name: "CSharp" gives "Assembly - CSharp.dll" and the namespace stays as read.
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
        // For stored version 1 or lower the old identifier is read into m_AssemblyName and then
        // mapped in place. This has to follow the regular fields, since the mapping may replace
        // the namespace.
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
