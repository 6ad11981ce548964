/*
 * Replays command streams against the graphics device. Execute hands the stream to a short-lived
 * Executor, which saves device state, reads and runs one command after another, and restores the
 * state even if a command stopped the replay. Objects are named by instance ID, built-in type or
 * temporary name and are looked up during the replay, so a missing one skips its command.
 * Temporary textures belong to the buffer, not the Executor, and last until a command or
 * ReleaseTemporaries returns them. CommandBufferLists keeps reference-counted buffers for each
 * event.
 */
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CommandBuffers/RenderPluginEvents.h"
#include "Runtime/Camera/ImageFilters/ImageFilters.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/FastPropertyName.h"
#include "Runtime/Graphics/DeviceSupport/ShaderPropertySheet.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Textures/RenderBufferManager.h"
#include "Runtime/Graphics/Textures/RenderTexture.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Renderers/MeshDrawing.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <cstdio>
#include <cstring>
#include <new>

using Orvel::Material;

// The base is default-constructed on purpose: the copy starts with sharing state of its own and
// does not take over the source's.
RenderingCommandBuffer::RenderingCommandBuffer(const RenderingCommandBuffer& other)
    : ThreadSharedObject(), m_Stream(other.m_Stream), m_Temporaries(other.m_Temporaries), m_Name(other.m_Name)
{
}

RenderingCommandBuffer::~RenderingCommandBuffer() = default;

// The object is built in memory taken under kMemRenderer, so it must be given up through Release
// and never with delete.
RenderingCommandBuffer* RenderingCommandBuffer::Create(std::string name)
{
    void* memory = AllocateWithLabel(sizeof(RenderingCommandBuffer), kMemRenderer, 16, "", __LINE__);
    return new (memory) RenderingCommandBuffer(std::move(name));
}

RenderingCommandBuffer* RenderingCommandBuffer::CreateCopy(const RenderingCommandBuffer& other)
{
    void* memory = AllocateWithLabel(sizeof(RenderingCommandBuffer), kMemRenderer, 16, "", __LINE__);
    return new (memory) RenderingCommandBuffer(other);
}

// The label has to be the one used in Create and CreateCopy.
void RenderingCommandBuffer::Release()
{
    ReleaseWithLabel(kMemRenderer);
}

namespace
{
// Reads fields from the stream; every read checks the bytes left, so a
// truncated or lying command never reads past the end.
class StreamCursor
{
public:
    StreamCursor(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}

    // Anything left over counts as not at the end, so one to three stray bytes lead to a failed
    // read and not to a silent stop.
    bool AtEnd() const { return m_Offset >= m_Size; }
    size_t Offset() const { return m_Offset; }

