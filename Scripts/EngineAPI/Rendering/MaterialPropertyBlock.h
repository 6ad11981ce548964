#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Rendering/Texture.h"

// Per-draw property overrides that travel with Graphics.DrawMesh (a draw copies them, so later changes do
// not reach draws already queued). Its one field points at the native property sheet the constructor
// makes; the finalizer releases it once. A block without a sheet raises NullReferenceException "GetRef".
namespace OrvelEngine
{
class MaterialPropertyBlock : public calvex::MObject
{
    CALVEX_CLASS(MaterialPropertyBlock, calvex::MObject);

public:
    void Ctor();
    void Finalize();
    void SetFloat(calvex::Ref<calvex::String> name, float value);
    void SetFloat(int32_t id, float value);
    void SetColor(calvex::Ref<calvex::String> name, Color color);
    void SetColor(int32_t id, Color color);
    void SetMatrix(calvex::Ref<calvex::String> name, Matrix4x4 matrix);
    void SetMatrix(int32_t id, Matrix4x4 matrix);
    // A null or destroyed texture raises ArgumentException "texture is null".
    void SetTexture(calvex::Ref<calvex::String> name, calvex::Ref<Texture> texture);
    void SetTexture(int32_t id, calvex::Ref<Texture> texture);

    void* m_Ptr;
    // The bare internal-call wrappers beside the members above; each shares its member's call slot.
    static void INTERNAL_CALL_SetColor(calvex::Ref<MaterialPropertyBlock> self, int32_t nameID, Color& value);
    static void INTERNAL_CALL_SetMatrix(calvex::Ref<MaterialPropertyBlock> self, int32_t nameID,
                                        Matrix4x4& value);
};
} // namespace OrvelEngine
