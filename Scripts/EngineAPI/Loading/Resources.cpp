/*
 * Looks up assets by path and type, and objects by type, through two internal calls. A
 * ResourceRequest holds just the path and type asked for and resolves them through Resources::Load
 * when its asset is read.
 */
#include "Scripts/EngineAPI/Loading/Resources.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::ArrayBase;
using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<MObject*(String*, MObject*)> s_Load{"OrvelEngine.Resources::Load(System.String,System.Type)"};
InternalCall<ArrayBase*(MObject*)> s_FindObjectsOfTypeAll{
    "OrvelEngine.Resources::FindObjectsOfTypeAll(System.Type)"};
} // namespace

void ResourceRequest::Reflect(calvex::ClassBuilder<ResourceRequest>& r)
{
    r.Field("m_Path", &ResourceRequest::m_Path, calvex::FA::Private);
    r.Field("m_Type", &ResourceRequest::m_Type, calvex::FA::Private);
    r.Property("asset", &ResourceRequest::get_asset);
}

Ref<Object> ResourceRequest::get_asset()
{
    // Each read performs the load call again, as the result is not kept in the request.
    return Resources::Load(m_Path, m_Type);
}

void Resources::Reflect(calvex::ClassBuilder<Resources>& r)
{
    r.Method("Load", static_cast<Ref<Object> (*)(Ref<String>)>(&Resources::Load), Public | Static);
    r.Method("Load", static_cast<Ref<Object> (*)(Ref<String>, Ref<MObject>)>(&Resources::Load),
             Public | Static);
    r.Method("FindObjectsOfTypeAll", &Resources::FindObjectsOfTypeAll, Public | Static);
}

Ref<Object> Resources::Load(Ref<String> path)
{
    // Supplies the base class Object as the type, so an asset of a derived class matches as well.
    return Load(std::move(path), TypeOf<Object>());
}

Ref<Object> Resources::Load(Ref<String> path, Ref<MObject> systemType)
{
    // Null arguments are not tested here and reach the native call as null pointers.
    return Ref<Object>(static_cast<Object*>(s_Load(path.Get(), systemType.Get())));
}

Ref<ArrayBase> Resources::FindObjectsOfTypeAll(Ref<MObject> systemType)
{
    return Ref<ArrayBase>(s_FindObjectsOfTypeAll(systemType.Get()));
}
} // namespace OrvelEngine