    template <typename T> bool Read(T& value)
    {
        // The offset never passes the size, so the subtraction cannot wrap, whereas adding a large
        // count to the offset could.
        if (m_Size - m_Offset < sizeof(T))
            return false;
        // Copied byte by byte because a field may lie at an address that is not aligned for its
        // type.
        std::memcpy(&value, m_Data + m_Offset, sizeof(T));
        m_Offset += sizeof(T);
        return true;
    }
    bool Skip(size_t count)
    {
        if (m_Size - m_Offset < count)
            return false;
        m_Offset += count;
        return true;
    }
    // A length-prefixed sheet, padded to 4 bytes; false for a negative
    // length or one longer than the bytes left.
    bool ReadSheet(const uint8_t*& bytes, size_t& size)
    {
        int32_t length = 0;
        // The sign is tested before the conversion to size_t, where -1 would become a huge length.
        if (!Read(length) || length < 0 || size_t(length) > m_Size - m_Offset)
            return false;
        // Points into the stream without copying, so the bytes are usable only while the stream
        // stays unchanged.
        bytes = m_Data + m_Offset;
        size = size_t(length);
        // A length of 5 moves the cursor 8 bytes on. If the stream ends without the padding, the
        // cursor stops at its end and the sheet is still accepted.
        const size_t padded = (size + 3) & ~size_t(3);
        return Skip(padded > m_Size - m_Offset ? m_Size - m_Offset : padded);
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
};

// The part common to both procedural draws, read field by field by ReadDrawHeader.
struct DrawHeader
{
    Matrix4x4f matrix;
    int32_t materialID;
    int32_t shaderPass;
};

// What a buffer restores when it ends.
struct SavedDeviceState
{
    Matrix4x4f view, world;
    // The number of entries filled in the two arrays below; it never exceeds their size.
    int32_t colorCount = 0;
    RenderSurfaceBase* colors[kCommandBufferMaxColorTargets] = {};
    RenderTexture* textures[kCommandBufferMaxColorTargets] = {};
    RenderSurfaceBase* depth = nullptr;
    // Belongs to the pass context and not the device, but is put back along with the rest.
    bool setsStencilState = true;
};

// Buffers are usually executed every frame, so logging each message once keeps a bad one from
// flooding the log.
void LogOnce(const char* message, uint32_t mode)
{
    LogStringOnce(message, mode, 0);
}

void LogInvalidPass(int32_t pass, const char* command)
{
    char message[128];
    std::snprintf(message, sizeof(message), "RenderingCommandBuffer: invalid pass index %i in %s", pass,
                  command);
    LogOnce(message, kLogModeError);
}

// The cast is valid because the lookup accepts only objects of the material class; otherwise the
// result is null.
Material* MaterialOfID(int32_t instanceID)
{
    return static_cast<Material*>(DereferenceInstanceIDOfClass(instanceID, Material::kClassID));
}

// The passes to draw: all for -1, else the one pass; false (logged) outside the range.
bool PassRange(int32_t count, int32_t pass, const char* command, int32_t& first, int32_t& end)
{
    // The range is half-open. With 3 passes, -1 gives 0 to 3 and 1 gives 1 to 2, while 3 is logged
    // and refused. With no passes, -1 gives an empty range and draws nothing.
    if (pass == -1)
    {
        first = 0;
        end = count;
        return true;
    }
    if (pass < 0 || pass >= count)
    {
        LogInvalidPass(pass, command);
        return false;
    }
    first = pass;
    end = pass + 1;
    return true;
}

// Runs one stream once. A command function returns false only if the replay must stop; a command
// whose objects are missing returns true, so the ones after it still run.
class Executor
{
public:
    // The cursor keeps a pointer into the buffer's stream, so the stream must not be changed or
    // resized during the replay.
    Executor(RenderingCommandBuffer& buffer, ShaderPassContext& context, GfxDevice& device)
        : m_Buffer(buffer), m_Context(context), m_Device(device),
          m_Cursor(buffer.GetStream().data(), buffer.GetStream().size())
    {
    }

    void Run()
    {
        Save();
        // Shown as -1 in the message when the very first command is unknown.
        uint32_t previous = ~0u;
        while (!m_Cursor.AtEnd())
        {
            uint32_t code = 0;
            const bool read = m_Cursor.Read(code);
            // kRenderCommandPluginEvent must remain the highest code: larger values are rejected
            // here, and RunCommand relies on that for its default case. An unknown code ends the
            // replay, since its length is not known and the next command cannot be found.
            if (read && code > kRenderCommandPluginEvent)
            {
                char message[256];
                std::snprintf(message, sizeof(message),
                              "Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s",
                              int32_t(code), int32_t(previous), m_Buffer.GetName().c_str());
                LogOnce(message, kLogModeError);
                break;
            }
            // A code that could not be read whole skips RunCommand and is reported as malformed
            // command 0.
            if (!read || !RunCommand(code))
            {
                if (m_Refused)
                    break;
                char message[256];
                std::snprintf(message, sizeof(message),
                              "RenderingCommandBuffer: malformed command %d at byte %zu in %s", int32_t(code),
                              m_Cursor.Offset(), m_Buffer.GetName().c_str());
                LogOnce(message, kLogModeError);
                break;
            }
            previous = code;
        }
        // Reached from every way out of the loop, so a broken stream cannot leave its targets or
        // matrices behind.
        Restore();
    }

private:
    void Save()
    {
        m_Saved.view = m_Device.GetViewMatrix();
        m_Saved.world = m_Device.GetWorldMatrix();
        m_Saved.colorCount = m_Device.GetActiveRenderTargetCount();
        // The saved arrays have a fixed size, so any further active targets are not recorded.
        if (m_Saved.colorCount > kCommandBufferMaxColorTargets)
            m_Saved.colorCount = kCommandBufferMaxColorTargets;
        for (int32_t i = 0; i < m_Saved.colorCount; ++i)
        {
            m_Saved.colors[i] = m_Device.GetActiveRenderColorSurface(i);
            // Surfaces and owning textures are saved together because SetActiveTargets needs both
            // to bind them again.
            m_Saved.textures[i] = RenderTexture::GetActive(i);
        }
        m_Saved.depth = m_Device.GetActiveRenderDepthSurface();
        m_Saved.setsStencilState = m_Context.setsStencilState;
        // Stencil state is set for the buffer's own passes whatever the surrounding pass chose;
        // Restore brings the old choice back.
        m_Context.setsStencilState = true;
    }

