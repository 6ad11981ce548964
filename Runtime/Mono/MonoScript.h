#pragma once

#include "Runtime/Core/Services/Hash128.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Mono/ScriptingBridge.h"
#include "Runtime/Mono/TextAsset.h"

#include <cstdint>
#include <string_view>

struct MonoScriptCache;

// The hash of a script's serialized properties, stored as sixteen single
// bytes "bytes[0]" to "bytes[15]" of type "Hash128".
struct ScriptPropertiesHash
{
    Hash128 hash;

    static const char* GetTypeString() { return "Hash128"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
};

// The script asset (class 115): names one script class by assembly,
// namespace and class name, with its execution order (a smaller value
// finishes earlier after a load). Its stored form (version 4) leaves the
// text-asset fields out. Once loaded or created it binds the managed class of
// that name through the class's shared method cache.
class MonoScript : public TextAsset
{
public:
    static constexpr int32_t kClassID = 115;

    MonoScript(int32_t label, CreationMode mode);
    ~MonoScript() override;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    // Binds the class unless the loading thread already did (mode bit 2).
    void AfterLoad(int32_t mode) override;
    void AfterLoadThreaded() override;
    // A script holds no references.
    bool SkipReferenceScan() const override { return true; }
    const String& GetScriptClassName() const override { return m_ClassName; }

    int32_t GetExecutionOrder() const { return m_ExecutionOrder; }
    void SetExecutionOrder(int32_t order) { m_ExecutionOrder = order; }
    // The class name, prefixed by the namespace and "." when there is one.
    String GetScriptFullClassName() const;
    const String& GetNamespace() const { return m_Namespace; }
    const String& GetAssemblyName() const { return m_AssemblyName; }
    const Hash128& GetPropertiesHash() const { return m_PropertiesHash.hash; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    void SetClassName(const char* name) { m_ClassName = name; }
    void SetNamespace(const char* name) { m_Namespace = name; }
    void SetAssemblyName(const char* name) { m_AssemblyName = name; }

    // The bound class and its kind; null and -1 without a cache, kind -7 for a class not found.
    ScriptingClassPtr GetClass() const;
    int32_t GetScriptKind() const;
    const MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }
    // Exchanges the cache for the class's shared one.
    void SetClass(ScriptingClassPtr klass);
    // Looks the class up by its names in the loaded assemblies.
    void Rebuild();
    // Names the class and registers the script with the scripting manager.
    void Init(std::string_view text, const char* className, const char* nameSpace, const char* assemblyName,
              bool isEditorScript);
    void InitFromClass(ScriptingClassPtr klass);

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    void ReleaseCache();

    // Stored before version 2: one identifier in place of assembly and namespace.
    void MapLegacyAssemblyIdentifier();

    int32_t m_ExecutionOrder = 0;
    ScriptPropertiesHash m_PropertiesHash;
    String m_ClassName;
    String m_Namespace;
    String m_AssemblyName;
    bool m_IsEditorScript = false;
    MonoScriptCache* m_ScriptCache = nullptr;
};

// A registered script asset for a class that has none yet (made from code).
MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass);

// Registers class 115 under TextAsset (registered first when it is not yet).
void RegisterClass_MonoScript();
