/*
 * Keeps the lens flares and, for each listed camera, a brightness per flare, and draws those the
 * current camera sees. RenderFlares drives a frame: UpdateVisibility first fades the brightnesses
 * by viewport position and raycast, then the elements of the lit flares are packed into jobs that
 * write quads into one vertex chunk, which is drawn in runs of equal texture. An entry and its
 * brightness in each camera's vector share one index, which is also the handle callers hold, so
 * the vectors must grow together and entries must never move. Flare assets come through a resolver
 * set from outside; without one nothing is drawn.
 */
#include "Runtime/Camera/Extras/FlareManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Extras/StaticVertexFormat.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/DeviceMatricesState.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/ColorSpace.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Graphics/Textures/Texture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr uint32_t kBuiltinHideFlags = 61;
constexpr int32_t kEntriesPerVisibilityJob = 10;
constexpr int32_t kElementsPerGeometryJob = 64;
// A directional light has no distance to end the ray at, so this stands in for it.
constexpr float kDirectionalRayLength = 10000.0f;

FlareAssetResolver gFlareResolver = nullptr;
FlareManager* gFlareManager = nullptr;

// The three arrays run in parallel. The pointers lead into the manager's entries and one camera's
// brightness vector, so neither may be resized before the job is done. Each job writes only its
// own floats and needs no lock.
struct VisibilityJob
{
    FlareEntry* entries[kEntriesPerVisibilityJob];
    float* brightness[kEntriesPerVisibilityJob];
    Vector3f viewport[kEntriesPerVisibilityJob];
    int32_t count = 0;
    float farPlane = 0.0f;
    Vector3f cameraPosition;
    float deltaTime = 0.0f;
};

// The header comes first: the device writes the destination into it.
struct GeometryJob
{
    GeometryJobOutput output;
    FlareElementSlot slots[kElementsPerGeometryJob];
    int32_t count = 0;
    bool linear = false;
};

