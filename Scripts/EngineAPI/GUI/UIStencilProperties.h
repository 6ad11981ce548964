#pragma once

// The names under which the canvas shaders take their stencil test, colour mask and alpha clip from a
// material, shared by the built-in "UI/Default" shader and the engine UI module that sets them. The
// shader's defaults (reference 0, compare 8 always, pass 0 keep, masks 255, colour mask 15, no clip)
// draw exactly as a shader without these properties.
namespace OrvelEngine
{
inline constexpr const char* kStencilRefProperty = "_StencilRef";
inline constexpr const char* kStencilCompareProperty = "_StencilCompare";
inline constexpr const char* kStencilPassProperty = "_StencilPass";
inline constexpr const char* kStencilReadMaskProperty = "_StencilReadMask";
inline constexpr const char* kStencilWriteMaskProperty = "_StencilWriteMask";
inline constexpr const char* kColourWriteMaskProperty = "_ColourWriteMask";
inline constexpr const char* kAlphaClipProperty = "_AlphaClip";
// Fragments whose alpha is below 0.001 are discarded while it is on, so a mask's transparent pixels
// write no stencil.
inline constexpr const char* kAlphaClipKeyword = "UI_ALPHA_CLIP";
} // namespace OrvelEngine
