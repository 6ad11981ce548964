/*
 * Puts textures and samplers on units while skipping GL calls the record shows to be redundant.
 * The record is only as good as its last update, so code that changes bindings elsewhere must
 * reset it.
 */
#include "Runtime/Graphics/Device/GLES/TextureUnitsGLES.h"

#include "Runtime/Graphics/Device/GLES/GLWrapperGLES.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"

namespace
{
// Filter (0 point, 1 bilinear) and wrap (0 repeat, 1 clamp) of each kind.
constexpr int32_t kSamplerFilter[4] = {0, 1, 0, 1};
constexpr int32_t kSamplerWrap[4] = {1, 1, 0, 0};
} // namespace

TextureUnitsGLES::TextureUnitsGLES()
{
    ResetAll();
}

uint32_t TextureUnitsGLES::SamplerFor(GLWrapperGLES& gl, int32_t kind)
{
    // Kinds outside the table, such as kNoSampler, give name 0, which unbinds the unit's sampler
    // object.
    if (kind < 0 || kind > 3)
        return 0;
    // Each sampler is created on first use and shared by the units from then on.
    if (m_Samplers[kind] == 0)
        m_Samplers[kind] = gl.CreateSampler(kSamplerFilter[kind], kSamplerWrap[kind], 0);
    return m_Samplers[kind];
}

void TextureUnitsGLES::SetTextureOnUnit(GLWrapperGLES& gl, uint32_t texture, int32_t dimension, int32_t unit,
                                        int32_t samplerKind)
{
    if (unit < 0 || unit >= kUnitCount)
        return;
    if (m_ActiveUnit != unit)
    {
        gl.SetActiveTexture(unit);
        m_ActiveUnit = unit;
    }
    Unit& record = m_Units[unit];
    if (record.samplerKind != samplerKind && gl.GetCaps().hasComputeShaders)
    {
        gl.BindSampler(unit, SamplerFor(gl, samplerKind));
        record.samplerKind = samplerKind;
    }
    // A unit at or beyond the used count has not been set since ResetAll, so its texture is bound
    // without consulting the record.
    if (static_cast<uint32_t>(unit) >= m_UsedCount)
        m_UsedCount = static_cast<uint32_t>(unit) + 1;
    else if (record.texture == texture && gl.GetTextureOnUnit(unit) == texture)
        return; // the wrapper check: a deleted name that GL handed out again is no longer bound
    gl.BindTexture(texture, dimension);
    record.texture = texture;
    record.dimension = dimension;
}

void TextureUnitsGLES::ResetTextureUnit(int32_t unit)
{
    if (unit >= 0 && unit < kUnitCount)
        m_Units[unit] = Unit{};
}

void TextureUnitsGLES::ResetAll()
{
    for (int32_t unit = 0; unit < kUnitCount; ++unit)
        ResetTextureUnit(unit);
    m_UsedCount = 0;
    // No unit matches -1, so the next SetTextureOnUnit selects its unit again.
    m_ActiveUnit = -1;
}

void TextureUnitsGLES::DeleteSamplers(GLWrapperGLES& gl)
{
    for (uint32_t& sampler : m_Samplers)
    {
        gl.DeleteSampler(sampler);
        sampler = 0;
    }
}
