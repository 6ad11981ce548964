#pragma once

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>
#include <map>
#include <vector>

class Camera;
class Texture;
namespace Orvel
{
class Material;
}

// One sprite of a lens flare, placed along the line from the light through
// the screen centre (position 0 at the light, 1 at the centre).
struct FlareElement
{
    uint32_t imageIndex = 0;
    float position = 0.0f;
    float size = 0.0f;
    ColorRGBAf color{1, 1, 1, 1};
    uint8_t useLightColor = 0;
    uint8_t rotate = 0;
    uint8_t zoom = 0;
    uint8_t fade = 0;
};

// What the flare manager reads of a flare asset: its texture, the layout of
// the images in it, whether fog dims it, and its elements. Any asset type
// that answers these serves; a resolver installed with SetFlareAssetResolver
// finds one by instance ID.
class FlareAsset
{
public:
    virtual ~FlareAsset() = default;
    virtual Texture* GetTexture() const = 0;
    virtual int32_t GetTextureLayout() const = 0;
    virtual bool GetUseFog() const = 0;
    virtual const std::vector<FlareElement>& GetElements() const = 0;
};

using FlareAssetResolver = const FlareAsset* (*)(int32_t instanceID);
// Null: no flare asset resolves (the default: no flare asset class is built in).
void SetFlareAssetResolver(FlareAssetResolver resolver);
const FlareAsset* ResolveFlareAsset(int32_t instanceID);

struct FlareEntry
{
    ColorRGBAf color;
    Vector3f position; // world position, or the forward axis of a directional light
    int32_t flare = 0;
    int32_t layerMask = -1;
    int32_t ignoreLayers = -1;
    float brightness = 0.0f;
    float fadeSpeed = 3.0f;
    uint8_t directional = 0;
    uint8_t used = 1;
};

// The 24-byte vertex flares and halos draw: position, colour bytes, uv0.
struct FlareVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(FlareVertex) == 24);

// The input of one flare element's four vertices.
struct FlareElementSlot
{
    FlareElement element;
    float brightness = 0.0f;
    ColorRGBAf entryColor;
    int32_t textureLayout = 0;
    Vector3f viewPosition;
    float halfTexelX = 0.0f, halfTexelY = 0.0f;
};

// The uv rectangle (ua, va)-(ub, vb) of image g of a flare texture layout.
struct FlareUVRect
{
    float ua, va, ub, vb;
};
FlareUVRect FlareImageRect(int32_t layout, uint32_t image, float halfTexelX, float halfTexelY);
// Writes the element's four vertices (quad order) in view space.
void WriteFlareElement(const FlareElementSlot& slot, bool linearColorSpace, FlareVertex* out);
// Whether a flare is tested for occlusion at all: its viewport point strictly
// inside (0, 1) on both axes and, unless directional, ahead of the camera
// and before the far plane.
bool IsFlareCandidate(bool directional, const Vector3f& viewport, float farPlane);
// A brightness moved one update towards target: up by step, down by half a step.
float FadeFlareBrightness(float current, float target, float step);

// Lens flares of every flaring light: one entry per light (indexed by the
// handle the light keeps; freed entries are reused), a brightness per entry
// for every camera with an enabled flare layer, occlusion through the
// physics ray cast (none registered: every light in view is visible), and
// the drawing of a camera's visible flares after its scene. Main thread;
// the visibility and geometry jobs touch only their own records.
class FlareManager
{
public:
    static FlareManager& Get();
    // The engine's clean-up.
    static void Destroy();

    int32_t AddFlare();
    void UpdateFlare(int32_t index, int32_t flare, const Vector3f& position, bool directional,
                     const ColorRGBAf& color, int32_t layerMask, int32_t ignoreLayers, float brightness,
                     float fadeSpeed);
    void DeleteFlare(int32_t index);
    void AddCamera(Camera& camera);
    void RemoveCamera(Camera& camera);
    // Occlusion and fading for the render manager's current camera over a
    // frame of deltaTime seconds (the time manager's scaled delta when rendering).
    void UpdateVisibility(float deltaTime);
    // Visibility, then the visible flares of the current camera.
    void RenderFlares();

    size_t GetEntryCount() const { return m_Entries.size(); }
    const FlareEntry& GetEntry(int32_t index) const { return m_Entries[size_t(index)]; }
    // Null for a camera without a flare layer.
    const std::vector<float>* GetBrightness(const Camera& camera) const;
    // The material from "Hidden/Internal-Flare"; null when the shader is missing.
    void SetMaterial(Orvel::Material* material) { m_Material = material; }

private:
    FlareManager();

    std::map<const Camera*, std::vector<float>> m_CameraBrightness;
    std::vector<FlareEntry> m_Entries;
    Orvel::Material* m_Material = nullptr;
};
