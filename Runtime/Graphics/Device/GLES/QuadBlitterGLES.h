#pragma once

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Device/TextureID.h"

#include <cstdint>

class GfxDeviceGLES;
class GLWrapperGLES;
struct DeviceBlendState;
struct DeviceDepthState;
struct DeviceStencilState;
struct DeviceRasterState;

// Copies a texture into the bound render target by drawing one textured
// triangle that covers the viewport: where a framebuffer blit is missing or
// the colour must be converted on the way. Owns a small program, its vertex
// and index buffers and the device state objects of that draw (no depth,
// stencil, blending or culling).
//
// The program is built once, on the first Build; a build whose shaders do
// not compile or whose program does not link leaves no program, and draws
// then do nothing. Render thread, with the context it was built on current.
class QuadBlitterGLES
{
public:
    // Alpha mode 0 writes alpha 1, 1 keeps the texture's alpha; `sRGB`
    // converts the colour from linear to sRGB. Only the first call builds:
    // later ones keep its variant. True when a program exists.
    bool Build(GfxDeviceGLES& device, int32_t alphaMode, bool sRGB);
    bool IsBuilt() const { return m_Program != 0; }

    // uv: offset (x, y) then scale (z, w) of the texture coordinates, which
    // run from 0 to 1 across the viewport. A texture the ID map does not
    // know is drawn as whatever unit 0 samples as texture 0.
    void Draw(GfxDeviceGLES& device, TextureID texture, const float uv[4]);
    void DrawFull(GfxDeviceGLES& device, TextureID texture);
    // Draws the source rectangle of the texture (in texels) into the
    // destination rectangle of the target; the viewport and the scissor are
    // as before afterwards.
    void DrawRect(GfxDeviceGLES& device, int32_t textureWidth, int32_t textureHeight, TextureID texture,
                  const GfxRect& source, const GfxRect& destination);

    // Deletes the program and buffers and forgets the state objects; the
    // next Build builds again.
    void Release(GLWrapperGLES& gl);

private:
    bool BuildProgram(GLWrapperGLES& gl, int32_t alphaMode, bool sRGB);

    bool m_Attempted = false;
    uint32_t m_Program = 0;
    uint32_t m_VertexBuffer = 0;
    uint32_t m_IndexBuffer = 0;
    int32_t m_TextureLocation = -1;
    int32_t m_UVLocation = -1;
    const DeviceDepthState* m_Depth = nullptr;
    const DeviceStencilState* m_Stencil = nullptr;
    const DeviceBlendState* m_Blend = nullptr;
    const DeviceRasterState* m_Raster = nullptr;
};