    void Restore()
    {
        // Rebinding is skipped when no command touched the targets, so a buffer that only sets
        // values or draws causes no target switch.
        if (m_TargetsChanged && m_Saved.colorCount > 0)
            RenderTexture::SetActiveTargets(m_Saved.colorCount, m_Saved.colors, m_Saved.depth,
                                            m_Saved.textures, 0, -1, 0);
        // Comparison sampling is the device's; what a buffer changes here is the filter.
        if (m_ShadowTexture != nullptr)
            m_ShadowTexture->SetFilterMode(m_ShadowFilterMode);
        m_Context.setsStencilState = m_Saved.setsStencilState;
        // Written back without a condition, unlike the targets, since each draw command replaces
        // the world matrix.
        m_Device.SetViewMatrix(m_Saved.view);
        m_Device.SetWorldMatrix(m_Saved.world);
    }

    // False when the command's payload is malformed.
    bool RunCommand(uint32_t code)
    {
        // Each function must consume exactly its command's payload, even if it then finds nothing
        // to do, because the next code is read from where the cursor stops.
        switch (code)
        {
        case kRenderCommandDrawRenderer:
            return DrawRenderer();
        case kRenderCommandDrawMesh:
            return DrawMesh();
        case kRenderCommandDrawProcedural:
            return DrawProcedural(false);
        case kRenderCommandDrawProceduralIndirect:
            return DrawProcedural(true);
        case kRenderCommandSetRenderTarget:
            return SetRenderTarget();
        case kRenderCommandSetRenderTargets:
            return SetRenderTargets();
        case kRenderCommandBlit:
            return Blit();
        case kRenderCommandClearTarget:
            return ClearTarget();
        case kRenderCommandGetTempTexture:
            return GetTempTexture();
        case kRenderCommandReleaseTempTexture:
            return ReleaseTempTexture();
        case kRenderCommandSetGlobalFloat:
            return SetGlobalFloat();
        case kRenderCommandSetGlobalVector:
            return SetGlobalVector();
        case kRenderCommandSetGlobalMatrix:
            return SetGlobalMatrix();
        case kRenderCommandSetGlobalTexture:
            return SetGlobalTexture();
        case kRenderCommandSetShadowmapSampling:
            return SetShadowmapSampling();
        // Run has already rejected larger codes, so the plugin event needs no case of its own.
        default:
            return PluginEvent();
        }
    }

    bool DrawRenderer()
    {
        int32_t rendererID = 0, materialID = 0;
        int16_t subMesh = 0, pass = 0;
        if (!m_Cursor.Read(rendererID) || !m_Cursor.Read(materialID) || !m_Cursor.Read(subMesh) ||
            !m_Cursor.Read(pass))
            return false;
        Material* material = CachedMaterial(materialID);
        Renderer* renderer = PPtr<Renderer>(rendererID).Dereference();
        // A destroyed or unknown object skips the draw and not the buffer.
        if (material == nullptr || renderer == nullptr)
            return true;
        // A submesh outside the renderer's materials counts as a malformed command and ends the
        // replay, unlike a bad pass, which is logged and only skips this draw.
        if (subMesh < 0 || subMesh >= renderer->GetMaterialCount())
            return false;
        int32_t first = 0, end = 0;
        // m_LastPassCount belongs to the material that CachedMaterial has just returned, so no
        // other lookup may come between the two.
        if (!PassRange(m_LastPassCount, pass, "DrawRenderer", first, end))
            return true;
        // Must come before the world matrix is read, or a renderer moved since the last refresh
        // would be drawn at its old place.
        renderer->RefreshTransformInfoIfDirty();
        m_Device.SetWorldMatrixAndType(renderer->GetWorldMatrix(), renderer->GetTransformType());
        const int32_t subset = renderer->GetSubsetIndex(subMesh);
        // A pass that cannot be set returns null and is left out; the remaining passes are still
        // drawn.
        for (int32_t p = first; p < end; ++p)
            if (const ChannelAssigns* channels = material->SetPassForSubShader(p, m_Context, 0))
                renderer->Render(subset, *channels);
        return true;
    }