float Length(const Vector3f& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Gives 1 for a light in plain sight and 0 for a blocked one. Without a raycast interface nothing
// can block, so every candidate counts as seen.
float VisibilityTarget(const FlareEntry& entry, const Vector3f& cameraPosition)
{
    IRaycast* raycast = GetIRaycast();
    if (raycast == nullptr)
        return 1.0f;
    Ray ray{cameraPosition, Vector3f(0, 0, 0)};
    float length = kDirectionalRayLength;
    // A directional flare keeps a direction in position, and the ray runs against it.
    if (entry.directional)
        ray.direction = Vector3f(-entry.position.x, -entry.position.y, -entry.position.z);
    else
    {
        const Vector3f toLight(entry.position.x - cameraPosition.x, entry.position.y - cameraPosition.y,
                               entry.position.z - cameraPosition.z);
        length = Length(toLight);
        // A light exactly at the camera would divide by zero; it gets a zero direction and a zero
        // length instead.
        const float scale = length > 0.0f ? 1.0f / length : 0.0f;
        ray.direction = Vector3f(toLight.x * scale, toLight.y * scale, toLight.z * scale);
    }
    RaycastHit hit;
    // The mask is inverted: ignoreLayers 4 lets the ray pass through layer 2 and hit the others.
    // The ray ends at a point light, so what lies behind the light does not hide it.
    return raycast->Raycast(ray, ~uint32_t(entry.ignoreLayers), 0, &hit, length) ? 0.0f : 1.0f;
}

// A flare outside the view gets target 0 without the cost of a ray, so it fades out rather than
// vanishing at once.
void RunVisibilityJob(void* data)
{
    VisibilityJob& job = *static_cast<VisibilityJob*>(data);
    for (int32_t i = 0; i < job.count; ++i)
    {
        const FlareEntry& entry = *job.entries[i];
        const float target = IsFlareCandidate(entry.directional, job.viewport[i], job.farPlane)
                                 ? VisibilityTarget(entry, job.cameraPosition)
                                 : 0.0f;
        *job.brightness[i] = FadeFlareBrightness(*job.brightness[i], target, entry.fadeSpeed * job.deltaTime);
    }
}

void RunGeometryJob(void* data)
{
    GeometryJob& job = *static_cast<GeometryJob*>(data);
    auto* out = static_cast<FlareVertex*>(job.output.vertices);
    // With no destination to write to, the job leaves its elements out.
    if (out == nullptr)
        return;
    for (int32_t i = 0; i < job.count; ++i)
        WriteFlareElement(job.slots[i], job.linear, out + i * 4);
}

// Linear to gamma with the ends the flare colours rely on: 0 below 0, 1 at 1.
float FlareGamma(float value)
{
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    if (value < 1.0f)
        return 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f;
    if (value == 1.0f)
        return 1.0f;
    // The brightness can exceed 1, as the flare's own factor is multiplied in. This branch then
    // applies a plain power: 2 gives about 1.37.
    return std::pow(value, 1.0f / 2.2f);
}

// Alpha is left as it is, being a weight and not a colour.
ColorRGBA32 ToLinearBytes(ColorRGBA32 color)
{
    auto convert = [](uint8_t byte)
    { return uint8_t(std::lround(std::clamp(GammaToLinearSpace(byte / 255.0f), 0.0f, 1.0f) * 255.0f)); };
    color.r = convert(color.r);
    color.g = convert(color.g);
    color.b = convert(color.b);
    return color;
}

StaticPropertyName s_FlareTexture("_FlareTexture");

// One per drawn flare, in the order its elements went into the jobs; DrawPending's running offset
// relies on that order.
struct FlareDraw
{
    Texture* texture;
    uint32_t vertices;
};

// Draws vertices of the chunk from byte offset on, then advances the offset.
void DrawPending(GfxDevice& device, const DynamicVBOChunkHandle& chunk, const ChannelAssigns* channels,
                 uint32_t vertices, uint32_t& offset)
{
    DynamicVBO* vbo = device.GetDynamicVBO();
    if (vertices == 0 || channels == nullptr || vbo == nullptr)
        return;
    static StaticVertexFormat format(13);
    VertexDeclaration* declaration = format.Get().GetVertexDeclaration(device, channels->GetTargetMask());
    DynamicVBODrawParams params;
    params.stride = sizeof(FlareVertex);
    params.vertexOffset = offset;
    params.vertexCount = vertices;
    // Each quad has four vertices and two triangles, so 8 vertices take 12 indices.
    params.indexCount = vertices / 4 * 6;
    vbo->DrawChunk(chunk, *channels, channels->GetTargetMask(), declaration, &params);
    offset += vertices * uint32_t(sizeof(FlareVertex));
}
} // namespace

void SetFlareAssetResolver(FlareAssetResolver resolver)
{
    gFlareResolver = resolver;
}

const FlareAsset* ResolveFlareAsset(int32_t instanceID)
{
    // ID 0 means no flare and is never passed to the resolver.
    return instanceID != 0 && gFlareResolver != nullptr ? gFlareResolver(instanceID) : nullptr;
}

