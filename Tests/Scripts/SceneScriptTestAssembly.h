#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"

#include <string>
#include <vector>

// "SceneScriptTests.dll": script classes that hold engine objects in fields
// and statics, for the component rules and the asset collection.
namespace SceneScriptTests
{
std::vector<std::string>& Calls();

class AssetHolder : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(AssetHolder, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<OrvelEngine::Object> asset;
    static inline calvex::Ref<OrvelEngine::Object> s_Held;
};

// A script object without a game object; records what the engine tells it.
class Cache : public OrvelEngine::ScriptableObject
{
    CALVEX_CLASS(Cache, OrvelEngine::ScriptableObject);
    void OnDisable() { Calls().push_back("Cache:OnDisable"); }
    void OnDisableInternal() { Calls().push_back("Cache:OnDisableINTERNAL"); }

public:
    calvex::Ref<OrvelEngine::Object> asset;
};

calvex::AssemblyEntry GetSceneScriptTestsAssemblyEntry();
} // namespace SceneScriptTests
