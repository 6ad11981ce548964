#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/EngineAPI/Rendering/Texture.h"

#include <cstdint>

// The model the application loads and drives: a PuppetModel that draws itself
// through the engine. Its render type, fixed at construction, picks its draw
// settings: 1 queues the meshes to the cameras (and may run from the frame
// update), anything else draws at once into the current target (and must run
// while the engine renders the object). The settings are made on the first
// request, with culling off and locked. Update evaluates the model and draws
// its masks; Draw draws its meshes; both do nothing while the skip flag is
// set. Main thread only.
namespace Puppet
{
class EngineDrawSettings;

class EnginePuppetModel : public PuppetModel
{
    CALVEX_CLASS(EnginePuppetModel, PuppetModel);

public:
    static constexpr int32_t kImmediate = 0;
    static constexpr int32_t kQueued = 1;

    int32_t renderType;
    calvex::Ref<EngineDrawSettings> drawSettings;

    void Ctor();
    void Ctor(int32_t type);

    // A new model of the render type, loaded from the bytes: the reader's
    // errors pass to the caller (after which no model is returned), a missing
    // end marker or newer version only sets error flags on the model returned.
    static calvex::Ref<EnginePuppetModel> Load(const calvex::Ref<calvex::Array<uint8_t>>& bytes,
                                               int32_t type);
    static calvex::Ref<EnginePuppetModel> Load(const calvex::Ref<ByteReader>& input, int32_t type);
    // Immediate drawing, as the framework draws.
    static calvex::Ref<EnginePuppetModel> Load(const calvex::Ref<calvex::Array<uint8_t>>& bytes);

    calvex::Ref<EngineDrawSettings> GetDrawSettings();
    int32_t GetRenderMode() const { return renderType; }
    void SetTexture(int32_t textureNumber, const calvex::Ref<OrvelEngine::Texture>& texture);
    // The matrix the meshes are drawn with.
    void SetMatrix(const OrvelEngine::Matrix4x4& matrix);
    // Sets the settings' culling and keeps the drawables from changing it.
    void SetCulling(bool on);

    void Update() override;
    void Draw() override;
};
} // namespace Puppet