// Rows are counted from v 0 downwards in the image, and WriteFlareElement flips v afterwards. The
// half texels hx and hy pull edges inwards so that filtering does not pick up the neighbouring
// cell.
FlareUVRect FlareImageRect(int32_t layout, uint32_t image, float hx, float hy)
{
    if (layout == 0)
    {
        if (image == 0)
            return {hx, hy, 1.0f - hx, 0.5f - hy};
        // The large image takes the first half of v, and four smaller ones share the other. Image
        // 4 gives k 3, column 1, row 1: u from 0.5 to 1 and v from 0.75 to 1, before the inset.
        const uint32_t k = image - 1, column = k % 2, row = k / 2;
        return {column * 0.5f + hx, row * 0.25f + 0.5f + hy, (column + 1) * 0.5f - hx,
                (row + 1) * 0.25f + 0.5f - hy};
    }
    if (layout == 1)
    {
        if (image == 0)
            return {0.0f, 0.0f, 1.0f - hx, 0.5f - hy};
        if (image == 1)
            return {0.0f, 0.5f, 0.5f - hx, 0.75f - hy};
        if (image == 2)
            return {0.0f, 0.75f, 0.5f - hx, 1.0f - hy};
        // Images from 3 on fill the right part of the second half in small cells. Image 6 gives k
        // 3, column 1, row 1: u from 0.75 to 1 and v from 0.625 to 0.75, before the inset.
        const uint32_t k = image - 3, column = k % 2, row = k / 2;
        return {column * 0.25f + 0.5f + hx, row * 0.125f + 0.5f + hy, (column + 1) * 0.25f + 0.5f - hx,
                (row + 1) * 0.125f + 0.5f - hy};
    }
    // A negative layout is no grid; it is read as the single-cell one.
    const uint32_t n = layout >= 2 ? uint32_t(layout - 1) : 1u;
    // The grid has n cells a side, one less than the layout number. Layout 4 gives n 3, where
    // image 5 falls in row 1, column 2.
    const float cell = 1.0f / float(n);
    const uint32_t row = image / n, column = image % n;
    return {column * cell + hx, row * cell + hy, (column + 1) * cell - hx, (row + 1) * cell - hy};
}

// Writes exactly four vertices, in camera space; RenderFlares draws them with an identity view
// matrix.
void WriteFlareElement(const FlareElementSlot& slot, bool linearColorSpace, FlareVertex* out)
{
    const Vector3f& view = slot.viewPosition;
    const FlareElement& element = slot.element;
    // The direction from the view's centre to the flare. A flare right in the centre has none and
    // keeps (1, 0), which avoids dividing by zero.
    float dx = 1.0f, dy = 0.0f;
    const float length = std::sqrt(view.x * view.x + view.y * view.y);
    if (length > 1e-5f)
    {
        dx = view.x / length;
        dy = view.y / length;
    }
    const FlareUVRect uv =
        FlareImageRect(slot.textureLayout, element.imageIndex, slot.halfTexelX, slot.halfTexelY);
    // Scaling by depth keeps the size on screen the same at any distance. Size 5 at z -10 gives
    // -0.5; the sign carries into the corners, so at a negative z vertex 0 has the larger x and
    // fittingly takes ub.
    float s = element.size * view.z * 0.01f;
    if (element.zoom)
        s *= slot.brightness;
    // Here (a, b) points from the middle to a corner. A square of half side s has its corners
    // about 1.4 s away, so a rotated element keeps its size while its diagonal follows the line to
    // the centre.
    const float a = element.rotate ? dx * s * 1.4f : s;
    const float b = element.rotate ? dy * s * 1.4f : s;

    const float gamma = FlareGamma(slot.brightness);
    ColorRGBAf color = element.color;
    // An element in the light's colour dims with the brightness only if fade is set; one in its
    // own colour always does.
    if (element.useLightColor)
    {
        color = ColorRGBAf(color.r * slot.entryColor.r, color.g * slot.entryColor.g,
                           color.b * slot.entryColor.b, color.a * slot.entryColor.a);
        if (element.fade)
            color = ColorRGBAf(color.r * gamma, color.g * gamma, color.b * gamma, color.a * gamma);
    }
    else
        color = ColorRGBAf(color.r * gamma, color.g * gamma, color.b * gamma, color.a * gamma);
    ColorRGBA32 bytes = ColorRGBA32::FromFloatColor(color);
    if (linearColorSpace)
        bytes = ToLinearBytes(bytes);

    // Position slides the element along the line through the view's centre: 0 is on the light, 1
    // in the centre, beyond 1 on the far side. With the light at (4, 2), position 1.5 gives (-2,
    // -1).
    const float t = element.position;
    const float cx = (1.0f - t) * view.x, cy = (1.0f - t) * view.y, z = view.z;
    out[0] = {Vector3f(cx - a, cy - b, z), bytes, uv.ub, 1.0f - uv.va};
    out[1] = {Vector3f(cx + b, cy - a, z), bytes, uv.ua, 1.0f - uv.va};
    out[2] = {Vector3f(cx + a, cy + b, z), bytes, uv.ua, 1.0f - uv.vb};
    out[3] = {Vector3f(cx - b, cy + a, z), bytes, uv.ub, 1.0f - uv.vb};
}

