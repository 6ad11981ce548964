/*
 * Resolves instance IDs to objects through the engine's map, with a class check for the typed
 * lookups. All of them answer null rather than fail, so callers must test the result.
 */
#include "Runtime/GI/Enlighten/GIObjectLookups.h"

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Renderers/MeshRenderer.h"

namespace
{
template <typename T> T* FindOfClass(int32_t instanceID)
{
    // The class test has to come before the static_cast, which checks nothing itself; objects of
    // classes derived from T pass too.
    Object* object = FindObjectByInstanceID(instanceID);
    if (object == nullptr || !object->IsDerivedFrom(T::kClassID))
        return nullptr;
    return static_cast<T*>(object);
}
} // namespace

Object* FindObjectByInstanceID(int32_t instanceID)
{
    InstanceIDMap* map = GetInstanceIDMap();
    // The map's two reserved keys are never objects (and not for it to be asked).
    if (map == nullptr || instanceID == InstanceIDMap::kEmptyKey || instanceID == InstanceIDMap::kDeletedKey)
        return nullptr;
    return map->FindObject(instanceID);
}

MeshRenderer* FindMeshRendererByInstanceID(int32_t instanceID)
{
    return FindOfClass<MeshRenderer>(instanceID);
}

Light* FindLightByInstanceID(int32_t instanceID)
{
    return FindOfClass<Light>(instanceID);
}

Terrain* FindTerrainByInstanceID(int32_t)
{
    return nullptr;
}
