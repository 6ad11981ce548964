/*
 * Registers two script classes in SceneScriptTests.dll whose reflected fields can hold an engine
 * object, and keeps the list in which Cache notes its disable calls.
 */
#include "Tests/Scripts/SceneScriptTestAssembly.h"

namespace SceneScriptTests
{
namespace FA = calvex::FA;

std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

void AssetHolder::Reflect(calvex::ClassBuilder<AssetHolder>& r)
{
    r.Field("asset", &AssetHolder::asset, FA::Public);
    r.StaticField("s_Held", &AssetHolder::s_Held, FA::Public);
}

void Cache::Reflect(calvex::ClassBuilder<Cache>& r)
{
    r.Field("asset", &Cache::asset, FA::Public);
    r.Method("OnDisable", &Cache::OnDisable);
    // The registered name is what Cache records, and its spelling differs from the C++ method's,
    // so change both strings together.
    r.Method("OnDisableINTERNAL", &Cache::OnDisableInternal);
}

namespace
{
void RegisterAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<AssetHolder>("", "AssetHolder");
    a.Class<Cache>("", "Cache");
}
} // namespace

calvex::AssemblyEntry GetSceneScriptTestsAssemblyEntry()
{
    return calvex::AssemblyEntry{"SceneScriptTests.dll", &RegisterAssembly};
}
} // namespace SceneScriptTests