bool IsFlareCandidate(bool directional, const Vector3f& viewport, float farPlane)
{
    const bool inside = viewport.x > 0.0f && viewport.x < 1.0f && viewport.y > 0.0f && viewport.y < 1.0f;
    // A point light behind the camera projects mirrored into the view: it is no candidate.
    return inside && (directional || (viewport.z > 0.0f && viewport.z < farPlane));
}

// Rises by the full step and falls by half of it. With a step of 0.3, a brightness of 0.9 rises to
// 1, where it is capped, or falls to 0.75.
float FadeFlareBrightness(float current, float target, float step)
{
    if (target > current)
        return std::min(current + step, 1.0f);
    if (target < current)
        return std::max(current - step * 0.5f, 0.0f);
    return current;
}

FlareManager::FlareManager()
{
    // Without the mapper or the shader no material is made, and RenderFlares tests for that before
    // doing anything else.
    ScriptMapper* mapper = GetScriptMapperIfExists();
    Shader* shader = mapper != nullptr ? mapper->FindShader("Hidden/Internal-Flare") : nullptr;
    if (shader != nullptr)
        m_Material = Orvel::Material::CreateMaterial(shader, kBuiltinHideFlags);
}

FlareManager& FlareManager::Get()
{
    if (gFlareManager == nullptr)
        gFlareManager = new FlareManager();
    return *gFlareManager;
}

void FlareManager::Destroy()
{
    delete gFlareManager;
    // Cleared so that a later Get builds a new manager, which knows none of the earlier flares,
    // cameras or handles.
    gFlareManager = nullptr;
}

// Takes the first free slot before growing: with slots 0 to 2 and slot 1 deleted, the next flare
// gets 1.
int32_t FlareManager::AddFlare()
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (!m_Entries[i].used)
        {
            m_Entries[i].used = 1;
            // The slot still holds the brightness of its previous flare; from zero the new one
            // fades in.
            for (auto& [camera, brightness] : m_CameraBrightness)
                brightness[i] = 0.0f;
            return int32_t(i);
        }
    m_Entries.push_back(FlareEntry());
    for (auto& [camera, brightness] : m_CameraBrightness)
        brightness.push_back(0.0f);
    return int32_t(m_Entries.size() - 1);
}

// An index out of range is ignored. The brightness given here is the flare's own strength; the
// faded values per camera stay as they are, so a moving light does not start its fade again.
void FlareManager::UpdateFlare(int32_t index, int32_t flare, const Vector3f& position, bool directional,
                               const ColorRGBAf& color, int32_t layerMask, int32_t ignoreLayers,
                               float brightness, float fadeSpeed)
{
    if (index < 0 || size_t(index) >= m_Entries.size())
        return;
    FlareEntry& entry = m_Entries[size_t(index)];
    entry.flare = flare;
    entry.position = position;
    entry.directional = directional ? 1 : 0;
    entry.color = color;
    entry.layerMask = layerMask;
    entry.ignoreLayers = ignoreLayers;
    entry.brightness = brightness;
    entry.fadeSpeed = fadeSpeed;
}

void FlareManager::DeleteFlare(int32_t index)
{
    // The slot is only marked free, since erasing it would shift the handles of all later flares.
    if (index >= 0 && size_t(index) < m_Entries.size())
        m_Entries[size_t(index)].used = 0;
}

// Adding a camera again starts its flares from zero. The vector covers free slots too, so that it
// can be read by entry index.
void FlareManager::AddCamera(Camera& camera)
{
    std::vector<float>& brightness = m_CameraBrightness[&camera];
    std::vector<float>().swap(brightness);
    brightness.resize(m_Entries.size(), 0.0f);
}

