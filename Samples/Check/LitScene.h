#pragma once

#include "Samples/Check/PixelCheck.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A lit sample's scene (the Lit sample, the Builtin sample) as its manifest
// gives it, in double precision: one camera, lights, and quads of the unit
// mesh orvel-scene-assets --lit writes (facing -z), each with its material's
// colour, texture, queue and shader. Only what the checker can work out is
// accepted: a perspective camera clearing to a solid colour, directional and
// point lights, flat ambient (mode 3), fog off, gamma or linear colour space,
// top-level objects, point-filtered textures without mipmaps as "_MainTex",
// and on the camera the Lit sample's inverting image filter. Anything else
// is refused as "file:line: key: message".
struct LitVector
{
    double x = 0, y = 0, z = 0;
};

struct LitRotation
{
    double x = 0, y = 0, z = 0, w = 1;
    LitVector Rotate(const LitVector& v) const;
};

struct LitColor
{
    double r = 0, g = 0, b = 0, a = 1;
};

struct LitCamera
{
    LitVector position;
    LitRotation rotation;
    double fieldOfView = 60;
    double nearClip = 0.3;
    double farClip = 1000;
    LitColor background;
    // 0 vertex lit, 1 forward, 2 the light pre-pass, 3 deferred shading (whose light buffers add
    // their rounding).
    int32_t renderingPath = 1;
};

struct LitLight
{
    std::string name;
    int32_t type = 2; // 1 directional, 2 point
    // m_Color x m_Intensity, as the engine works it out (in float).
    LitColor color;
    LitVector position;
    LitRotation rotation;
    LitVector forward;
    double range = 10;
    int32_t renderMode = 0;
    uint32_t cullingMask = 0xFFFFFFFFu;
    // As given, before a clip animates them.
    LitColor givenColor{1, 1, 1, 1};
    float givenIntensity = 1;
    // The clip its game object's Animation component plays automatically ("" for none).
    std::string clip;
};

// How a quad's shader lights it, by the shader's name.
enum class LitShading
{
    kPerPixel,  // "Lit/Flat", "Legacy Shaders/Diffuse": per pixel, but per vertex on the vertex-lit path
    kPerVertex, // "Legacy Shaders/VertexLit": per vertex on every path
    kUnlit,     // "Unlit/Texture": its texture as it is
};

struct LitQuad
{
    std::string name;
    LitVector position;
    LitRotation rotation;
    LitVector scale{1, 1, 1};
    int32_t layer = 0;
    LitColor albedo;
    int32_t queue = 2000;
    LitShading shading = LitShading::kPerPixel;
    // Its passes blend by the colour's alpha (the Lit sample's "Lit/Flat"); the built-in shaders are opaque.
    bool alphaBlended = true;
    // "_MainTex" as the engine decodes its file (null: the default white),
    // mapped over the quad as the glTF's uv give it: the image's top row at
    // the quad's top edge.
    std::shared_ptr<const RgbImage> texture;
};

struct LitScene
{
    LitCamera camera;
    std::vector<LitLight> lights;
    std::vector<LitQuad> quads;
    LitColor ambientSky;
    double ambientIntensity = 0;
    // The camera carries the "Lit.ColourInverter" image filter: every colour
    // of the frame is one minus the lit one.
    bool inverted = false;
    // The player's colour space: 0 gamma (colours lit as given), 1 linear
    // (colours decoded from sRGB, lit and blended linearly, written encoded).
    int32_t colorSpace = 0;
};

// False with the reason (file:line: key: message) when the manifest cannot be
// read or holds something the checker does not model. A light whose object
// plays a clip automatically takes the clip's values at time (seconds of
// playing): its "m_Intensity" and "m_Color.r/g/b/a" curves, each of two keys
// whose slopes are the line's (the checker models that line, held past its
// keys).
bool ReadLitScene(const std::string& manifestPath, LitScene& scene, std::string& error, double time = 0);