    // A material with its shader, else null. Streams draw with few
    // materials: the last one looked up is kept with its pass count until a
    // plugin event (outside code that may destroy objects) runs.
    Material* CachedMaterial(int32_t instanceID)
    {
        // ID 0 also marks an empty cache, so it is looked up every time and never taken as a
        // match.
        if (instanceID != m_LastMaterialID || instanceID == 0)
        {
            m_LastMaterialID = instanceID;
            m_LastMaterial = MaterialOfID(instanceID);
            // Failures are remembered too: a material without a shader is kept as null with 0
            // passes, and repeated draws with it skip the lookup.
            if (m_LastMaterial != nullptr && m_LastMaterial->GetShader() == nullptr)
                m_LastMaterial = nullptr;
            m_LastPassCount = m_LastMaterial != nullptr ? m_LastMaterial->GetPassCount() : 0;
        }
        return m_LastMaterial;
    }

    // Reads in the order in which the recorder's WriteDrawHeader writes.
    bool ReadDrawHeader(DrawHeader& header)
    {
        return m_Cursor.Read(header.matrix) && m_Cursor.Read(header.materialID) &&
               m_Cursor.Read(header.shaderPass);
    }

    // The whole payload is read before any object is looked up, so a missing mesh or material
    // leaves the cursor at the next command.
    bool DrawMesh()
    {
        Matrix4x4f matrix;
        int32_t meshID = 0, materialID = 0;
        int16_t subMesh = 0, pass = 0;
        const uint8_t* sheetBytes = nullptr;
        size_t sheetSize = 0;
        if (!m_Cursor.Read(matrix) || !m_Cursor.Read(meshID) || !m_Cursor.Read(materialID) ||
            !m_Cursor.Read(subMesh) || !m_Cursor.Read(pass) || !m_Cursor.ReadSheet(sheetBytes, sheetSize))
            return false;
        ShaderPropertySheet sheet(kMemTempAlloc);
        // An empty sheet is normal and sets no properties. One that does not deserialize makes the
        // command malformed.
        if (sheetSize > 0 && !sheet.Deserialize(sheetBytes, sheetSize))
            return false;
        Material* material = CachedMaterial(materialID);
        const Mesh* mesh = static_cast<Mesh*>(DereferenceInstanceIDOfClass(meshID, Mesh::kClassID));
        if (material == nullptr || mesh == nullptr)
            return true;
        // The sign is tested first because the comparison with the submesh count is made unsigned.
        if (subMesh < 0 || size_t(subMesh) >= mesh->GetSubMeshCount())
            return false;
        int32_t first = 0, end = 0;
        if (!PassRange(m_LastPassCount, pass, "DrawMesh", first, end))
            return true;
        m_Device.SetWorldMatrixAndType(matrix, 1);
        for (int32_t p = first; p < end; ++p)
            if (const ChannelAssigns* channels = material->SetPassForSubShader(p, m_Context, 0))
            {
                // Applied after the pass is set, and again for each pass, so the sheet's values
                // come on top of what the pass has just set.
                m_Device.SetShaderProperties(sheet);
                DrawMeshSubMesh(*channels, *mesh, subMesh);
            }
        return true;
    }

    // Serves two commands with equal layouts. The two integers after the topology are vertex and
    // instance count for a direct draw, argument buffer ID and offset for an indirect one.
    bool DrawProcedural(bool indirect)
    {
        DrawHeader header;
        int32_t topology = 0, first = 0, second = 0;
        const uint8_t* sheetBytes = nullptr;
        size_t sheetSize = 0;
        if (!ReadDrawHeader(header) || !m_Cursor.Read(topology) || !m_Cursor.Read(first) ||
            !m_Cursor.Read(second) || !m_Cursor.ReadSheet(sheetBytes, sheetSize))
            return false;
        ShaderPropertySheet sheet(kMemTempAlloc);
        if (sheetSize > 0 && !sheet.Deserialize(sheetBytes, sheetSize))
            return false;
        Material* material = CachedMaterial(header.materialID);
        if (material == nullptr)
            return true;
        int32_t firstPass = 0, endPass = 0;
        if (!PassRange(m_LastPassCount, header.shaderPass,
                       indirect ? "DrawProceduralIndirect" : "DrawProcedural", firstPass, endPass))
            return true;
        m_Device.SetWorldMatrixAndType(header.matrix, 1);
        for (int32_t p = firstPass; p < endPass; ++p)
        {
            // The returned channels are used only as a sign that the pass was set, because there
            // is no mesh to bind them to.
            if (material->SetPassForSubShader(p, m_Context, 0) == nullptr)
                continue;
            m_Device.SetShaderProperties(sheet);
            if (indirect)
                m_Device.DrawNullGeometryIndirect(topology, ComputeBufferID(first), uint32_t(second));
            else
                m_Device.DrawNullGeometry(topology, first, second);
        }
        return true;
    }