// Cameras are keyed by address, so one must be taken out before it is destroyed.
void FlareManager::RemoveCamera(Camera& camera)
{
    m_CameraBrightness.erase(&camera);
}

const std::vector<float>* FlareManager::GetBrightness(const Camera& camera) const
{
    auto found = m_CameraBrightness.find(&camera);
    return found != m_CameraBrightness.end() ? &found->second : nullptr;
}

// Fades only the current camera's values, so a flare can be hidden from one camera and bright in
// another.
void FlareManager::UpdateVisibility(float deltaTime)
{
    Camera* camera = GetRenderManager()->GetCurrentCamera();
    auto found = camera != nullptr ? m_CameraBrightness.find(camera) : m_CameraBrightness.end();
    if (found == m_CameraBrightness.end())
        return;
    std::vector<float>& brightness = found->second;
    const Vector3f cameraPosition = camera->GetPosition();
    std::vector<VisibilityJob> jobs;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        FlareEntry& entry = m_Entries[i];
        if (!entry.used)
            continue;
        // Free slots are passed over first, so jobs fill up: 25 used flares make jobs of 10, 10
        // and 5.
        if (jobs.empty() || jobs.back().count == kEntriesPerVisibilityJob)
        {
            jobs.emplace_back();
            jobs.back().farPlane = camera->GetFar();
            jobs.back().cameraPosition = cameraPosition;
            jobs.back().deltaTime = deltaTime;
        }
        VisibilityJob& job = jobs.back();
        const Vector3f point = entry.directional ? Vector3f(cameraPosition.x + entry.position.x,
                                                            cameraPosition.y + entry.position.y,
                                                            cameraPosition.z + entry.position.z)
                                                 : entry.position;
        Vector3f viewport;
        camera->WorldToViewportPoint(point, viewport);
        job.entries[job.count] = &entry;
        job.brightness[job.count] = &brightness[i];
        job.viewport[job.count] = viewport;
        ++job.count;
    }
    if (jobs.empty())
        return;
    // One job's worth of flares is tested here: a worker woken for it costs more.
    if (jobs.size() == 1)
    {
        RunVisibilityJob(&jobs[0]);
        return;
    }
    std::vector<JobInfo> infos;
    // Job addresses are taken only now, because the vector could still move its elements while it
    // was growing.
    for (VisibilityJob& job : jobs)
        infos.push_back(JobInfo{&RunVisibilityJob, &job});
    JobFence fence;
    ScheduleJobsConcurrent(fence, infos.data(), uint32_t(infos.size()));
    // The jobs live on this stack frame and RenderFlares reads their results next, so the wait
    // cannot be left out.
    SyncFence(fence);
}

