/*
 * Lets scripts create, configure, activate and pool native render textures. Property calls go
 * through Self, which needs a linked native object, while the calls that take a texture as an
 * argument accept null. Native results return to scripts through WrapperOf. CreateRenderTexture
 * must have linked a script object before the property calls can work on it, and pooled textures
 * are obtained with GetTemporary and handed back with ReleaseTemporary.
 */
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

namespace
{
// Dereferences without a check of its own, relying on the lookup to throw rather than return null.
RenderTexture& Self(ScriptingObjectPtr self)
{
    return *GetNativeObjectOrThrow<RenderTexture>(self);
}

// Passes null through as a null script reference, so a missing texture never gets a wrapper.
ScriptingObjectPtr WrapperOf(Object* object)
{
    return object != nullptr ? GetOrCreateScriptingObject(object) : nullptr;
}

// Scripts give depth as bits: none, 16 or 24 and more.
int32_t DepthFormatOfBits(int32_t bits)
{
    // Counts between the named sizes round up: 1 to 16 give 1, 17 and above give 2, and zero or a
    // negative count gives 0.
    return bits <= 0 ? 0 : bits <= 16 ? 1 : 2;
}

void CreateRenderTexture(ScriptingObjectPtr self)
{
    // The cast from Object is valid because the class ID requested is RenderTexture's own.
    auto* texture = static_cast<RenderTexture*>(
        Object::Produce(RenderTexture::kClassID, 0, kMemBaseObject, kCreationModeNormal));
    texture->SetCreatedFromScript(true);
    texture->Reset();
    // Linked before AfterLoad, so the script object already leads to its native texture when that
    // step runs.
    LinkScriptingObjectToNative(self, texture);
    texture->AfterLoad(4);
}

int32_t GetWidth(ScriptingObjectPtr self)
{
    return Self(self).GetDataWidth();
}

int32_t GetHeight(ScriptingObjectPtr self)
{
    return Self(self).GetDataHeight();
}

void SetWidth(ScriptingObjectPtr self, int32_t width)
{
    Self(self).SetWidth(width);
}

void SetHeight(ScriptingObjectPtr self, int32_t height)
{
    Self(self).SetHeight(height);
}

void SetSRGBReadWrite(ScriptingObjectPtr self, bool sRGB)
{
    Self(self).SetSRGB(sRGB);
}

void SetDepth(ScriptingObjectPtr self, int32_t bits)
{
    Self(self).SetDepthFormat(DepthFormatOfBits(bits));
}

void SetFormat(ScriptingObjectPtr self, int32_t format)
{
    Self(self).SetColorFormat(format);
}

bool Create(ScriptingObjectPtr self)
{
    return Self(self).Create();
}

void DiscardContents(ScriptingObjectPtr self, bool color, bool depth)
{
    RenderTexture::DiscardContents(&Self(self), color, depth);
}

ScriptingObjectPtr GetActive()
{
    return WrapperOf(RenderTexture::GetActive(0));
}

void SetActive(ScriptingObjectPtr texture)
{
    // Null is a legal argument here and is passed on as a null native texture, which is why this
    // does not go through Self, whose lookup throws.
    RenderTexture* native =
        texture != nullptr ? static_cast<RenderTexture*>(GetCachedPtrFromScriptingObject(texture)) : nullptr;
    RenderTexture::SetActive(native, 0, -1, 0);
}

ScriptingObjectPtr GetTemporary(int32_t width, int32_t height, int32_t depthBits, int32_t format,
                                int32_t readWrite, int32_t antiAliasing)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    // Without a pool the script receives null, so a caller has to be ready for that result.
    if (pool == nullptr)
        return nullptr;
    // The depth bits take the same mapping as SetDepth, so a request for 24 bits reaches the pool
    // as format 2.
    return WrapperOf(
        pool->GetTempBuffer(width, height, DepthFormatOfBits(depthBits), format, 2, readWrite, antiAliasing));
}

void ReleaseTemporary(ScriptingObjectPtr texture)
{
    // Does nothing when the pool is gone or the reference is null, so a release may follow a
    // GetTemporary that returned null.
    RenderBufferManager* pool = GetRenderBufferManager();
    if (pool != nullptr && texture != nullptr)
        pool->ReleaseTempBuffer(static_cast<RenderTexture*>(GetCachedPtrFromScriptingObject(texture)));
}
} // namespace

void RegisterRenderTextureBindings()
{
    RegisterBinding("OrvelEngine.RenderTexture::Internal_CreateRenderTexture", &CreateRenderTexture);
    RegisterBinding("OrvelEngine.RenderTexture::Internal_GetWidth", &GetWidth);
    RegisterBinding("OrvelEngine.RenderTexture::Internal_GetHeight", &GetHeight);
    RegisterBinding("OrvelEngine.RenderTexture::Internal_SetWidth", &SetWidth);
    RegisterBinding("OrvelEngine.RenderTexture::Internal_SetHeight", &SetHeight);
    RegisterBinding("OrvelEngine.RenderTexture::Internal_SetSRGBReadWrite", &SetSRGBReadWrite);
    RegisterBinding("OrvelEngine.RenderTexture::set_depth", &SetDepth);
    RegisterBinding("OrvelEngine.RenderTexture::set_format", &SetFormat);
    RegisterBinding("OrvelEngine.RenderTexture::INTERNAL_CALL_Create", &Create);
    RegisterBinding("OrvelEngine.RenderTexture::DiscardContents", &DiscardContents);
    RegisterBinding("OrvelEngine.RenderTexture::get_active", &GetActive);
    RegisterBinding("OrvelEngine.RenderTexture::set_active", &SetActive);
    RegisterBinding("OrvelEngine.RenderTexture::GetTemporary", &GetTemporary);
    RegisterBinding("OrvelEngine.RenderTexture::ReleaseTemporary", &ReleaseTemporary);
}
