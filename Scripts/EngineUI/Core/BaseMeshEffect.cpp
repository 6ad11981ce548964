/*
 * Turns state changes of a mesh effect into a dirty mark on its graphic, and carries a call made
 * with a mesh over to the vertex helper overload that subclasses write.
 */
#include "Scripts/EngineUI/Core/BaseMeshEffect.h"

using calvex::Ref;

namespace OrvelEngine::UI
{
void IMeshModifier::Reflect(calvex::ClassBuilder<IMeshModifier>&)
{
}
void IMaterialModifier::Reflect(calvex::ClassBuilder<IMaterialModifier>& r)
{
    r.Method("GetModifiedMaterial", &IMaterialModifier::GetModifiedMaterial,
             calvex::MA::Public | calvex::MA::Virtual | calvex::MA::Abstract);
}

void BaseMeshEffect::Reflect(calvex::ClassBuilder<BaseMeshEffect>& r)
{
    r.Implements<IMeshModifier>();
    r.Field("m_Graphic", &BaseMeshEffect::m_Graphic, calvex::FA::Private | calvex::FA::NotSerialized);
    r.Method(".ctor", &BaseMeshEffect::Ctor);
    r.Property("graphic", &BaseMeshEffect::get_graphic);
}

void BaseMeshEffect::Ctor()
{
    UIComponentBase::Ctor();
}

Ref<Graphic> BaseMeshEffect::get_graphic()
{
    // Without a Graphic on the object the cache stays null, so the lookup runs again on the next
    // call and finds one added later.
    if (m_Graphic == nullptr)
        m_Graphic = GetComponent<Graphic>();
    return m_Graphic;
}

void BaseMeshEffect::MarkGraphicDirty()
{
    if (Ref<Graphic> graphic = get_graphic(); graphic != nullptr)
        graphic->SetVerticesDirty();
}

void BaseMeshEffect::OnEnable()
{
    UIComponentBase::OnEnable();
    MarkGraphicDirty();
}

void BaseMeshEffect::OnDisable()
{
    MarkGraphicDirty();
    UIComponentBase::OnDisable();
}

void BaseMeshEffect::OnDidApplyAnimationProperties()
{
    MarkGraphicDirty();
    UIComponentBase::OnDidApplyAnimationProperties();
}

void BaseMeshEffect::ModifyMesh(Ref<Mesh> mesh)
{
    Ref<VertexHelper> helper = calvex::New<VertexHelper>(mesh);
    try
    {
        ModifyMesh(helper);
        // Skipped when the effect throws, so half-changed vertices are not written to the mesh.
        helper->WriteToMesh(mesh);
    }
    catch (...)
    {
        // Disposal is written once for failure and once for success; the bare throw passes the
        // same exception on to the caller.
        helper->Dispose();
        throw;
    }
    helper->Dispose();
}
} // namespace OrvelEngine::UI
