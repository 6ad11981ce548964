#pragma once

#include <cstdint>

class GLWrapperGLES;

// The device's record of what each texture unit holds, and the four sampler
// objects shared by all units: kind 0 point clamp, 1 bilinear clamp, 2 point
// repeat, 3 bilinear repeat (4: no sampler object). Sampler objects are bound
// per unit only where compute shaders exist; elsewhere textures carry their
// own sampling parameters. Reset forgets the units but keeps the samplers,
// which live until DeleteSamplers.
class TextureUnitsGLES
{
public:
    static constexpr int32_t kUnitCount = 32;
    static constexpr int32_t kNoSampler = 4;

    struct Unit
    {
        uint32_t texture = 0xFFFFFFFFu;
        int32_t samplerKind = kNoSampler;
        int32_t dimension = 0;
    };

    TextureUnitsGLES();

    // Binds `texture` on `unit` with the sampler of `samplerKind`, skipping
    // what the record shows in place. A unit outside 0..31 is ignored.
    void SetTextureOnUnit(GLWrapperGLES& gl, uint32_t texture, int32_t dimension, int32_t unit,
                          int32_t samplerKind);
    void ResetTextureUnit(int32_t unit);
    void ResetAll();
    void DeleteSamplers(GLWrapperGLES& gl);

    const Unit& GetUnit(int32_t unit) const { return m_Units[unit]; }
    uint32_t GetUsedCount() const { return m_UsedCount; }
    uint32_t GetSampler(int32_t kind) const { return m_Samplers[kind]; }

private:
    uint32_t SamplerFor(GLWrapperGLES& gl, int32_t kind);

    Unit m_Units[kUnitCount];
    uint32_t m_UsedCount = 0;
    int32_t m_ActiveUnit = -1;
    uint32_t m_Samplers[4] = {};
};
