/*
 * Passes one UI element's colour, clip rectangle, materials, texture and mesh from scripts to
 * engine internal calls, and converts between a vertex list and separate channel lists. Instance
 * methods hand over this object with raw pointers taken from their Ref parameters, and hold no
 * state of their own. Structs such as Color and Rect travel by address, which is why they have
 * both a member taking or returning a value and a static INTERNAL_CALL_ form taking a reference.
 * The material overload that takes a texture is built from the other members, and there the order
 * of calls matters.
 */
#include "Scripts/EngineAPI/GUI/CanvasRenderer.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Core/ManagedResults.h"

#include <algorithm>

using calvex::MObject;
using calvex::Ref;
using calvex::MA::Private;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
// These three calls take a struct by address, as the & in the signature shows. The renderer is an
// ordinary first parameter here, so the string lists it, unlike the ObjectPtr slots further down,
// where the instance is left out of the string.
InternalCall<void(MObject*, Color*)> s_SetColor{
    "OrvelEngine.CanvasRenderer::INTERNAL_CALL_SetColor(OrvelEngine.CanvasRenderer,OrvelEngine.Color&)"};
InternalCall<void(MObject*, Color*)> s_GetColor{
    "OrvelEngine.CanvasRenderer::INTERNAL_CALL_GetColor(OrvelEngine.CanvasRenderer,OrvelEngine.Color&)"};
InternalCall<void(MObject*, Rect*)> s_EnableRectClipping{
    "OrvelEngine.CanvasRenderer::INTERNAL_CALL_EnableRectClipping(OrvelEngine.CanvasRenderer,OrvelEngine."
    "Rect&)"};
InternalCall<void(ObjectPtr)> s_DisableRectClipping{"OrvelEngine.CanvasRenderer::DisableRectClipping()"};
InternalCall<void(ObjectPtr, bool)> s_SetHasPopInstruction{
    "OrvelEngine.CanvasRenderer::set_hasPopInstruction(System.Boolean)"};
InternalCall<int32_t(ObjectPtr)> s_GetMaterialCount{"OrvelEngine.CanvasRenderer::get_materialCount()"};
InternalCall<void(ObjectPtr, int32_t)> s_SetMaterialCount{
    "OrvelEngine.CanvasRenderer::set_materialCount(System.Int32)"};
InternalCall<void(ObjectPtr, MObject*, int32_t)> s_SetMaterial{
    "OrvelEngine.CanvasRenderer::SetMaterial(OrvelEngine.Material,System.Int32)"};
InternalCall<void(ObjectPtr, MObject*)> s_SetTexture{
    "OrvelEngine.CanvasRenderer::SetTexture(OrvelEngine.Texture)"};
InternalCall<void(ObjectPtr, int32_t)> s_SetPopMaterialCount{
    "OrvelEngine.CanvasRenderer::set_popMaterialCount(System.Int32)"};
InternalCall<void(ObjectPtr, MObject*, int32_t)> s_SetPopMaterial{
    "OrvelEngine.CanvasRenderer::SetPopMaterial(OrvelEngine.Material,System.Int32)"};
InternalCall<void(ObjectPtr, MObject*)> s_SetMesh{"OrvelEngine.CanvasRenderer::SetMesh(OrvelEngine.Mesh)"};
InternalCall<void(ObjectPtr)> s_Clear{"OrvelEngine.CanvasRenderer::Clear()"};
InternalCall<bool(ObjectPtr)> s_GetCull{"OrvelEngine.CanvasRenderer::get_cull()"};
InternalCall<void(ObjectPtr, bool)> s_SetCull{"OrvelEngine.CanvasRenderer::set_cull(System.Boolean)"};
InternalCall<int32_t(ObjectPtr)> s_GetAbsoluteDepth{"OrvelEngine.CanvasRenderer::get_absoluteDepth()"};
InternalCall<bool(ObjectPtr)> s_GetHasMoved{"OrvelEngine.CanvasRenderer::get_hasMoved()"};
// Seven lists: the vertices and the six channels split from them. The indices have a call of their
// own below.
InternalCall<void(MObject*, MObject*, MObject*, MObject*, MObject*, MObject*, MObject*)>
    s_SplitUIVertexStreams{"OrvelEngine.CanvasRenderer::SplitUIVertexStreamsInternal(System.Object,System."
                           "Object,System.Object,System.Object,"
                           "System.Object,System.Object,System.Object)"};
