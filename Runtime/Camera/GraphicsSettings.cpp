/*
 * Holds the project's rendering settings behind a manager slot and makes the materials that render
 * paths draw with. A render path calls GetKeptMaterial with its stored instance ID; that finds or
 * drops the old material, and CreateMaterial then checks the shader's pass count and makes or
 * updates one. At engine graphics start-up a registered callback warms up the preloaded variant
 * collections, which works only when a resolver has been installed by then. The class initializer
 * and clean-up pair the render manager with that callback.
 */
#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/Shaders/Vesperine/RuntimeShader.h"
#include "Runtime/Shaders/Vesperine/SubShader.h"

#include <cstdio>

namespace
{
// Materials made for a render path are the engine's own: hidden, never saved or unloaded.

ShaderVariantCollectionResolver s_ResolveCollection = nullptr;

// 0 when the shader has no runtime form or no sub-shaders, so it fails a minimum of 1 or more.
int32_t ActivePassCount(const Shader& shader)
{
    const Vesperine::RuntimeShader* runtime = shader.GetRuntimeShader();
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return 0;
    return runtime->GetActiveSubShader().GetPassCount();
}

void PreloadGraphicsSettingsShaders()
{
    if (GraphicsSettings* settings = GetGraphicsSettingsIfExists())
        settings->PreloadShaders();
}
} // namespace

void BuiltinShaderSettings::CreateMaterial(Orvel::Material*& slot, int32_t minimumPasses) const
{
    Shader* shader = m_Shader.Dereference();
    if (shader == nullptr)
        return;
    if (ActivePassCount(*shader) < minimumPasses)
    {
        char message[96];
        std::snprintf(message, sizeof(message),
                      "This custom render path shader needs to have at least %i passes.", minimumPasses);
        LogString(message, 0, "", __LINE__, kLogModeError, shader->GetInstanceID(), 0, nullptr);
        return;
    }
    // Only a material made here is reused: a kept instance ID that now names
    // another material (the engine restarted in this process) must not have
    // its shader replaced.
    if (slot != nullptr && slot->GetHideFlags() != kPathMaterialHideFlags)
        slot = nullptr;
    // A reused material is given the shader only when it is over another one.
    if (slot == nullptr)
        slot = Orvel::Material::CreateMaterial(shader, kPathMaterialHideFlags);
    else if (slot->GetShaderInstanceID() != shader->GetInstanceID())
        slot->SetShader(shader);
}

Orvel::Material* BuiltinShaderSettings::GetKeptMaterial(int32_t& keptID, int32_t minimumPasses) const
{
    Object* object = DereferenceInstanceIDOfClass(keptID, Orvel::Material::kClassID);
    Orvel::Material* material = object != nullptr ? static_cast<Orvel::Material*>(object) : nullptr;
    // Once the engine has started again in this process, the kept ID can name
    // another render path's material (same hide flags): it keeps its shader
    // and this path makes its own.
    const Shader* shader = m_Shader.Dereference();
    // Only the local pointer is cleared; the other path's material itself lives on.
    if (material != nullptr && shader != nullptr &&
        material->GetShaderInstanceID() != shader->GetInstanceID())
        material = nullptr;
    // With too few passes a null material stays null and keptID becomes 0. Without a shader, a
    // material that is still kept is returned unchanged.
    CreateMaterial(material, minimumPasses);
    keptID = material != nullptr ? material->GetInstanceID() : 0;
    return material;
}

void GraphicsSettings::Reset()
{
    m_Deferred.m_Mode = 1;
    m_DeferredReflections.m_Mode = 1;
    m_LegacyDeferred.m_Mode = 1;
    m_ShaderSettings.useScreenSpaceShadows = false;
}

const BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(int32_t kind) const
{
    if (kind == kLegacyDeferredLighting)
        return m_LegacyDeferred;
    if (kind == kDeferredReflections)
        return m_DeferredReflections;
    return m_Deferred;
}

BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSettings(int32_t kind)
{
    // The const overload makes the choice; casting const away is allowed because this object is
    // not const here.
    return const_cast<BuiltinShaderSettings&>(std::as_const(*this).GetBuiltinShaderSettings(kind));
}

void GraphicsSettings::PreloadShaders()
{
    if (s_ResolveCollection == nullptr)
        return;
    for (const PPtr<ShaderVariantCollection>& entry : m_PreloadedShaders)
        if (ShaderVariantCollection* collection = s_ResolveCollection(entry.GetInstanceID()))
            collection->WarmUp();
}

void SetShaderVariantCollectionResolver(ShaderVariantCollectionResolver resolver)
{
    s_ResolveCollection = resolver;
}

GraphicsSettings* GetGraphicsSettingsIfExists()
{
    return static_cast<GraphicsSettings*>(GetManagerTable().GetManagerIfExists(kGraphicsSettingsSlot));
}

GraphicsSettings& GetGraphicsSettings()
{
    // Dereferenced without a check: call it only once the global managers are loaded, else use
    // GetGraphicsSettingsIfExists.
    return *static_cast<GraphicsSettings*>(GetManagerTable().GetManager(kGraphicsSettingsSlot));
}

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)

void RegisterClass_GraphicsSettings()
{
    // The base class must be known before a class that names it as its parent is registered; the
    // check keeps it from being registered twice.
    if (Object::ClassIDToClassInfo(GlobalGameManager::kClassID) == nullptr)
        RegisterClass_GlobalGameManager();
    Object::RegisterClass(GraphicsSettings::kClassID, GlobalGameManager::kClassID, "GraphicsSettings",
                          sizeof(GraphicsSettings), &ProduceObject<GraphicsSettings>, false);
}

void InitializeGraphicsSettingsClass()
{
    CreateRenderManager();
    GetCallbackRegistry().initializedEngineGraphics.Register(&PreloadGraphicsSettingsShaders);
}

void CleanupGraphicsSettingsClass()
{
    // Undoes the initializer in reverse order; the callback must be the same function pointer that
    // was registered there.
    GetCallbackRegistry().initializedEngineGraphics.Unregister(&PreloadGraphicsSettingsShaders);
    DestroyRenderManager();
}
