#pragma once

#include <string>
#include <vector>

// The pieces the builder's generated shaders share: the keywords a
// sub-program is written for, the shader-text heads of sub-programs and
// their vertex bindings, and Metal programs assembled from their parts
// (constant buffers laid out at Metal's offsets, textures bound in order,
// unit i with sampler i) with the Metal shadow functions of the lit passes.
// Every function returns text; none keeps state.
namespace ShaderPieces
{
// The vertex channels a program reads besides the position.
enum Channels : unsigned
{
    kNormal = 1,
    kTexcoord = 2,
    kTexcoord2 = 4, // the real-time lightmap's coordinates
    kTexcoord1 = 8, // the baked lightmap's coordinates
};

// How a lit pass samples its light's shadow.
enum class ShadowSampling
{
    kNone,
    kScreen, // SHADOWS_SCREEN: the camera's screen-space mask
    kDepth,  // SHADOWS_DEPTH: the light's depth map at _World2Shadow
    kCube,   // SHADOWS_CUBE: a point light's distances over its range
};

// The keywords a sub-program is written for.
struct Variant
{
    bool gamma = false; // ORVEL_COLORSPACE_GAMMA: the frame is lit in gamma space
    bool hdr = false;   // ORVEL_HDR_ON: the light buffer or target holds light, not 2^-light
    ShadowSampling shadow = ShadowSampling::kNone;
    bool native = false;          // SHADOWS_NATIVE: the map compares depths itself
    bool soft = false;            // SHADOWS_SOFT: several taps filtered
    bool splitSpheres = false;    // SHADOWS_SPLIT_SPHERES: cascades chosen by their spheres
    bool spot = false;            // SPOT: an added light lit through its cone, cookie and falloff
    bool dynamicLightmap = false; // DYNAMICLIGHTMAP_ON: the real-time lightmap in place of the ambient probe
};

// A Metal constant-buffer member: a matrix, a vector or (scalar) one float.
struct MetalConstant
{
    bool matrix;
    const char* name;
    bool scalar = false;
};

// A Metal fragment texture: a colour map, a cube map or a depth map
// (read as depth, or compared through its sampler).
struct MetalTexture
{
    enum Kind
    {
        k2D,
        kCube,
        kDepth,
    };
    MetalTexture(const char* textureName, Kind textureKind = k2D) : name(textureName), kind(textureKind) {}
    const char* name;
    Kind kind;
};

// A Metal program pair. The vertex body reads `input` and `c` (its
// constants) and fills `output`; the fragment body reads `input`, `c` and
// each texture with its sampler, and returns the colour.
struct Metal
{
    unsigned channels = 0;
    std::vector<MetalConstant> vertexConstants;
    std::string outputs; // the members after the position
    std::string vertexFunctions;
    std::string vertexBody;
    std::vector<MetalConstant> fragmentConstants;
    std::vector<MetalTexture> fragmentTextures;
    std::string fragmentFunctions;
    std::string fragmentBody;
};

// `Bind "channel" target` of the position and each channel read: GL ES
// names, or Metal's attributes from ATTR0 in the same order.
std::string VertexBindings(unsigned channels, bool metal);

// The constant buffer's bindings ("ConstBuffer ... BindCB ..."), members in
// order at the offsets Metal lays them out: a float on 4 bytes, vectors and
// matrices on 16, the whole rounded up to 16.
std::string ConstantBindings(const std::vector<MetalConstant>& constants);

// The programs' texts, and the fragment program's constant and texture bindings.
std::string MetalVertex(const Metal& p);
std::string MetalFragment(const Metal& p);
std::string MetalFragmentBindings(const Metal& p);

// The shadow keywords of a variant in the order sub-program heads give
// them ("SHADOWS_SCREEN", "SHADOWS_DEPTH" or "SHADOWS_CUBE", then
// "SHADOWS_NATIVE", "SHADOWS_SOFT"), each with a leading space; and the
// head's "Keywords { ... } " around such words (nothing for none).
std::string ShadowKeywords(Variant v);
std::string KeywordsBlock(const std::string& words);

// One sub-program of a "Program" block: its API, its head (keywords,
// bindings) and its text.
std::string SubProgram(const char* api, const std::string& head, const std::string& text);

// The Metal shadow functions, the GL ES programs' math line for line. Each
// `Shadow(c, map, s, worldPosition, worldNormal)` gives how much of the
// light reaches the point, at least 1 - strength, fading to all of it
// towards the shadow distance; it reads the constants _LightShadowData and
// _WorldSpaceCameraPos, with a depth map _World2Shadow (and _ShadowOffsets0
// when soft: 25 equal taps one texel apart), with a cube map
// _LightPositionRange and _ShadowOffsets0 (soft: four taps on the receiver's plane).
std::string MetalDepthShadow(Variant v);
std::string MetalCubeShadow(Variant v);
// CubeReceiverDistance(v, n, size) in GL ES: the distance a receiver at v
// from the light, with normal n, is compared with in the nearest texel of a
// cube map whose faces are `size` texels wide (no more than length(v)).
std::string GlslCubeReceiverDistance();
// The depth map's tap and filter alone, for programs that choose the map
// coordinate themselves: ShadowFiltered(c, map, s, coord).
std::string MetalFilteredDepthTaps(Variant v);
} // namespace ShaderPieces
