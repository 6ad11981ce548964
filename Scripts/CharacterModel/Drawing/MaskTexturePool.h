#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/List.h"
#include "Scripts/EngineAPI/Rendering/RenderTexture.h"

#include <cstdint>

// The square mask textures every model's mask pass draws into, borrowed from
// the engine's temporary render textures and kept process-wide across frames:
// a model asking again in the next frame gets the texture it had (two models
// in one frame get two), and a texture nobody asked for in the last two frames
// goes back to the engine at the next request. Main thread only.
namespace Puppet
{
class MaskTextureSlot : public calvex::MObject
{
    CALVEX_CLASS(MaskTextureSlot, calvex::MObject);

public:
    static constexpr int32_t kEmpty = -100;

    calvex::Ref<OrvelEngine::RenderTexture> texture;
    int32_t lastFrame;

    void Ctor();
};

class MaskTexturePool : public calvex::MObject
{
    CALVEX_CLASS(MaskTexturePool, calvex::MObject);

public:
    // A texture of PuppetRuntime::GetMaskTextureSize pixels for the engine's
    // current frame, null when the engine has none to give.
    static calvex::Ref<OrvelEngine::RenderTexture> GetMaskTexture();
    // The same for a given frame number.
    static calvex::Ref<OrvelEngine::RenderTexture> Acquire(int32_t frame);
    // Textures currently borrowed from the engine.
    static int32_t get_InUse() { return s_InUse; }
    // Gives every texture back and forgets the frames.
    static void ReleaseAll();

private:
    static void ReleaseStale(int32_t frame);
    static calvex::Ref<MaskTextureSlot> FreeSlot();

    static calvex::Ref<calvex::List<calvex::Ref<MaskTextureSlot>>> s_Slots;
    static int32_t s_LastFrame;
    static int32_t s_InUse;
};
} // namespace Puppet