    bool ReadIdentifier(RenderTargetIdentifier& id)
    {
        return m_Cursor.Read(id.instanceID) && m_Cursor.Read(id.builtinType) && m_Cursor.Read(id.nameID);
    }

    // The instance ID gives a first candidate, which may be null, and the buffer then replaces it
    // if the identifier names a built-in or temporary texture. False means the name was not found
    // and a warning was logged; a null texture with true is a valid result.
    bool Resolve(const RenderTargetIdentifier& id, int32_t classID, const char* command, Texture*& texture)
    {
        texture = static_cast<Texture*>(DereferenceInstanceIDOfClass(id.instanceID, classID));
        return m_Buffer.ResolveRenderTargetIdentifier(id.builtinType, id.nameID, command, texture);
    }

    bool SetRenderTarget()
    {
        RenderTargetIdentifier id;
        int32_t mip = 0, face = 0;
        if (!ReadIdentifier(id) || !m_Cursor.Read(mip) || !m_Cursor.Read(face))
            return false;
        Texture* texture = nullptr;
        if (!Resolve(id, RenderTexture::kClassID, "SetRenderTarget", texture))
            return true;
        RenderTexture* target = dynamic_cast<RenderTexture*>(texture);
        // A null texture passes on purpose and is given to SetActive as null. A texture of another
        // kind cannot be a target, so the command is skipped and the old target stays.
        if (texture != nullptr && target == nullptr)
            return true;
        RenderTexture::SetActive(target, mip, face, 0);
        // Set only once a target was really changed, so that skipped commands do not make Restore
        // rebind.
        m_TargetsChanged = true;
        return true;
    }

    // The payload has a fixed size: all slots are read whatever the count, and the count is
    // checked only afterwards. Nothing is bound until every colour and the depth target are
    // resolved, so one missing texture leaves the previous targets in place.
    bool SetRenderTargets()
    {
        int32_t count = 0;
        RenderTargetIdentifier colors[kCommandBufferMaxColorTargets];
        RenderTargetIdentifier depth;
        int32_t mip = 0, face = 0;
        if (!m_Cursor.Read(count))
            return false;
        // Three passes over the slots, because the stream holds all instance IDs first, then the
        // built-in types, then the name IDs.
        for (RenderTargetIdentifier& color : colors)
            if (!m_Cursor.Read(color.instanceID))
                return false;
        for (RenderTargetIdentifier& color : colors)
            if (!m_Cursor.Read(color.builtinType))
                return false;
        for (RenderTargetIdentifier& color : colors)
            if (!m_Cursor.Read(color.nameID))
                return false;
        if (!ReadIdentifier(depth) || !m_Cursor.Read(mip) || !m_Cursor.Read(face))
            return false;
        // More colour targets than a device binds would overrun the surface arrays.
        if (count < 1 || count > kCommandBufferMaxColorTargets)
            return false;
        RenderSurfaceBase* surfaces[kCommandBufferMaxColorTargets] = {};
        RenderTexture* owners[kCommandBufferMaxColorTargets] = {};
        for (int32_t i = 0; i < count; ++i)
        {
            Texture* texture = nullptr;
            if (!Resolve(colors[i], RenderTexture::kClassID, "SetRenderTarget color buffer", texture))
                return true;
            owners[i] = dynamic_cast<RenderTexture*>(texture);
            // A slot that resolves to no render texture is given the back buffer's colour surface,
            // with a null owner.
            surfaces[i] =
                owners[i] != nullptr ? owners[i]->GetColorSurface() : m_Device.GetBackBufferColorSurface();
        }
        Texture* depthTexture = nullptr;
        if (!Resolve(depth, RenderTexture::kClassID, "SetRenderTarget depth buffer", depthTexture))
            return true;
        RenderTexture* depthOwner = dynamic_cast<RenderTexture*>(depthTexture);
        RenderSurfaceBase* depthSurface =
            depthOwner != nullptr ? depthOwner->GetDepthSurface() : m_Device.GetBackBufferDepthSurface();
        RenderTexture::SetActiveTargets(count, surfaces, depthSurface, owners, mip, face, 0);
        m_TargetsChanged = true;
        return true;
    }