void FlareManager::RenderFlares()
{
    Shader* shader = m_Material != nullptr ? m_Material->GetShader() : nullptr;
    Camera* camera = GetRenderManager()->GetCurrentCamera();
    if (shader == nullptr || camera == nullptr)
        return;
    const int32_t subShader = shader->GetActiveSubShaderIndex();
    const TimeManager* time = GetTimeManagerPtr();
    // Comes before the brightnesses are read below. Without a time manager the step is 0 and they
    // stay as they are.
    UpdateVisibility(time != nullptr ? time->GetDeltaTime() : 0.0f);
    const std::vector<float>* brightness = GetBrightness(*camera);
    if (brightness == nullptr)
        return;

    const Matrix4x4f& worldToCamera = camera->GetWorldToCameraMatrix();
    const bool linear = GetActiveColorSpace() == kLinearColorSpace;
    RenderSettings* settings = GetRenderSettingsIfExists();
    std::vector<GeometryJob> jobs;
    std::vector<FlareDraw> draws;
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        const FlareEntry& entry = m_Entries[i];
        if (!entry.used || (*brightness)[i] <= 0.0f)
            continue;
        const FlareAsset* flare = ResolveFlareAsset(entry.flare);
        Texture* texture = flare != nullptr ? flare->GetTexture() : nullptr;
        if (texture == nullptr)
            continue;
        // A directional flare is put two near-plane distances from the camera, against its
        // direction: near 0.3 and direction (0, -1, 0) give (0, 0.6, 0) in world axes. Multiplying
        // as a vector leaves out the camera's translation.
        const Vector3f view =
            entry.directional
                ? worldToCamera.MultiplyVector3(Vector3f(-2.0f * camera->GetNear() * entry.position.x,
                                                         -2.0f * camera->GetNear() * entry.position.y,
                                                         -2.0f * camera->GetNear() * entry.position.z))
                : worldToCamera.MultiplyPoint3(entry.position);
        float flareBrightness = (*brightness)[i] * entry.brightness;
        // Fog takes away its factor: 0.25 leaves three quarters of the brightness.
        if (flare->GetUseFog() && settings != nullptr)
            flareBrightness *= 1.0f - settings->CalculateFogFactor(view.z);
        const std::vector<FlareElement>& elements = flare->GetElements();
        // A flare of more elements than one job holds is cut to what fits.
        const int32_t count = int32_t(std::min<size_t>(elements.size(), kElementsPerGeometryJob));
        // The elements of one flare stay together in one job: with 60 slots taken, a flare of 10
        // opens a new job.
        if (jobs.empty() || jobs.back().count + count > kElementsPerGeometryJob)
        {
            jobs.emplace_back();
            jobs.back().linear = linear;
        }
        GeometryJob& job = jobs.back();
        for (int32_t e = 0; e < count; ++e)
            job.slots[job.count++] = {elements[size_t(e)],
                                      flareBrightness,
                                      entry.color,
                                      flare->GetTextureLayout(),
                                      view,
                                      texture->GetTexelSizeX() * 0.5f,
                                      texture->GetTexelSizeY() * 0.5f};
        draws.push_back({texture, uint32_t(count) * 4});
    }
    if (jobs.empty())
        return;

    GfxDevice& device = GetGfxDevice();
    std::vector<GeometryJobData> data(jobs.size());
    for (size_t j = 0; j < jobs.size(); ++j)
    {
        data[j].handle = device.AllocateGeometryJobHandle();
        // The jobs vector is complete by now, so pointers into it stay good.
        data[j].output = &jobs[j].output;
        data[j].vertexStride = sizeof(FlareVertex);
        // Asks for the filled slots only, because the draw offsets count no unused ones.
        data[j].vertexCount = uint32_t(jobs[j].count) * 4;
    }
    DynamicVBOChunkHandle chunk;
    device.ScheduleGeometryJobsWithDependency(&RunGeometryJob, data.data(), int32_t(data.size()),
                                              kDynamicVBOQuads, &chunk);
    device.EndGeometryJob(data[0].handle);

    // Holds the device's matrices and puts them back when this function ends. The vertices are
    // already in camera space, hence the identity view.
    DeviceMatricesState saved(device);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetViewMatrix(identity);
    ShaderPassContext& context = GetGlobalPassContext();
    const ChannelAssigns* channels = nullptr;
    Texture* current = nullptr;
    uint32_t pending = 0, offset = 0;
    for (const FlareDraw& draw : draws)
    {
        // Only neighbours with the same texture are joined, which keeps the flares' order:
        // textures A, A, B, A take three draws. What is pending must go out before the texture and
        // pass change.
        if (draw.texture != current)
        {
            DrawPending(device, chunk, channels, pending, offset);
            pending = 0;
            current = draw.texture;
            context.properties.SetTexture(s_FlareTexture, current);
            channels = m_Material->SetPassForSubShader(0, context, subShader);
        }
        pending += draw.vertices;
    }
    // The last run has no texture change after it, so it is drawn here.
    DrawPending(device, chunk, channels, pending, offset);
}