// The spelling "Indicies" is part of the signature that identifies the call, so it must stay as it
// is even though the variable is spelled differently.
InternalCall<void(MObject*, MObject*)> s_SplitIndicesStreams{
    "OrvelEngine.CanvasRenderer::SplitIndiciesStreamsInternal(System.Object,System.Object)"};
// Eight lists, because here the indices go in the same call as the channels.
InternalCall<void(MObject*, MObject*, MObject*, MObject*, MObject*, MObject*, MObject*, MObject*)>
    s_CreateUIVertexStream{
        "OrvelEngine.CanvasRenderer::CreateUIVertexStreamInternal(System.Object,System.Object,"
        "System.Object,System.Object,System.Object,System.Object,System.Object,System.Object)"};
} // namespace

// Splits in two steps, since no single call fills both the channels and the indices. Both steps
// read the same vertex list, so it must not change between them. For 4 vertices the index list
// becomes 0, 1, 2, 3.
void CanvasRenderer::SplitUIVertexStreams(Ref<calvex::List<UIVertex>> vertices,
                                          Ref<calvex::List<Vector3>> positions,
                                          Ref<calvex::List<Color32>> colors, Ref<calvex::List<Vector2>> uv0S,
                                          Ref<calvex::List<Vector2>> uv1S, Ref<calvex::List<Vector3>> normals,
                                          Ref<calvex::List<Vector4>> tangents,
                                          Ref<calvex::List<int32_t>> indices)
{
    s_SplitUIVertexStreams(vertices.Get(), positions.Get(), colors.Get(), uv0S.Get(), uv1S.Get(),
                           normals.Get(), tangents.Get());
    s_SplitIndicesStreams(vertices.Get(), indices.Get());
}

// The reverse of the split, done in one call: vertices is the list being built and the others
// supply its data. Several parameters share a type, such as uv0S and uv1S or positions and
// normals, so the compiler would not notice if two of them were swapped. The indices 0, 1, 2, 2
// give four vertices, the last two alike.
void CanvasRenderer::CreateUIVertexStream(Ref<calvex::List<UIVertex>> vertices,
                                          Ref<calvex::List<Vector3>> positions,
                                          Ref<calvex::List<Color32>> colors, Ref<calvex::List<Vector2>> uv0S,
                                          Ref<calvex::List<Vector2>> uv1S, Ref<calvex::List<Vector3>> normals,
                                          Ref<calvex::List<Vector4>> tangents,
                                          Ref<calvex::List<int32_t>> indices)
{
    s_CreateUIVertexStream(vertices.Get(), positions.Get(), colors.Get(), uv0S.Get(), uv1S.Get(),
                           normals.Get(), tangents.Get(), indices.Get());
}

void CanvasRenderer::Reflect(calvex::ClassBuilder<CanvasRenderer>& r)
{
    using ByIndex = void (CanvasRenderer::*)(Ref<Material>, int32_t);
    using WithTexture = void (CanvasRenderer::*)(Ref<Material>, Ref<Texture>);
    r.Method("SetColor", &CanvasRenderer::SetColor, Public);
    r.Method("GetColor", &CanvasRenderer::GetColor, Public);
    r.Method("EnableRectClipping", &CanvasRenderer::EnableRectClipping, Public);
    r.Method("DisableRectClipping", &CanvasRenderer::DisableRectClipping, Public);
    // This setter has no getter beside it in the class, so it is registered as a method under its
    // accessor name rather than as a property; popMaterialCount is handled the same way.
    r.Method("set_hasPopInstruction", &CanvasRenderer::set_hasPopInstruction, Public);
    r.Property("materialCount", &CanvasRenderer::get_materialCount, &CanvasRenderer::set_materialCount);
    // The name SetMaterial covers two overloads, so its address is ambiguous without a cast. Each
    // cast picks one, and both are registered under the same name, to be told apart by their
    // parameters.
    r.Method("SetMaterial", static_cast<ByIndex>(&CanvasRenderer::SetMaterial), Public);
    r.Method("SetMaterial", static_cast<WithTexture>(&CanvasRenderer::SetMaterial), Public);
    r.Method("set_popMaterialCount", &CanvasRenderer::set_popMaterialCount, Public);
    r.Method("SetPopMaterial", &CanvasRenderer::SetPopMaterial, Public);
    r.Method("SetTexture", &CanvasRenderer::SetTexture, Public);
    r.Method("SetMesh", &CanvasRenderer::SetMesh, Public);
    r.Method("Clear", &CanvasRenderer::Clear, Public);
    r.Property("cull", &CanvasRenderer::get_cull, &CanvasRenderer::set_cull);
    r.Property("absoluteDepth", &CanvasRenderer::get_absoluteDepth);
    r.Property("hasMoved", &CanvasRenderer::get_hasMoved);
    r.Method("SplitUIVertexStreams", &CanvasRenderer::SplitUIVertexStreams, Public | Static);
    r.Method("CreateUIVertexStream", &CanvasRenderer::CreateUIVertexStream, Public | Static);
    // The wrappers are Private to scripts although C++ code can call them.
    r.Method("INTERNAL_CALL_SetColor", &CanvasRenderer::INTERNAL_CALL_SetColor, Private | Static);
    r.Method("INTERNAL_CALL_GetColor", &CanvasRenderer::INTERNAL_CALL_GetColor, Private | Static);
    r.Method("INTERNAL_CALL_EnableRectClipping", &CanvasRenderer::INTERNAL_CALL_EnableRectClipping,
             Private | Static);
}