    bool Blit()
    {
        RenderTargetIdentifier source, destination;
        int32_t materialID = 0;
        int16_t pass = 0, padding = 0;
        // The padding carries no meaning but must be read, or the next command code would start
        // two bytes early.
        if (!ReadIdentifier(source) || !ReadIdentifier(destination) || !m_Cursor.Read(materialID) ||
            !m_Cursor.Read(pass) || !m_Cursor.Read(padding))
            return false;
        Texture* from = nullptr;
        Texture* to = nullptr;
        if (!Resolve(source, Texture::kClassID, "Blit source", from) ||
            !Resolve(destination, RenderTexture::kClassID, "Blit destination", to))
            return true;
        RenderTexture* target = dynamic_cast<RenderTexture*>(to);
        // A material ID of 0 or of a destroyed material falls back to a plain copy, so the image
        // still reaches the destination.
        if (Material* material = MaterialOfID(materialID))
            ImageFilters::Blit(from, target, material, pass, true, -1, Vector2f{1.0f, 1.0f},
                               Vector2f{0.0f, 0.0f});
        else
            ImageFilters::CopyToTexture(from, target);
        // Drawing into the destination makes it the active target, so Restore has to bind the
        // saved ones again.
        m_TargetsChanged = true;
        return true;
    }

    bool ClearTarget()
    {
        ColorRGBAf color;
        int32_t flags = 0, stencil = 0;
        float depth = 0.0f;
        if (!m_Cursor.Read(color.r) || !m_Cursor.Read(color.g) || !m_Cursor.Read(color.b) ||
            !m_Cursor.Read(color.a) || !m_Cursor.Read(flags) || !m_Cursor.Read(depth) ||
            !m_Cursor.Read(stencil))
            return false;
        // Clears whatever is bound at this point in the stream, so an earlier target command
        // decides what is affected.
        m_Device.Clear(flags, color, depth, stencil);
        return true;
    }

    bool GetTempTexture()
    {
        int32_t fields[8];
        for (int32_t& field : fields)
            if (!m_Cursor.Read(field))
                return false;
        // Names the values by their place in the stream. The pool takes the depth format before
        // the colour format, the reverse of this order.
        const auto [nameID, width, height, format, depthFormat, filter, readWrite, antiAliasing] = fields;
        RenderBufferManager* pool = GetRenderBufferManager();
        RenderTexture* texture = pool != nullptr ? pool->GetTempBuffer(width, height, depthFormat, format, 0,
                                                                       readWrite, antiAliasing)
                                                 : nullptr;
        // A texture that could not be had is not recorded; later commands naming it get the
        // warning from ResolveRenderTargetIdentifier.
        if (texture == nullptr)
            return true;
        texture->SetFilterMode(filter);
        FastPropertyName name;
        // The stream already carries the property's ID, so it is stored directly without a lookup
        // by name.
        name.index = nameID;
        m_Context.properties.SetTexture(name, texture);
        // Recorded so later commands can find the texture by name. The list outlives this replay,
        // so an entry the stream never releases waits for ReleaseTemporaries.
        m_Buffer.GetTemporaries().push_back({nameID, texture});
        return true;
    }

    bool ReleaseTempTexture()
    {
        int32_t nameID = 0;
        if (!m_Cursor.Read(nameID))
            return false;
        std::vector<RenderingCommandBuffer::Temporary>& list = m_Buffer.GetTemporaries();
        // Releases the first entry with that name and stops. If a name was requested twice, the
        // other entry stays, and an unknown name is ignored.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].nameID == nameID)
            {
                if (RenderBufferManager* pool = GetRenderBufferManager())
                    pool->ReleaseTempBuffer(list[i].texture);
                // The last entry moves into the gap, which avoids shifting the rest but does not
                // keep the list in order.
                list[i] = list.back();
                list.pop_back();
                break;
            }
        return true;
    }

    // The value is copied straight from the stream's bytes, so it works only for plain types laid
    // out as the recorder wrote them.
    template <typename T> bool ReadNamed(FastPropertyName& name, T& value)
    {
        return m_Cursor.Read(name.index) && m_Cursor.Read(value);
    }

    bool SetGlobalFloat()
    {
        FastPropertyName name;
        float value = 0.0f;
        if (!ReadNamed(name, value))
            return false;
        m_Context.properties.SetFloat(name, value, false);
        return true;
    }

    bool SetGlobalVector()
    {
        FastPropertyName name;
        Vector4f value;
        if (!ReadNamed(name, value))
            return false;
        m_Context.properties.SetVector(name, value, false);
        return true;
    }

