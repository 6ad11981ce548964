#pragma once

#include <string>
#include <vector>

// The shaders every build writes into the built-in resources, as source:
// "Internal-ErrorShader.shader" (what a shader that cannot run and a
// material without shader draw with: flat magenta),
// "Internal-Clear.shader" (a camera's clear drawn as geometry: pass 0 clears
// colour and depth, pass 1 colour only, pass 2 depth only, each to the
// vertices' colour and position, depth test off),
// "Internal-GUITexture.shader" (GUI textures and DrawGUITexture: _MainTex
// times the vertex colour doubled, alpha-blended, depth test off),
// "Internal-GUITextureClip.shader" and "Internal-GUITextureClipText.shader" (the GUI's styles: _MainTex
// times the vertex colour, and the text's _Color times the font texture's alpha, each masked by the alpha
// of "_GUIClipTexture" at "_GUIClipTextureMatrix" times the view-space position; blended, depth test off),
// "Internal-Flare.shader" ("Hidden/Internal-Flare": the global
// "_FlareTexture" times the vertex colour, added, depth test off),
// "Internal-Halo.shader" ("Hidden/Internal-Halo": the vertex colour fading
// from the centre to the rim, added, depth-tested without writes) and
// "Sprites-Default.shader" ("Sprites/Default": the sprite texture times the
// vertex colour, alpha-blended, the alpha from "_AlphaTex" when
// "_AlphaSplitEnabled" is set), under the material "Sprites-Default.mat",
// "UI/UI-Default.shader" ("UI/Default", the canvas UI's: "_MainTex" plus "_TextureSampleAdd" times the
// vertex colour, transparent where "_UseClipRect" is set and the canvas-space position is outside
// "_ClipRect", blended, depth-tested by the global "orvel_GUIZTestMode", queue 3000),
// "Internal-BlitCopy.shader" (Blit's plain copy: the texture at its scale and
// offset, no depth test or writes), "Camera-DepthNormalTexture.shader" (a camera's depth-normals texture,
// drawn as a replacement by "RenderType": opaque objects' view normal and linear depth),
// "Internal-CombineDepthNormals.shader" (the deferred paths' depth texture and world normals buffer
// into the same encoding, as one blit; the background keeps the clear colour) and the cube
// filters "Internal-CubeBlend.shader", "Internal-CubeCopy.shader" and "Internal-CubeBlur.shader"
// ("Hidden/CubeBlend": "_TexA" and "_TexB" mixed by "_value"; "Hidden/CubeCopy": "_MainTex" at
// "_Level"; "Hidden/CubeBlur": a tent of "_MainTex" at "_Level" over "_Radius" texels of size
// "_Texel" times "_Scale"; each sampled along the quad's direction, no depth test or writes), and
// those of BuiltinLitShaders.h, BuiltinPathShaders.h (the render paths' lighting) and
// BuiltinDebugShaders.h.
struct BuiltinShaderSource
{
    const char* resourceName; // as the built-in resource table names it
    std::string source;
};

std::vector<BuiltinShaderSource> GetBuiltinShaderSources();
