/*
 * Backs the scripts' material property blocks with a native property sheet. InitBlock creates the
 * sheet and stores its pointer inside the managed object, the setters fetch it from there and
 * write one property by its numeric ID, and DestroyBlock releases it. InitBlock therefore has to
 * run before any setter.
 */
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

#include <cstring>

// A property block's sheet lives from its constructor to its finalizer; the managed field holds it.
namespace
{
// The pointer sits directly behind the object header, so it must stay the first field of the
// managed class. It is returned by reference so that callers can store to it as well as read it.
ShaderPropertySheet*& SheetField(ScriptingObjectPtr block)
{
    return *reinterpret_cast<ShaderPropertySheet**>(reinterpret_cast<uint8_t*>(block) +
                                                    calvex::kObjectHeaderSize);
}

void InitBlock(ScriptingObjectPtr self)
{
    // Overwrites the field without looking at it, so this must run once per block; a second call
    // would lose the earlier sheet.
    SheetField(self) = OrvelNew<ShaderPropertySheet>(kMemShader, kMemRenderer);
}

// The block is being finalised and is not used again, so the sheet goes at once.
void DestroyBlock(ScriptingObjectPtr self)
{
    // A block whose constructor never stored a sheet can still be finalised, and then there is
    // nothing to release.
    if (self == nullptr || SheetField(self) == nullptr)
        return;
    // The label is the one the sheet was allocated with in InitBlock; the two have to stay the
    // same.
    SheetField(self)->ReleaseWithLabel(kMemShader);
    // Cleared so that a repeated call stops at the test above instead of releasing twice.
    SheetField(self) = nullptr;
}

void SetFloat(ScriptingObjectPtr self, int32_t id, float value)
{
    GetHandleOrThrow<ShaderPropertySheet>(self)->SetFloat(FastPropertyName{id}, value, false);
}

void SetColor(ScriptingObjectPtr self, int32_t id, OrvelEngine::Color* color)
{
    GetHandleOrThrow<ShaderPropertySheet>(self)->SetVector(
        FastPropertyName{id}, Vector4f{color->r, color->g, color->b, color->a}, true);
}

void SetMatrix(ScriptingObjectPtr self, int32_t id, OrvelEngine::Matrix4x4* value)
{
    Matrix4x4f matrix;
    // The elements are copied as they lie, without transposing, so both matrix types must store
    // them in the same order.
    std::memcpy(matrix.m_Data, value->m, sizeof(value->m));
    GetHandleOrThrow<ShaderPropertySheet>(self)->SetMatrix(FastPropertyName{id}, matrix);
}

// The texture is tested before the block; the sheet takes the texture's own ID, not an alternate one.
void SetTexture(ScriptingObjectPtr self, int32_t id, ScriptingObjectPtr texture)
{
    // A null reference and an object whose cached native pointer is null end in the same
    // exception.
    auto* native =
        static_cast<Texture*>(texture != nullptr ? GetCachedPtrFromScriptingObject(texture) : nullptr);
    if (native == nullptr)
        RaiseArgumentException("texture is null");
    // The qualified name calls Texture's own function without virtual dispatch, so an override in
    // a subclass is passed over.
    GetHandleOrThrow<ShaderPropertySheet>(self)->SetTextureID(
        FastPropertyName{id}, native->Texture::GetTextureID(), native->GetDimension());
}
} // namespace

void RegisterMaterialPropertyBlockBindings()
{
    RegisterBinding("OrvelEngine.MaterialPropertyBlock::InitBlock", &InitBlock);
    RegisterBinding("OrvelEngine.MaterialPropertyBlock::DestroyBlock", &DestroyBlock);
    RegisterBinding("OrvelEngine.MaterialPropertyBlock::SetFloat", &SetFloat);
    RegisterBinding("OrvelEngine.MaterialPropertyBlock::INTERNAL_CALL_SetColor", &SetColor);
    RegisterBinding("OrvelEngine.MaterialPropertyBlock::INTERNAL_CALL_SetMatrix", &SetMatrix);
    RegisterBinding("OrvelEngine.MaterialPropertyBlock::SetTexture", &SetTexture);
}
