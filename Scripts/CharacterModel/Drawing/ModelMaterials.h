#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/CharacterModel/Drawing/MaterialIndex.h"
#include "Scripts/EngineAPI/Rendering/Material.h"
#include "Scripts/EngineAPI/Rendering/MaterialPropertyBlock.h"
#include "Scripts/EngineAPI/Rendering/Texture.h"

#include <cstdint>

// The materials every model draws with, shared by the whole process: one per
// MaterialIndex (shader names kModelShaderNames) and the mask material
// (kMaskShaderName), each made on first request and kept. Prepare chooses a
// batch's material and sets its properties (CharacterTexts.h names them): on
// the material itself for immediate settings and for masks, in the one shared
// property block for queued settings, so no material is copied per batch.
// Main thread only.
namespace Puppet
{
class ClipContext;
class DrawBatch;
class EngineDrawSettings;

class ModelMaterials : public calvex::MObject
{
    CALVEX_CLASS(ModelMaterials, calvex::MObject);

public:
    // Engine hide flags of every material: not saved.
    static constexpr int32_t kMaterialHideFlags = 4;

    calvex::Ref<calvex::Array<calvex::Ref<OrvelEngine::Material>>> materials;
    calvex::Ref<OrvelEngine::Material> maskMaterial;
    calvex::Ref<OrvelEngine::MaterialPropertyBlock> properties;
    int32_t anisoLevel;
    bool immediate;
    calvex::Ref<OrvelEngine::Material> current;
    // The engine's IDs of the property names, looked up once.
    calvex::Ref<calvex::Array<int32_t>> propertyIds;
    bool missingLogged;

    void Ctor();

    // The shared instance, made by the first GetInstance (tests swap it).
    static calvex::Ref<ModelMaterials> s_Instance;
    static calvex::Ref<ModelMaterials> GetInstance();

    // Raises IndexOutOfRangeException outside 0 … kMaterialCount − 1. Null
    // while the engine has no shader of the name (logged once).
    calvex::Ref<OrvelEngine::Material> GetMaterial(int32_t index);
    calvex::Ref<OrvelEngine::Material> GetMaskMaterial();
    // Also applied to the main texture of every material made so far.
    void SetAnisoLevel(int32_t level);
    // Chooses and fills the material for one batch of the settings; the
    // choice is `current` afterwards. False when there is none to draw with.
    bool Prepare(const calvex::Ref<EngineDrawSettings>& settings, const calvex::Ref<DrawBatch>& batch,
                 const calvex::Ref<OrvelEngine::Texture>& texture);
    // Draws the batch's combined mesh now (immediate) or queues it on the
    // layer with the current material and the property block.
    void Draw(const calvex::Ref<DrawBatch>& batch, const OrvelEngine::Matrix4x4& matrix, int32_t layer);

    // Whether the engine is inside a render message now (its stack holds one
    // of kRenderMessageNames).
    static bool InRenderMessage();
    // The mask cell (x, y, w, h in 0 … 1) as (left, bottom, right, top) in −1 … 1.
    static OrvelEngine::Vector4 CellRectangle(float x, float y, float w, float h);

private:
    calvex::Ref<OrvelEngine::Material> Made(const char* shaderName);
    int32_t Id(int32_t property) const { return (*propertyIds)[static_cast<uint32_t>(property)]; }
    // On the material when immediate, else in the property block.
    void SetTexture(const calvex::Ref<OrvelEngine::Material>& material, int32_t property,
                    const calvex::Ref<OrvelEngine::Texture>& value);
    void SetMatrix(const calvex::Ref<OrvelEngine::Material>& material, int32_t property,
                   const OrvelEngine::Matrix4x4& value);
    void SetFloat(const calvex::Ref<OrvelEngine::Material>& material, int32_t property, float value);
    void SetColor(const calvex::Ref<OrvelEngine::Material>& material, int32_t property,
                  const OrvelEngine::Color& value);
    void PrepareMask(const ClipContext& mask);
    calvex::Ref<OrvelEngine::Material> PrepareModel(const calvex::Ref<EngineDrawSettings>& settings,
                                                    const DrawBatch& batch);
};
} // namespace Puppet