// The parameter is this function's own copy, so its address is valid only until the call returns.
void CanvasRenderer::SetColor(Color color)
{
    s_SetColor(this, &color);
}
Color CanvasRenderer::GetColor()
{
    // Zeroed first, so the value returned is defined even if the call leaves it unwritten.
    Color color{};
    s_GetColor(this, &color);
    return color;
}
void CanvasRenderer::EnableRectClipping(Rect rect)
{
    s_EnableRectClipping(this, &rect);
}
void CanvasRenderer::DisableRectClipping()
{
    s_DisableRectClipping(this);
}
void CanvasRenderer::set_hasPopInstruction(bool value)
{
    s_SetHasPopInstruction(this, value);
}
int32_t CanvasRenderer::get_materialCount()
{
    return s_GetMaterialCount(this);
}
void CanvasRenderer::set_materialCount(int32_t count)
{
    s_SetMaterialCount(this, count);
}
// The index is not checked here. The slot must already exist, so raise the material count before
// filling a new one.
void CanvasRenderer::SetMaterial(Ref<Material> material, int32_t index)
{
    s_SetMaterial(this, material.Get(), index);
}
void CanvasRenderer::SetMaterial(Ref<Material> material, Ref<Texture> texture)
{
    // The count has to come first, because setting slot 0 while the count is 0 would change
    // nothing. A count of 0 becomes 1, while a count of 3 stays 3, and slots 1 and 2 are not
    // touched here.
    set_materialCount(std::max(1, get_materialCount()));
    SetMaterial(material, 0);
    SetTexture(texture);
}
void CanvasRenderer::set_popMaterialCount(int32_t count)
{
    s_SetPopMaterialCount(this, count);
}
// Pop materials have their own count, set through set_popMaterialCount and separate from
// materialCount.
void CanvasRenderer::SetPopMaterial(Ref<Material> material, int32_t index)
{
    s_SetPopMaterial(this, material.Get(), index);
}
void CanvasRenderer::SetTexture(Ref<Texture> texture)
{
    s_SetTexture(this, texture.Get());
}
void CanvasRenderer::SetMesh(Ref<Mesh> mesh)
{
    s_SetMesh(this, mesh.Get());
}
void CanvasRenderer::Clear()
{
    s_Clear(this);
}
bool CanvasRenderer::get_cull()
{
    return s_GetCull(this);
}
void CanvasRenderer::set_cull(bool value)
{
    s_SetCull(this, value);
}
int32_t CanvasRenderer::get_absoluteDepth()
{
    return s_GetAbsoluteDepth(this);
}
bool CanvasRenderer::get_hasMoved()
{
    return s_GetHasMoved(this);
}
// Shares the slot with SetColor but hands over the caller's own Color rather than a copy.
void CanvasRenderer::INTERNAL_CALL_SetColor(Ref<CanvasRenderer> self, Color& color)
{
    s_SetColor(self.Get(), &color);
}
// The result is written straight into the caller's Color; unlike GetColor, nothing is zeroed
// beforehand.
void CanvasRenderer::INTERNAL_CALL_GetColor(Ref<CanvasRenderer> self, Color& color)
{
    s_GetColor(self.Get(), &color);
}
// Works as EnableRectClipping does, with the renderer given explicitly and the rectangle read from
// the caller's memory.
void CanvasRenderer::INTERNAL_CALL_EnableRectClipping(Ref<CanvasRenderer> self, Rect& rect)
{
    s_EnableRectClipping(self.Get(), &rect);
}
} // namespace OrvelEngine
