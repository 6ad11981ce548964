/*
 * Forwards a property block's construction, finalization and property writes from scripts to the
 * engine through internal-call slots. Setters come in pairs: the overload taking a name resolves
 * it to an ID with Shader::PropertyToID and hands over to the overload taking the ID, which calls
 * the slot. The object itself is the first argument of the calls, and no copy of the written
 * values is kept on this side. Ctor has to run before a setter, because the setters write to the
 * native sheet it makes.
 */
#include "Scripts/EngineAPI/Rendering/MaterialPropertyBlock.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Rendering/Shader.h"

using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Private;
using calvex::MA::Public;
using calvex::MA::Static;

// Joined to the literal after it at compile time, so BLOCK_CALL "InitBlock()" is one string naming
// both class and method.
#define BLOCK_CALL "OrvelEngine.MaterialPropertyBlock::"

namespace OrvelEngine
{
namespace
{
InternalCall<void(MObject*)> s_InitBlock{BLOCK_CALL "InitBlock()"};
InternalCall<void(MObject*)> s_DestroyBlock{BLOCK_CALL "DestroyBlock()"};
InternalCall<void(MObject*, int32_t, float)> s_SetFloat{BLOCK_CALL "SetFloat(System.Int32,System.Single)"};
// The signature takes the colour by reference, so the slot carries a Color* where SetFloat passes
// its value directly.
InternalCall<void(MObject*, int32_t, Color*)> s_SetColor{
    BLOCK_CALL "INTERNAL_CALL_SetColor(OrvelEngine.MaterialPropertyBlock,System.Int32,OrvelEngine.Color&)"};
InternalCall<void(MObject*, int32_t, Matrix4x4*)> s_SetMatrix{
    BLOCK_CALL
    "INTERNAL_CALL_SetMatrix(OrvelEngine.MaterialPropertyBlock,System.Int32,OrvelEngine.Matrix4x4&)"};
InternalCall<void(MObject*, int32_t, MObject*)> s_SetTexture{BLOCK_CALL
                                                             "SetTexture(System.Int32,OrvelEngine.Texture)"};
} // namespace

void MaterialPropertyBlock::Reflect(calvex::ClassBuilder<MaterialPropertyBlock>& r)
{
    using B = MaterialPropertyBlock;
    using Name = Ref<String>;
    // No method below reads or writes m_Ptr; they pass the object itself to the engine.
    r.Native(&B::m_Ptr);
    r.Method(".ctor", &B::Ctor, Public);
    r.Finalizer(&B::Finalize);
    // The casts choose one overload; a bare &B::SetFloat would be ambiguous, as both forms share
    // the name.
    r.Method("SetFloat", static_cast<void (B::*)(Name, float)>(&B::SetFloat), Public);
    r.Method("SetFloat", static_cast<void (B::*)(int32_t, float)>(&B::SetFloat), Public);
    r.Method("SetColor", static_cast<void (B::*)(Name, Color)>(&B::SetColor), Public);
    r.Method("SetColor", static_cast<void (B::*)(int32_t, Color)>(&B::SetColor), Public);
    r.Method("SetMatrix", static_cast<void (B::*)(Name, Matrix4x4)>(&B::SetMatrix), Public);
    r.Method("SetMatrix", static_cast<void (B::*)(int32_t, Matrix4x4)>(&B::SetMatrix), Public);
    r.Method("SetTexture", static_cast<void (B::*)(Name, Ref<Texture>)>(&B::SetTexture), Public);
    r.Method("SetTexture", static_cast<void (B::*)(int32_t, Ref<Texture>)>(&B::SetTexture), Public);
    r.Method("INTERNAL_CALL_SetColor", &MaterialPropertyBlock::INTERNAL_CALL_SetColor, Private | Static);
    r.Method("INTERNAL_CALL_SetMatrix", &MaterialPropertyBlock::INTERNAL_CALL_SetMatrix, Private | Static);
}

void MaterialPropertyBlock::Ctor()
{
    s_InitBlock(this);
}

void MaterialPropertyBlock::Finalize()
{
    s_DestroyBlock(this);
}

void MaterialPropertyBlock::SetFloat(Ref<String> name, float value)
{
    SetFloat(Shader::PropertyToID(name), value);
}

void MaterialPropertyBlock::SetFloat(int32_t id, float value)
{
    s_SetFloat(this, id, value);
}

void MaterialPropertyBlock::SetColor(Ref<String> name, Color color)
{
    SetColor(Shader::PropertyToID(name), color);
}

void MaterialPropertyBlock::SetColor(int32_t id, Color color)
{
    // color is this call's own copy, so the pointer handed over is good only until the method
    // returns.
    s_SetColor(this, id, &color);
}

void MaterialPropertyBlock::SetMatrix(Ref<String> name, Matrix4x4 matrix)
{
    SetMatrix(Shader::PropertyToID(name), matrix);
}

void MaterialPropertyBlock::SetMatrix(int32_t id, Matrix4x4 matrix)
{
    s_SetMatrix(this, id, &matrix);
}

void MaterialPropertyBlock::SetTexture(Ref<String> name, Ref<Texture> texture)
{
    SetTexture(Shader::PropertyToID(name), texture);
}

void MaterialPropertyBlock::SetTexture(int32_t id, Ref<Texture> texture)
{
    s_SetTexture(this, id, texture.Get());
}

void MaterialPropertyBlock::INTERNAL_CALL_SetColor(Ref<MaterialPropertyBlock> self, int32_t nameID,
                                                   Color& value)
{
    // Passes on the address of the caller's own Color, where the member passes the address of a
    // copy.
    s_SetColor(self.Get(), nameID, &value);
}

void MaterialPropertyBlock::INTERNAL_CALL_SetMatrix(Ref<MaterialPropertyBlock> self, int32_t nameID,
                                                    Matrix4x4& value)
{
    s_SetMatrix(self.Get(), nameID, &value);
}
} // namespace OrvelEngine