    bool SetGlobalMatrix()
    {
        FastPropertyName name;
        Matrix4x4f value;
        if (!ReadNamed(name, value))
            return false;
        m_Context.properties.SetMatrix(name, value);
        return true;
    }

    bool SetGlobalTexture()
    {
        FastPropertyName name;
        RenderTargetIdentifier id;
        if (!m_Cursor.Read(name.index) || !ReadIdentifier(id))
            return false;
        Texture* texture = nullptr;
        // If the texture is not found, the property keeps its earlier value. An identifier that
        // resolves to null still sets it.
        if (Resolve(id, Texture::kClassID, "SetGlobalTexture", texture))
            m_Context.properties.SetTexture(name, texture);
        return true;
    }

    bool SetShadowmapSampling()
    {
        RenderTargetIdentifier id;
        int32_t mode = 0;
        if (!ReadIdentifier(id) || !m_Cursor.Read(mode))
            return false;
        Texture* texture = nullptr;
        if (!Resolve(id, RenderTexture::kClassID, "Shadowmap", texture))
            return true;
        RenderTexture* shadowMap = dynamic_cast<RenderTexture*>(texture);
        // Only render textures with colour format 3 are touched; others are skipped without a
        // message.
        if (shadowMap == nullptr || shadowMap->GetColorFormat() != 3)
            return true;
        m_ShadowTexture = shadowMap;
        // The old filter mode must be read before the change below, because Restore puts it back
        // when the buffer ends.
        m_ShadowFilterMode = shadowMap->GetFilterMode();
        // Other modes leave the filter as it is.
        if (mode == 1)
            shadowMap->SetFilterMode(0);
        return true;
    }

    bool PluginEvent()
    {
        // Counted from the start of the stream, as the recorder does. After a code at offset 0 the
        // cursor is at 4, so 4 bytes are skipped and the callback is read at 8; after a code at
        // offset 4 nothing is skipped.
        const size_t misalignment = m_Cursor.Offset() % 8;
        uint64_t callback = 0;
        int32_t eventID = 0, padding = 0;
        if (!m_Cursor.Skip(misalignment != 0 ? 8 - misalignment : 0) || !m_Cursor.Read(callback) ||
            !m_Cursor.Read(eventID) || !m_Cursor.Read(padding))
            return false;
        // The address comes from the stream: only a registered function is called.
        const GfxRenderCallback function = FindRenderPluginEvent(callback);
        if (function == nullptr)
        {
            char message[256];
            std::snprintf(message, sizeof(message),
                          "RenderingCommandBuffer: plugin event callback 0x%llx is not registered in %s",
                          static_cast<unsigned long long>(callback), m_Buffer.GetName().c_str());
            LogOnce(message, kLogModeError);
            // Tells Run that the reason is already logged, so it stops without also reporting a
            // malformed command.
            m_Refused = true;
            return false;
        }
        m_Device.InvokeRenderCallback(function, eventID);
        // The callback may have destroyed the cached material. With the ID back at 0, the next
        // draw looks its material up again.
        m_LastMaterialID = 0;
        m_LastMaterial = nullptr;
        return true;
    }

