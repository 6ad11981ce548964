#pragma once

#include "Runtime/Graphics/Device/TextureID.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"

#include <cstdint>

class Cubemap;
class Texture2D;

// The small textures the engine makes in code once the graphics device
// exists and keeps for the whole run: plain colours for shader properties
// no material sets ("white", "bump", ...), the lighting lookups (attenuation,
// halo, N.H x roughness), a random-rotation texture, a grey ramp, a black
// cube, the per-dimension defaults (2D, cube, and 3D where the device has
// volumes) and the level-of-detail dither masks. They are
// hidden objects (hide flags 61), kept out of scene saving and unloading.
// InitializeBuiltinTextures also binds them to the device's built-in shader
// texture table. Before it has run every getter answers null or ID 0; on a
// device without 3D textures the volume default and "_DitherMaskLOD" hold
// none. Main thread; the getters may be read from the render loops afterwards.

// Makes every built-in texture; later calls do nothing. Needs the device.
void InitializeBuiltinTextures();
// Forgets the built-ins (engine shutdown, after the object registry let them go).
void ForgetBuiltinTextures();

Texture2D* GetWhiteTexture();
Texture2D* GetBlackTexture();
Texture2D* GetAttenuationTexture();
Texture2D* GetHaloTexture();
Cubemap* GetBlackCubeTexture();
TextureID GetBlackTextureID();
TextureID GetBlackCubeTextureID();
// Dimension 0 none, 1 1D, 2 2D, 3 3D, 4 cube, 5 any; no texture outside 0-5.
TextureID GetDefaultTextureIDForDimension(int32_t dimension);
// The entry the shader system binds for a dimension; entry 5 was made
// before dimension 5 had its texture, so it holds none.
TexturePropertyEntry GetDefaultTexEnvForDimension(int32_t dimension);
