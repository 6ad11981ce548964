#pragma once

#include "Runtime/Camera/Culling/Renderable.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector3f.h"

#include <cstdint>
#include <vector>

struct FlareVertex;
struct GeometryJobData;
namespace Orvel
{
class Material;
}

// One light's halo: a camera-facing disc of the given radius.
struct HaloRecord
{
    Vector3f position;
    Vector3f viewPosition; // written by each render, meaningless between renders
    ColorRGBA32 color{0, 0, 0, 255};
    float size = 1.0f;
    int32_t handle = 0;
    int32_t layerMask = 1;
};

// The halos of every light that draws one, kept in insertion order and drawn
// for the current camera in one call, at render queue 3000 among the
// transparent objects. Created with the render manager's start-up (it
// registers itself as a custom renderable) and destroyed before the manager
// goes. Records change on the main thread only; a render's geometry jobs
// read them while the render waits for the jobs to end.
class HaloManager : public Renderable
{
public:
    static constexpr int32_t kRenderQueue = 3000;
    static constexpr int32_t kHalosPerJob = 64;
    static constexpr uint32_t kVerticesPerHalo = 21;

    static void Create();
    static void Destroy();
    // Null before Create and after Destroy.
    static HaloManager* Get();

    // One more than the last record's handle, 1 when there is none.
    int32_t AddHalo();
    // Unknown handles change nothing.
    void UpdateHalo(int32_t handle, const Vector3f& position, ColorRGBA32 color, int32_t layerMask,
                    float size);
    void DeleteHalo(int32_t handle);
    const std::vector<HaloRecord>& GetRecords() const { return m_Records; }

    void AddCustomRenderNode(RenderNodeQueue& queue, uint32_t listIndex) override;
    void Render(const CameraCullingOutput& culling, ShaderPassContext& context) override;

    // The material from "Hidden/Internal-Halo", made on first render; tests may set their own.
    void SetMaterial(Orvel::Material* material) { m_Material = material; }

private:
    struct Job;
    HaloManager();
    ~HaloManager() override;

    std::vector<HaloRecord> m_Records;
    // A render's drawn records (their indices) and its jobs, kept so a steady scene allocates nothing.
    std::vector<uint32_t> m_Drawn;
    std::vector<Job> m_Jobs;
    std::vector<GeometryJobData> m_JobData;
    Orvel::Material* m_Material = nullptr;
};

// The halo's 21 vertices in view space: centre twice, each rim vertex then the
// centre, centre once more, all of the near-faded colour.
void WriteHaloVertices(const HaloRecord& halo, bool linearColorSpace, FlareVertex* out);
// The colour after the fade of halos less than two radii in front of the camera.
ColorRGBA32 FadeHaloColor(ColorRGBA32 color, float viewZ, float size);