    // Not const, because temporary textures requested during the replay are stored in the buffer.
    RenderingCommandBuffer& m_Buffer;
    ShaderPassContext& m_Context;
    GfxDevice& m_Device;
    StreamCursor m_Cursor;
    SavedDeviceState m_Saved;
    bool m_TargetsChanged = false;
    // These three change together in CachedMaterial; ID 0 means nothing is cached.
    int32_t m_LastMaterialID = 0;
    Material* m_LastMaterial = nullptr;
    int32_t m_LastPassCount = 0;
    // A command refused with its own message; the buffer stops without another.
    bool m_Refused = false;
    // Null as long as no shadow map was accepted, in which case Restore changes no filter mode.
    RenderTexture* m_ShadowTexture = nullptr;
    int32_t m_ShadowFilterMode = 0;
};
} // namespace

// Does nothing for an empty stream or without a device, so callers need no check of their own. The
// buffer can be executed again, since the stream is only read.
void RenderingCommandBuffer::Execute(ShaderPassContext& context)
{
    GfxDevice* device = PeekGfxDevice();
    if (m_Stream.empty() || device == nullptr)
        return;
    Executor(*this, context, *device).Run();
}

// The list is emptied even without a pool, so no entry can be released twice or found by a later
// replay.
void RenderingCommandBuffer::ReleaseTemporaries()
{
    if (RenderBufferManager* pool = GetRenderBufferManager())
        for (const Temporary& temporary : m_Temporaries)
            pool->ReleaseTempBuffer(temporary.texture);
    m_Temporaries.clear();
}

// The texture is both input and output: the caller passes in what the instance ID gave, and it is
// replaced only for a built-in type or a temporary name. The built-in type is looked at first, so
// a name ID given along with it is ignored.
bool RenderingCommandBuffer::ResolveRenderTargetIdentifier(int32_t builtinType, int32_t nameID,
                                                           const char* command, Texture*& texture)
{
    char message[512];
    if (builtinType >= 1 && builtinType <= 14)
    {
        // Type 1 is whatever is active now, including a target set by an earlier command of the
        // same buffer. The other types are asked of the camera currently rendering and are null
        // without one.
        if (builtinType == 1)
            texture = RenderTexture::GetActive(0);
        else
        {
            RenderManager* manager = GetRenderManager();
            Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
            texture = camera != nullptr ? camera->GetBuiltinRenderTexture(builtinType) : nullptr;
        }
        // Types 1 and 2 may be null, which the target commands take as the back buffer. For the
        // other types null means the texture does not exist now, so it is a warning and the
        // command is skipped.
        if (texture != nullptr || builtinType <= 2)
            return true;
        std::snprintf(message, sizeof(message),
                      "CommandBuffer: built-in render texture type %i not found while executing %s (%s)",
                      builtinType, m_Name.c_str(), command);
        LogStringOnce(message, kLogModeWarning, 0);
        return false;
    }
    // -1 means no temporary name was given, so the texture found by instance ID stands, even when
    // it is null.
    if (nameID == -1)
        return true;
    for (const Temporary& temporary : m_Temporaries)
        if (temporary.nameID == nameID)
        {
            if (temporary.texture == nullptr)
                break;
            texture = temporary.texture;
            return true;
        }
    // Built only so that the warning can show the readable name for the ID.
    FastPropertyName name;
    name.index = nameID;
    std::snprintf(message, sizeof(message),
                  "CommandBuffer: temporary render texture %s not found while executing %s (%s)",
                  name.GetName(), m_Name.c_str(), command);
    LogStringOnce(message, kLogModeWarning, 0);
    return false;
}

// The copy shares the same buffers and takes a reference to each, which Clear later gives back.
// Use DeepCopyFrom for buffers that can change independently.
CommandBufferLists::CommandBufferLists(const CommandBufferLists& other) : m_Lists(other.m_Lists)
{
    for (const std::vector<RenderingCommandBuffer*>& list : m_Lists)
        for (RenderingCommandBuffer* buffer : list)
            buffer->Retain();
}

// Takes over one reference from the caller in every case: it is kept in the list, or released at
// once if the event is out of range.
void CommandBufferLists::Add(int32_t event, RenderingCommandBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    if (event < 0 || event >= GetEventCount())
    {
        buffer->Release();
        return;
    }
    m_Lists[size_t(event)].push_back(buffer);
}

// Replaces the current contents with new buffers made by CreateCopy, each holding the single
// reference it was created with. The source must be a different object, because Clear runs first.
void CommandBufferLists::DeepCopyFrom(const CommandBufferLists& other)
{
    Clear();
    m_Lists.assign(other.m_Lists.size(), {});
    for (size_t event = 0; event < other.m_Lists.size(); ++event)
        for (const RenderingCommandBuffer* buffer : other.m_Lists[event])
            m_Lists[event].push_back(RenderingCommandBuffer::CreateCopy(*buffer));
}

void CommandBufferLists::Clear()
{
    for (std::vector<RenderingCommandBuffer*>& list : m_Lists)
    {
        for (RenderingCommandBuffer* buffer : list)
            buffer->Release();
        // Only the inner lists are emptied. The outer one keeps its size, so the same events can
        // be filled again.
        list.clear();
    }
}

// Runs the buffers in the order in which they were added. An event outside the range is ignored.
void CommandBufferLists::Execute(int32_t event, ShaderPassContext& context) const
{
    if (event < 0 || event >= GetEventCount())
        return;
    for (RenderingCommandBuffer* buffer : m_Lists[size_t(event)])
        buffer->Execute(context);
}

// Covers every event, including those not executed this time, so nothing taken from the pool stays
// with a buffer.
void CommandBufferLists::ReleaseTemporaries() const
{
    for (const std::vector<RenderingCommandBuffer*>& list : m_Lists)
        for (RenderingCommandBuffer* buffer : list)
            buffer->ReleaseTemporaries();
}
