/*
 * Holds a mesh's vertices, indices, skin and blend shapes in memory, lets callers change them, and
 * copies them to graphics buffers when needed. Vertex bytes, indices, sub-meshes and skin sit in a
 * reference-counted block that several holders may share, so a setter first makes this mesh the
 * sole holder and then writes. Setters check their input, mark vertices or indices as changed and
 * message the mesh's users; CreateMesh later uploads what is marked and clears the marks. Bounding
 * boxes are lazy too: a recalculation marks them pending, and the first reader computes them from
 * the positions of that moment. Code that changes positions or shapes therefore settles pending
 * boxes beforehand where they must describe the old data.
 */
#include "Runtime/Graphics/Mesh/Mesh.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/TriangleStrip.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Serialize/SerializedObjectCopy.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <utility>

namespace
{
// Null before the start-up initializer has run and again after shutdown, so each use in the mesh
// code tests it first.
HandleAllocator* s_MeshIndexAllocator = nullptr;

// Made when the engine runs its start-up initializers, before any mesh is
// awakened; gone at shutdown.
const InitializeAndCleanupRegistration s_MeshIndexRegistration(
    [](void*) { s_MeshIndexAllocator = OrvelNew<HandleAllocator>(kMemResource, kMemDynamicArray); },
    [](void*)
    {
        OrvelDelete(s_MeshIndexAllocator, kMemResource);
        s_MeshIndexAllocator = nullptr;
    },
    0);

// Format and component count packed into one value, so a stored channel's layout can be compared
// with a wanted one in a single test.
constexpr ChannelFormatPair kFloat3 = MakeChannelFormatPair(kChannelFormatFloat32, 3);
constexpr ChannelFormatPair kFloat4 = MakeChannelFormatPair(kChannelFormatFloat32, 4);
constexpr ChannelFormatPair kByte4 = MakeChannelFormatPair(kChannelFormatUNorm8, 4);

// Channel number to mask bit: channel 3 gives 8. Masks built this way are combined with | and &~
// throughout the mesh code.
uint32_t Bit(int32_t channel)
{
    return 1u << channel;
}

// The position counts in indices, not bytes: index 3 is read from bytes 6 and 7. The copy through
// memcpy puts no alignment demand on the byte pointer.
uint16_t IndexAt(const uint8_t* bytes, size_t index)
{
    uint16_t value;
    std::memcpy(&value, bytes + index * 2, 2);
    return value;
}

// The box of low and high corners; zero when nothing widened it.
AABB BoxOf(const float low[3], const float high[3])
{
    // The caller starts low at plus infinity and high at minus infinity, so a low x still above
    // the high x means that no position was taken in.
    if (low[0] > high[0])
        return AABB();
    AABB box;
    // A box is stored as its centre and half its size: corners 1 and 5 on an axis give centre 3
    // and extent 2.
    box.m_Center = Vector3f{(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
    box.m_Extent = Vector3f{(high[0] - low[0]) / 2, (high[1] - low[1]) / 2, (high[2] - low[2]) / 2};
    return box;
}

// Widens low and high by one position; the comparisons keep the corner where a
// coordinate is not a number, as the per-index form always did.
inline void Widen(const uint8_t* at, float low[3], float high[3])
{
    float p[3];
    std::memcpy(p, at, 12);
    for (int a = 0; a < 3; ++a)
    {
        // Any comparison with a NaN is false, and both lines are written so that false keeps the
        // old corner. Swapping the operands or using a different min could let a NaN into the box.
        low[a] = p[a] < low[a] ? p[a] : low[a];
        high[a] = high[a] < p[a] ? p[a] : high[a];
    }
}

// The box over the positions the indices reference (every vertex when
// indices is null); zero without indices.
AABB BoundsOfIndexed(const VertexData& vertices, const uint8_t* indices, uint32_t count)
{
    // With indices, count is a number of indices; without them it is a number of vertices, capped
    // at what the mesh has. Positions must be Float32 with at least three components, otherwise
    // the result is the zero box, just as for a count of zero or absent vertex data.
    const ChannelInfo& position = vertices.GetChannel(kVertexChannelPosition);
    StrideIterator it = vertices.MakeStrided(kVertexChannelPosition, 0);
    if (count == 0 || it.pointer == nullptr || position.format != kChannelFormatFloat32 ||
        position.dimension < 3)
        return AABB();
    float low[3], high[3];
    // The inverted start makes the first position set both corners, and lets BoxOf recognise that
    // nothing was added.
    std::fill(low, low + 3, std::numeric_limits<float>::infinity());
    std::fill(high, high + 3, -std::numeric_limits<float>::infinity());
    const uint32_t vertexCount = vertices.GetVertexCount();
    if (indices == nullptr)
    {
        const uint8_t* at = it.pointer;
        for (uint32_t i = 0, n = std::min(count, vertexCount); i < n; ++i, at += it.stride)
            Widen(at, low, high);
        return BoxOf(low, high);
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t vertex = IndexAt(indices, i);
        // An index past the last vertex is skipped, so stale or damaged indices cannot cause a
        // read beyond the vertex data.
        if (vertex < vertexCount)
            Widen(it.pointer + size_t(vertex) * it.stride, low, high);
    }
    return BoxOf(low, high);
}

// The indices as the 16-bit values the index buffer holds, written to out;
// low and high become the smallest and largest index (count > 0).
template <class Index>
void NarrowIndices(const Index* indices, uint32_t count, uint8_t* out, uint32_t& low, uint32_t& high)
{
    // The extremes are taken from the full-width indices, before they are cut to 16 bits.
    // SetIndices relies on that: 65536 would be stored as 0, but high still reports 65536 and the
    // set is refused.
    uint32_t low0 = UINT32_MAX, low1 = UINT32_MAX, high0 = 0, high1 = 0;
    uint32_t i = 0;
#if defined(__SSE2__)
    // Indices that are 16-bit already skip the vector block and go through the pair loop below.
    if constexpr (sizeof(Index) == 4)
    {
        // Four lanes at a time: extremes compared with the sign bit flipped (SSE2 compares signed), each
        // index cut to its low 16 bits by a sign-extending shift that makes the saturating pack exact.
        const __m128i bias = _mm_set1_epi32(int32_t(0x80000000u));
        // These are the biased forms of the largest and smallest unsigned values, so the first
        // real index replaces both. If no block of eight runs, they unbias to 0xFFFFFFFF and 0,
        // which change nothing in the final min and max.
        __m128i lowest = _mm_set1_epi32(int32_t(0x7FFFFFFF)), highest = _mm_set1_epi32(int32_t(0x80000000u));
        for (; i + 8 <= count; i += 8)
        {
            __m128i a, b;
            std::memcpy(&a, indices + i, 16);
            std::memcpy(&b, indices + i + 4, 16);
            for (__m128i v : {a, b})
            {
                const __m128i biased = _mm_xor_si128(v, bias);
                const __m128i below = _mm_cmplt_epi32(biased, lowest);
                lowest = _mm_or_si128(_mm_and_si128(below, biased), _mm_andnot_si128(below, lowest));
                const __m128i above = _mm_cmpgt_epi32(biased, highest);
                highest = _mm_or_si128(_mm_and_si128(above, biased), _mm_andnot_si128(above, highest));
            }
            // The pack clamps to the signed 16-bit range, so 40000 (0x9C40) would become 32767.
            // Shifted up and back it is -25536, which lies in range and packs to the same bits,
            // 0x9C40.
            const __m128i narrowed = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16),
                                                     _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
            std::memcpy(out + size_t(i) * 2, &narrowed, 16);
        }
        // The four lanes are folded into one value each for lowest and highest, with the sign bit
        // flipped back to give the true unsigned index.
        uint32_t lanes[4];
        std::memcpy(lanes, &lowest, 16);
        for (uint32_t lane : lanes)
            low0 = std::min(low0, lane ^ 0x80000000u);
        std::memcpy(lanes, &highest, 16);
        for (uint32_t lane : lanes)
            high0 = std::max(high0, lane ^ 0x80000000u);
    }
#endif
    // Two running extremes each, so consecutive indices do not wait on each other's comparison.
    for (; i + 2 <= count; i += 2)
    {
        const uint32_t a = indices[i], b = indices[i + 1];
        low0 = a < low0 ? a : low0;
        high0 = a > high0 ? a : high0;
        low1 = b < low1 ? b : low1;
        high1 = b > high1 ? b : high1;
        const uint16_t pair[2] = {uint16_t(a), uint16_t(b)};
        std::memcpy(out + size_t(i) * 2, pair, 4);
    }
    // An odd count leaves one last index that the pair loop cannot take.
    if (i < count)
    {
        const uint32_t a = indices[i];
        low0 = a < low0 ? a : low0;
        high0 = a > high0 ? a : high0;
        const uint16_t narrow = uint16_t(a);
        std::memcpy(out + size_t(i) * 2, &narrow, 2);
    }
    // The second pair of extremes still holds its start values when fewer than two indices reached
    // the pair loop; those starts cannot win here.
    low = std::min(low0, low1);
    high = std::max(high0, high1);
}

// Whether the sub-mesh gets a triangle-list form: strips and quads long enough for one triangle.
bool HasTriangleListForm(const SubMesh& subMesh)
{
    // These conditions have to stay the same as those in AppendTriangleList. UploadIndices uses
    // this answer to decide whether the stored indices can go to the device as they are.
    const uint32_t n = subMesh.range.indexCount;
    return (subMesh.range.topology == kTopologyTriangleStrip && n > 2) ||
           (subMesh.range.topology == kTopologyQuads && n > 3);
}

// The triangle-list form of strips and quads, appended to the device index array.
void AppendTriangleList(SubMesh& subMesh, const uint8_t* indices, dynamic_array<uint16_t>& out)
{
    const uint32_t n = subMesh.range.indexCount;
    const uint8_t* first = indices + subMesh.range.firstIndexByte;
    // Whatever out already holds stays in place; the new list starts behind it.
    const size_t start = out.size();
    if (subMesh.range.topology == kTopologyTriangleStrip && n > 2)
    {
        // Each index from the third on closes a triangle with the two before it. Every second
        // triangle has its first two corners swapped to keep the facing the same: strip 0 1 2 3
        // becomes 0 1 2 and 2 1 3.
        for (uint32_t p = 0; p + 2 < n; ++p)
        {
            const uint16_t a = IndexAt(first, p), b = IndexAt(first, p + 1), c = IndexAt(first, p + 2);
            // Repeated indices, often used to join strips, give triangles without area. They are
            // dropped, but p still advances, so the odd and even facing of the later triangles is
            // not disturbed.
            if (a == b || b == c || a == c)
                continue;
            const uint16_t triangle[3] = {p % 2 == 0 ? a : b, p % 2 == 0 ? b : a, c};
            out.insert(out.end(), triangle, triangle + 3);
        }
    }
    else if (subMesh.range.topology == kTopologyQuads && n > 3)
    {
        // Each group of four is split along its first and third corners: 0 1 2 3 becomes 0 1 2 and
        // 0 2 3. One to three indices left over at the end are ignored.
        for (uint32_t q = 0; q + 3 < n; q += 4)
        {
            const uint16_t a = IndexAt(first, q), b = IndexAt(first, q + 1), c = IndexAt(first, q + 2),
                           d = IndexAt(first, q + 3);
            const uint16_t triangles[6] = {a, b, c, a, c, d};
            out.insert(out.end(), triangles, triangles + 6);
        }
    }
    else
        return;
    // The start is kept in bytes and the length in indices, as in the sub-mesh's own range: a list
    // appended behind 10 indices starts at byte 20. GetDrawRange reads both values when it swaps
    // the topology.
    subMesh.triangleFirstIndexByte = uint32_t(start * 2);
    subMesh.triangleIndexCount = uint32_t(out.size() - start);
}

// Scaled to unit length; a zero vector stays zero.
Vector3f NormalizedOrZero(const Vector3f& v)
{
    // The test is false for a NaN length as well, so such a vector is handed back unchanged
    // instead of being divided.
    const float length = Magnitude(v);
    return length > 0 ? v / length : v;
}

// Applies f to the first three floats of every vertex of a Float32 channel
// of at least that dimension.
template <class F> void TransformChannel(VertexData& vertices, int32_t channel, F f)
{
    // A channel that is absent, of another format or of fewer than three components is left alone
    // without an error.
    const ChannelInfo& info = vertices.GetChannel(channel);
    StrideIterator it = vertices.MakeStrided(channel, 0);
    if (it.pointer == nullptr || info.format != kChannelFormatFloat32 || info.dimension < 3)
        return;
    for (uint32_t i = 0; i < vertices.GetVertexCount(); ++i)
    {
        uint8_t* at = it.pointer + size_t(i) * it.stride;
        Vector3f v;
        // Twelve bytes are read and written back, so a fourth component keeps its value and the
        // neighbouring channels in an interleaved stream are not touched.
        std::memcpy(&v, at, 12);
        v = f(v);
        std::memcpy(at, &v, 12);
    }
}
} // namespace

// The result is null outside the span between engine start-up and shutdown.
HandleAllocator* GetMeshIndexAllocator()
{
    return s_MeshIndexAllocator;
}

SharedMeshData* SharedMeshData::Create()
{
    // The object is built in memory taken under kMemVertexData, the same label that Release passes
    // when the last reference goes.
    return new (AllocateWithLabel(sizeof(SharedMeshData), kMemVertexData, 16, "", __LINE__)) SharedMeshData();
}

SharedMeshData* SharedMeshData::Clone() const
{
    // A deep copy used when a mesh stops sharing. A field added to the shared data has to be
    // copied here too, or it would silently vanish the first time a shared mesh is changed.
    SharedMeshData* copy = Create();
    copy->vertexData.CopyConstruct(vertexData, kAllChannelsMask);
    copy->indexBuffer = indexBuffer;
    copy->subMeshes = subMeshes;
    copy->bindPose = bindPose;
    copy->skin = skin;
    copy->skin2 = skin2;
    copy->skin1 = skin1;
    return copy;
}

void SharedMeshData::Release()
{
    ReleaseWithLabel(kMemVertexData);
}

// A new mesh starts with one empty sub-mesh, so SetIndices can fill sub-mesh 0 without a call to
// SetSubMeshCount first.
Mesh::Mesh(int32_t label, CreationMode mode)
    : NamedObject(label, mode), m_Shared(SharedMeshData::Create()),
      m_Rendering(SharedMeshRenderingData::Create())
{
    m_Shared->subMeshes.push_back(SubMesh());
}

Mesh::~Mesh()
{
    // A mesh made on the stack is never prepared for destruction.
    ForgetUsers();
    // These steps repeat PrepareForDestroy for a mesh that never went through it. Where it did
    // run, there is little left to do, and the zeroed handle keeps the index from being freed
    // twice.
    ReleaseSharedKitMeshes();
    ReleaseSkinBuffers();
    m_Rendering->ReleaseBuffers();
    m_Rendering->Release();
    m_Shared->Release();
    // Zero stands for no handle. The allocator may already be gone when a mesh dies late in
    // shutdown.
    if (m_MeshHandle != 0 && s_MeshIndexAllocator != nullptr)
        s_MeshIndexAllocator->Free(m_MeshHandle);
}

void Mesh::ForgetUsers()
{
    // The message has to go out before the user list is cleared, since it is sent through that
    // list.
    if (m_ObjectUsers.GetEntryCount() > 0)
        SendMeshMessage(kDidModifyMeshDelete);
    m_ObjectUsers.Clear();
    // The list is moved aside before the loop. A renderer that answers by calling
    // RemoveIntermediateRenderer then searches an empty member list and does not change the one
    // being walked. A second call of this method finds nothing to tell.
    dynamic_array<MeshIntermediateRendererLink*> renderers = std::move(m_IntermediateRenderers);
    m_IntermediateRenderers = dynamic_array<MeshIntermediateRendererLink*>(kMemGeometry);
    for (MeshIntermediateRendererLink* renderer : renderers)
        renderer->OnMeshDeleted();
}

void Mesh::PrepareForDestroy()
{
    // Gives up what ties the mesh to other objects and to the device, while the vertex and index
    // data in memory stay until the destructor.
    ForgetUsers();
    // The kit counts its meshes' references without a lock: released here, with the main thread's.
    ReleaseSharedKitMeshes();
    m_Rendering->ReleaseBuffers();
    ReleaseSkinBuffers();
    // The buffers are gone but the data is not, so both parts are marked for a new upload should
    // the mesh be drawn again.
    m_Flags |= kFlagVerticesChanged | kFlagIndicesChanged;
    if (m_MeshHandle != 0 && s_MeshIndexAllocator != nullptr)
        s_MeshIndexAllocator->Free(m_MeshHandle);
    // Cleared so that the destructor does not free the same index a second time.
    m_MeshHandle = 0;
}

void Mesh::SendMeshMessage(const MessageDescriptor& message)
{
    if (m_ObjectUsers.GetEntryCount() == 0)
        return;
    MessageData data;
    data.SetPointer(this, kClassID);
    m_ObjectUsers.SendMessage(message, data);
}

void Mesh::LogError(const char* message) const
{
    LogString(message, 0, "", __LINE__, kLogModeError, GetInstanceID(), 0, nullptr);
}

void Mesh::UnshareMeshData()
{
    // With one reference nobody else can see a change, so the data is edited in place. Otherwise
    // this mesh moves to its own copy and the other holders keep the old one. Pointers and
    // references into the shared data taken before this call may belong to that old block
    // afterwards, so fetch them again.
    if (m_Shared->GetRefCount() == 1)
        return;
    // The copy is made before the reference is dropped, because the old block may go away with
    // that reference.
    SharedMeshData* copy = m_Shared->Clone();
    m_Shared->Release();
    m_Shared = copy;
}

void Mesh::ChooseStreamMasks(uint32_t masks[kMaxVertexStreams]) const
{
    // Skinned meshes and meshes with blend shapes use a fixed split of channels over streams. The
    // choice depends on m_Shared->skin and m_Shapes, so callers that change either must store the
    // new value before asking for the masks.
    if (!m_Shared->skin.empty() || !m_Shapes.channels.empty())
    {
        std::copy(kSkinnedStreamMasks, kSkinnedStreamMasks + kMaxVertexStreams, masks);
        return;
    }
    m_Shared->vertexData.GetStreamMasks(masks);
    // Streams 1 to 3 keep the channels they have, and stream 0 claims all the rest, including
    // channels the mesh does not hold yet. A channel added later therefore lands in stream 0.
    masks[0] = kAllChannelsMask & ~(masks[1] | masks[2] | masks[3]);
}

void Mesh::SetBindPoses(const Matrix4x4f* poses, uint32_t count)
{
    UnshareMeshData();
    m_Shared->bindPose.assign(poses, poses + count);
}

void Mesh::SetBoneNameHashes(const uint32_t* hashes, uint32_t count, uint32_t rootHash)
{
    // The hashes belong to the mesh and not to the shared block, so no unsharing is needed here.
    m_BoneNameHashes.assign(hashes, hashes + count);
    m_RootBoneNameHash = rootHash;
}

void Mesh::ResizeVertices(uint32_t count, uint32_t channels, const ChannelFormatPair* formats,
                          uint32_t formatChangeMask)
{
    // Sets vertex count and channel set in one step. formatChangeMask names channels that stay but
    // need a new format; formats holds one entry per channel.
    VertexData& vertices = m_Shared->vertexData;
    const uint32_t current = vertices.GetChannelMask();
    // Returning before the unshare saves a full copy of shared data when nothing would change.
    if (count == vertices.GetVertexCount() && formatChangeMask == 0 && channels == current)
        return;
    UnshareMeshData();
    uint32_t masks[kMaxVertexStreams];
    ChooseStreamMasks(masks);
    // The data is reached through m_Shared again because the unshare may have replaced it. Masks
    // are split by difference: with channels 0011 held and 0101 wanted, 0100 is added and 0010
    // removed.
    m_Shared->vertexData.Resize(count, formatChangeMask | (channels & ~current), current & ~channels, masks,
                                formats);
    // Skin holds one influence per vertex, so it follows the vertex count; added vertices get a
    // default influence. The reduced forms made from the old skin no longer match and are dropped.
    if (!m_Shared->skin.empty())
    {
        m_Shared->skin.resize(count, BoneInfluence());
        DropDerivedSkin();
    }
    m_Flags |= kFlagVerticesChanged;
}

void Mesh::SetChannelsDirty(uint32_t channels, bool indicesChanged)
{
    // Nothing is uploaded here. The flags collect until CreateMesh runs, so several setters in a
    // row cost one upload.
    if (channels != 0)
        m_Flags |= kFlagVerticesChanged;
    if (indicesChanged)
        m_Flags |= kFlagIndicesChanged;
    // Cooked meshes of the old data would collide with what is gone.
    ReleaseSharedKitMeshes();
    // Sent last, when flags are set and the old cooked meshes are gone, so a user that reacts at
    // once sees the new state.
    SendMeshMessage(kDidModifyMesh);
}

// Makes room for the channel in the given format, then copies the caller's values in. Callers pass
// a count of at most kMaxVertices or one equal to the current vertex count.
void Mesh::SetChannel(int32_t channel, ChannelFormatPair pair, const void* values, uint32_t count)
{
    ChannelFormatPair formats[kVertexChannelCount];
    std::copy(kDefaultChannelFormats, kDefaultChannelFormats + kVertexChannelCount, formats);
    formats[channel] = pair;
    const ChannelInfo& info = m_Shared->vertexData.GetChannel(channel);
    // Only a channel that exists with the same format and component count can be overwritten as it
    // stands. Setting float colours over byte colours, for example, puts the channel into the
    // format-change mask.
    const bool sameFormat = m_Shared->vertexData.HasChannel(channel) &&
                            MakeChannelFormatPair(info.format, info.dimension) == pair;
    ResizeVertices(count, GetChannelMask() | Bit(channel), formats, sameFormat ? 0 : Bit(channel));
    VertexData source;
    // The caller's array is dressed as vertex data with a single channel, so the ordinary channel
    // copy can be used. The const_cast is needed because wrapping takes a writable pointer; the
    // array serves as the source of the copy.
    source.WrapSingleChannel(const_cast<void*>(values), count, channel, pair);
    source.CopyChannelsTo(count, Bit(channel), m_Shared->vertexData);
}

bool Mesh::CheckSameLength(uint32_t count, const char* what) const
{
    if (count == GetVertexCount())
        return true;
    char message[256];
    std::snprintf(
        message, sizeof(message),
        "Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
        what);
    LogError(message);
    return false;
}

// Positions decide the vertex count; the other channel setters have to match it. A refused call
// leaves the mesh untouched.
bool Mesh::SetVertices(const Vector3f* positions, uint32_t count)
{
    if (count > kMaxVertices)
    {
        LogError("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
        return false;
    }
    const uint32_t previous = GetVertexCount();
    // A smaller count is accepted only if no stored index points past the new end. With 10
    // vertices cut to 8, a single index of 8 or 9 in any sub-mesh refuses the call, so indices
    // have to be changed or cleared first.
    if (count < previous)
    {
        const dynamic_array<uint8_t>& indices = m_Shared->indexBuffer;
        for (size_t i = 0; i < indices.size() / 2; ++i)
            if (IndexAt(indices.data(), i) >= count)
            {
                LogError("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                         "referenced by the triangles array.");
                return false;
            }
    }
    if (count == previous && HasPendingBounds())
    {
        // Boxes asked for describe the positions of that moment. A mesh rebuilt every frame often sets
        // the same positions again: then nothing changes and nothing need be computed yet.
        if (HoldsPositions(positions, count))
        {
            // The positions need no copy and pending boxes stay pending, but the channel is still
            // marked and the users are still told, as after any other set.
            SetChannelsDirty(Bit(kVertexChannelPosition), false);
            return true;
        }
        // The pending boxes are computed now, from the old positions, because those are
        // overwritten below.
        ResolvePendingBounds();
    }
    UnshareMeshData();
    const uint32_t others = GetChannelMask() & ~Bit(kVertexChannelPosition);
    if (count != previous)
    {
        ResizeVertices(count, GetChannelMask() | Bit(kVertexChannelPosition), kDefaultChannelFormats, 0);
        // Vertices added to a mesh that has other channels get default values there: growing from
        // 4 to 6 fills two vertices from number 4 on. Positions are left out because the next step
        // writes all of them.
        if (previous > 0 && count > previous && others != 0)
            m_Shared->vertexData.FillDefaults(previous, count - previous, others);
    }
    SetChannel(kVertexChannelPosition, kFloat3, positions, count);
    SetChannelsDirty(Bit(kVertexChannelPosition), false);
    // With an unchanged count the mesh's box is not marked, so a caller that moves vertices has to
    // ask for RecalculateBounds itself.
    if (count != previous)
        RecalculateBounds();
    return true;
}

bool Mesh::SetNormals(const Vector3f* normals, uint32_t count)
{
    return SetOptionalChannel(kVertexChannelNormal, kFloat3, normals, count, "normals");
}

bool Mesh::SetTangents(const Vector4f* tangents, uint32_t count)
{
    return SetOptionalChannel(kVertexChannelTangent, kFloat4, tangents, count, "tangents");
}

bool Mesh::SetColors32(const ColorRGBA32* colors, uint32_t count)
{
    return SetOptionalChannel(kVertexChannelColor, kByte4, colors, count, "colors");
}

// Stored as four floats, where SetColors32 stores four bytes. Both use the same channel, so the
// later call decides the format.
bool Mesh::SetColors(const ColorRGBAf* colors, uint32_t count)
{
    return SetOptionalChannel(kVertexChannelColor, kFloat4, colors, count, "colors");
}

bool Mesh::SetUVs(int32_t set, const float* values, int32_t dimension, uint32_t count)
{
    // Sets 0 to 3 and one to four components are accepted; anything else returns false without a
    // log entry.
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return false;
    static const char* const kNames[4] = {"uv", "uv2", "uv3", "uv4"};
    // The texture coordinate channels are consecutive, so set 2 is the first one plus 2. The name
    // is used in the message about a wrong length.
    return SetOptionalChannel(kVertexChannelTexCoord0 + set,
                              MakeChannelFormatPair(kChannelFormatFloat32, uint8_t(dimension)), values, count,
                              kNames[set]);
}

bool Mesh::SetOptionalChannel(int32_t channel, ChannelFormatPair pair, const void* values, uint32_t count,
                              const char* name)
{
    UnshareMeshData();
    // A null pointer or a count of zero means removing the channel, not an error. Anything else
    // must supply exactly one value per vertex.
    if (values == nullptr || count == 0)
        ResizeVertices(GetVertexCount(), GetChannelMask() & ~Bit(channel), kDefaultChannelFormats, 0);
    else if (!CheckSameLength(count, name))
        return false;
    else
        SetChannel(channel, pair, values, count);
    SetChannelsDirty(Bit(channel), false);
    return true;
}

// The caller's array must have room for one entry per vertex in the requested format. On false it
// is left unwritten, which happens when the channel is absent or the vertex bytes are no longer
// held in memory.
bool Mesh::CopyChannelOut(int32_t channel, ChannelFormatPair pair, void* out) const
{
    const VertexData& vertices = m_Shared->vertexData;
    if (!vertices.HasChannel(channel) || vertices.GetDataPtr() == nullptr)
        return false;
    VertexData destination;
    // The pair describes the caller's array, not the stored channel: GetColors and GetColors32
    // read the same channel in two layouts.
    destination.WrapSingleChannel(out, vertices.GetVertexCount(), channel, pair);
    vertices.CopyChannelsTo(vertices.GetVertexCount(), Bit(channel), destination);
    return true;
}

bool Mesh::GetVertices(Vector3f* out) const
{
    return CopyChannelOut(kVertexChannelPosition, kFloat3, out);
}

bool Mesh::GetNormals(Vector3f* out) const
{
    return CopyChannelOut(kVertexChannelNormal, kFloat3, out);
}

bool Mesh::GetTangents(Vector4f* out) const
{
    return CopyChannelOut(kVertexChannelTangent, kFloat4, out);
}

bool Mesh::GetUVs(int32_t set, int32_t dimension, float* out) const
{
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return false;
    // The array needs dimension times vertex count floats: two components for 100 vertices take
    // 200.
    return CopyChannelOut(kVertexChannelTexCoord0 + set,
                          MakeChannelFormatPair(kChannelFormatFloat32, uint8_t(dimension)), out);
}

bool Mesh::GetColors(ColorRGBAf* out) const
{
    return CopyChannelOut(kVertexChannelColor, kFloat4, out);
}

bool Mesh::GetColors32(ColorRGBA32* out) const
{
    return CopyChannelOut(kVertexChannelColor, kByte4, out);
}

bool Mesh::SetIndices(const void* indices, uint32_t count, uint32_t subMesh, int32_t topology, uint32_t flags)
{
    UnshareMeshData();
    // With the flag set, indices points at 16-bit values, otherwise at 32-bit ones. Storage is
    // 16-bit either way.
    const bool narrow = (flags & kIndices16Bit) != 0;
    // The comma logs the error and then returns false. An empty set with a null pointer is allowed
    // and empties the sub-mesh.
    if (indices == nullptr && count > 0)
        return LogError("failed setting triangles. triangles is NULL"), false;
    if (subMesh >= GetSubMeshCount())
        return LogError("Failed setting triangles. Submesh index is out of bounds."), false;
    // Only triangle lists have their count checked. Strips, quads and the rest are stored with the
    // count given.
    if (topology == kTopologyTriangles && count % 3 != 0)
        return LogError("Failed setting triangles. The number of supplied triangle indices must be a "
                        "multiple of 3."),
               false;

    // The indices are narrowed into a scratch run first: a refused set leaves the buffer as it was, and
    // one pass both converts and finds the vertex range.
    dynamic_array<uint8_t> narrowed(kMemTempAlloc);
    narrowed.resize_uninitialized(size_t(count) * 2);
    uint32_t low = 0, high = 0;
    if (count > 0)
    {
        if (narrow)
            NarrowIndices(static_cast<const uint16_t*>(indices), count, narrowed.data(), low, high);
        else
            NarrowIndices(static_cast<const uint32_t*>(indices), count, narrowed.data(), low, high);
    }
    // Comparing the largest index is enough to clear them all. It is the value before narrowing,
    // so one that would wrap to a small number is still caught.
    if (count > 0 && high >= GetVertexCount())
    {
        char message[256];
        std::snprintf(
            message, sizeof(message),
            "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: "
            "%d, VertexCount: %d",
            int(count), int(GetVertexCount()));
        return LogError(message), false;
    }

    dynamic_array<uint8_t>& buffer = m_Shared->indexBuffer;
    dynamic_array<SubMesh>& subMeshes = m_Shared->subMeshes;
    SubMesh& target = subMeshes[subMesh];
    // The old range is clamped to the buffer, because the recorded place can lie past its end, for
    // example once the indices have been freed.
    const size_t begin = std::min<size_t>(target.range.firstIndexByte, buffer.size());
    const size_t oldEnd = std::min(buffer.size(), begin + size_t(target.range.indexCount) * 2);
    const size_t newBytes = size_t(count) * 2;
    if (oldEnd - begin == newBytes)
    {
        // The same count again, as a mesh rebuilt every frame sets it: written in place.
        if (newBytes > 0)
            std::memcpy(buffer.data() + begin, narrowed.data(), newBytes);
    }
    else if (oldEnd == buffer.size())
    {
        // The last range, as when each sub-mesh is set in turn after a clear: resized where it is.
        buffer.resize_uninitialized(begin + newBytes);
        if (newBytes > 0)
            std::memcpy(buffer.data() + begin, narrowed.data(), newBytes);
    }
    else
    {
        // A middle range that changes length moves what follows, so the buffer is put together
        // anew from the part before, the new indices and the tail. A range at byte 12 growing from
        // 12 to 24 bytes moves the tail from byte 24 to byte 36.
        dynamic_array<uint8_t> rebuilt(kMemVertexData);
        const size_t tail = buffer.size() - oldEnd;
        rebuilt.resize_uninitialized(begin + newBytes + tail);
        if (begin > 0)
            std::memcpy(rebuilt.data(), buffer.data(), begin);
        if (newBytes > 0)
            std::memcpy(rebuilt.data() + begin, narrowed.data(), newBytes);
        if (tail > 0)
            std::memcpy(rebuilt.data() + begin + newBytes, buffer.data() + oldEnd, tail);
        buffer = std::move(rebuilt);
    }

    target.range.indexCount = count;
    target.range.topology = uint32_t(topology);
    // Ranges lie one after another in sub-mesh order, so each later start is the previous start
    // plus two bytes per index. The loop must run after the new count is stored and go upwards, as
    // each step uses the one before.
    for (size_t k = subMesh + 1; k < subMeshes.size(); ++k)
        subMeshes[k].range.firstIndexByte =
            subMeshes[k - 1].range.firstIndexByte + 2 * subMeshes[k - 1].range.indexCount;
    // The span of vertices the indices touch: smallest 4 and largest 9 give first vertex 4 and a
    // count of 6, even if some between them are not referenced.
    target.range.firstVertex = count > 0 ? low : 0;
    target.range.vertexCount = count > 0 ? high - low + 1 : 0;
    // Only this sub-mesh's box depends on its indices. The box of the whole mesh is taken over all
    // vertices and stays valid.
    target.boundsPending = true;
    NotifyBoundsChanged();
    SetChannelsDirty(0, true);
    return true;
}

bool Mesh::GetIndices(uint32_t subMesh, dynamic_array<int32_t>& out) const
{
    out.clear();
    if (subMesh >= GetSubMeshCount())
        return LogError("Failed getting indices. Submesh index is out of bounds."), false;
    const SubMesh& range = GetSubMesh(subMesh);
    const dynamic_array<uint8_t>& buffer = m_Shared->indexBuffer;
    // A range that does not fit the buffer, as after the indices were freed, gives an empty list
    // and still counts as success.
    if (size_t(range.range.firstIndexByte) + size_t(range.range.indexCount) * 2 > buffer.size())
        return true;
    for (uint32_t i = 0; i < range.range.indexCount; ++i)
        out.push_back(IndexAt(buffer.data() + range.range.firstIndexByte, i));
    return true;
}

// Gives a triangle list whatever the stored topology, as far as that topology has triangles.
bool Mesh::GetTriangles(uint32_t subMesh, dynamic_array<int32_t>& out) const
{
    out.clear();
    if (subMesh >= GetSubMeshCount())
        return LogError("Failed getting triangles. Submesh index is out of bounds."), false;
    const SubMesh& range = GetSubMesh(subMesh);
    const dynamic_array<uint8_t>& buffer = m_Shared->indexBuffer;
    const uint32_t n = range.range.indexCount;
    if (size_t(range.range.firstIndexByte) + size_t(n) * 2 > buffer.size())
        return true;
    const uint8_t* first = buffer.data() + range.range.firstIndexByte;
    switch (range.range.topology)
    {
    case kTopologyTriangles:
        return GetIndices(subMesh, out);
    case kTopologyQuads:
        // The same split as for the device: corners 0 1 2 and 0 2 3 of each group of four, with an
        // incomplete last group ignored.
        for (uint32_t q = 0; q + 3 < n; q += 4)
            for (uint32_t corner : {0u, 1u, 2u, 0u, 2u, 3u})
                out.push_back(IndexAt(first, q + corner));
        return true;
    case kTopologyTriangleStrip:
    {
        // The strip helper takes an array of 16-bit values, so the stored bytes are first copied
        // into one.
        dynamic_array<uint16_t> strip(kMemTempAlloc);
        for (uint32_t i = 0; i < n; ++i)
            strip.push_back(IndexAt(first, i));
        return AppendStripAsTriangles(strip.data(), int(n), out);
    }
    default:
        return LogError("Failed getting triangles. Submesh topology is lines or points."), false;
    }
}

void Mesh::SetSubMeshCount(uint32_t count, bool recomputeBounds)
{
    UnshareMeshData();
    dynamic_array<SubMesh>& subMeshes = m_Shared->subMeshes;
    // A count of zero leaves no sub-mesh at all, not one empty one, and SetIndices then refuses
    // each index until the count is raised again.
    if (count == 0)
    {
        m_Shared->indexBuffer.clear();
        subMeshes.clear();
        return;
    }
    if (count < subMeshes.size())
    {
        // The buffer is cut where the first removed sub-mesh begins, which works because ranges
        // are stored in order. The start must be read before the list is shortened.
        m_Shared->indexBuffer.resize_uninitialized(
            std::min<size_t>(m_Shared->indexBuffer.size(), subMeshes[count].range.firstIndexByte));
        subMeshes.resize_uninitialized(count);
        return;
    }
    while (subMeshes.size() < count)
    {
        SubMesh added;
        // New sub-meshes are empty and begin at the end of the buffer, so the rule that ranges
        // follow each other holds when they are filled.
        added.range.firstIndexByte = uint32_t(m_Shared->indexBuffer.size());
        subMeshes.push_back(added);
    }
    if (recomputeBounds)
        RecalculateBounds();
}

StrideIterator Mesh::GetChannelBegin(int32_t channel, uint8_t format, uint8_t minimumDimension) const
{
    const VertexData& vertices = m_Shared->vertexData;
    const ChannelInfo& info = vertices.GetChannel(channel);
    // The format must match exactly, while the component count may be larger than asked for. On a
    // mismatch the iterator is null with stride 0, and no conversion takes place.
    if (!vertices.HasChannel(channel) || info.format != format || info.dimension < minimumDimension)
        return StrideIterator{nullptr, 0};
    return vertices.MakeStrided(channel, 0);
}

StrideIterator Mesh::GetChannelEnd(int32_t channel, uint8_t format, uint8_t minimumDimension) const
{
    StrideIterator it = GetChannelBegin(channel, format, minimumDimension);
    // The end lies one vertex past the last. For a missing channel begin and end are both null, so
    // a loop between them does not run.
    if (it.pointer != nullptr)
        it.pointer += size_t(it.stride) * GetVertexCount();
    return it;
}

// The pointer leads into the shared data and holds only until the indices change or the data is
// replaced. An empty sub-mesh at the very end of the buffer gives null, as its start equals the
// buffer size.
const uint16_t* Mesh::GetSubMeshIndices(size_t subMesh) const
{
    const dynamic_array<uint8_t>& buffer = m_Shared->indexBuffer;
    if (subMesh >= GetSubMeshCount() || buffer.empty() ||
        GetSubMesh(subMesh).range.firstIndexByte >= buffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(buffer.data() + GetSubMesh(subMesh).range.firstIndexByte);
}

DrawBuffersRange Mesh::GetDrawRange(size_t index, bool replaceStrips) const
{
    // Read without GetSubMesh: a draw needs no bounds, and pending ones wait for their first reader.
    const SubMesh& subMesh = m_Shared->subMeshes[index];
    DrawBuffersRange range = subMesh.range;
    // One topology is replaced per call: strips when replaceStrips is true, quads when it is
    // false. Any other sub-mesh keeps its own range.
    const uint32_t replaced = replaceStrips ? kTopologyTriangleStrip : kTopologyQuads;
    if (range.topology == replaced)
    {
        range.topology = kTopologyTriangles;
        // These places are written by UploadIndices and point into the device's index array,
        // behind the stored indices. They do not fit the index buffer in memory.
        range.firstIndexByte = subMesh.triangleFirstIndexByte;
        range.indexCount = subMesh.triangleIndexCount;
    }
    return range;
}

uint32_t Mesh::GetPrimitiveCount() const
{
    uint32_t total = 0;
    for (const SubMesh& subMesh : m_Shared->subMeshes)
        total += uint32_t(DrawPrimitiveCount(subMesh.range.topology, subMesh.range.indexCount));
    return total;
}

AABB Mesh::ComputeSubMeshBounds(const SubMesh& subMesh) const
{
    const dynamic_array<uint8_t>& buffer = m_Shared->indexBuffer;
    // The sum is made in size_t, so a large start and count cannot wrap around in 32 bits and pass
    // the test.
    const bool inside =
        size_t(subMesh.range.firstIndexByte) + size_t(subMesh.range.indexCount) * 2 <= buffer.size();
    return inside ? BoundsOfIndexed(m_Shared->vertexData, buffer.data() + subMesh.range.firstIndexByte,
                                    subMesh.range.indexCount)
                  : AABB();
}

// Computes nothing; each box is only marked and worked out by its first reader. The unshare is
// needed because the sub-mesh marks lie in the shared block.
void Mesh::RecalculateBounds()
{
    UnshareMeshData();
    m_BoundsPending = true;
    for (SubMesh& subMesh : m_Shared->subMeshes)
        subMesh.boundsPending = true;
    NotifyBoundsChanged();
}

const AABB& Mesh::GetBounds() const
{
    // A const read that may fill the cache. The box covers every vertex, whether or not an index
    // uses it, and is then widened by the blend shapes.
    if (m_BoundsPending)
    {
        m_LocalAABB = BoundsOfIndexed(m_Shared->vertexData, nullptr, GetVertexCount());
        ExtendByBlendShapes(m_LocalAABB);
        m_BoundsPending = false;
    }
    return m_LocalAABB;
}

const SubMesh& Mesh::GetSubMesh(size_t index) const
{
    SubMesh& subMesh = m_Shared->subMeshes[index];
    // The lazy result is written into the shared sub-mesh even though the call is const.
    // AcquireSharedMeshData settles all boxes before handing the block out, so its holders do not
    // meet a pending one.
    if (subMesh.boundsPending)
    {
        subMesh.localAABB = ComputeSubMeshBounds(subMesh);
        subMesh.boundsPending = false;
    }
    return subMesh;
}

bool Mesh::HasPendingBounds() const
{
    if (m_BoundsPending)
        return true;
    for (const SubMesh& subMesh : m_Shared->subMeshes)
        if (subMesh.boundsPending)
            return true;
    return false;
}

// Compares bits, not numbers: 0.0 and -0.0 count as different, and a NaN with the same bits as
// equal. A wrong "different" only costs the normal copy, while "same" is exact.
bool Mesh::HoldsPositions(const Vector3f* positions, uint32_t count) const
{
    const VertexData& vertices = m_Shared->vertexData;
    const ChannelInfo& info = vertices.GetChannel(kVertexChannelPosition);
    if (count != GetVertexCount() || !vertices.HasChannel(kVertexChannelPosition) ||
        info.format != kChannelFormatFloat32 || info.dimension != 3 || vertices.GetDataPtr() == nullptr)
        return false;
    if (count == 0)
        return true;
    if (positions == nullptr)
        return false;
    const StrideIterator it = vertices.MakeStrided(kVertexChannelPosition, 0);
    const uint8_t* at = it.pointer;
    // With nothing between the positions both arrays are packed alike and one memcmp settles it.
    if (it.stride == 12)
        return std::memcmp(at, positions, size_t(count) * 12) == 0;
    // Interleaved: each stored position against its value, as two words.
    const uint8_t* given = reinterpret_cast<const uint8_t*>(positions);
    const auto differs = [](const uint8_t* stored, const uint8_t* value)
    {
        // The twelve bytes of a position are read as eight and four. XOR leaves zero only where
        // all bits agree, so the combined value is nonzero for any difference.
        uint64_t storedXY, givenXY;
        uint32_t storedZ, givenZ;
        std::memcpy(&storedXY, stored, 8);
        std::memcpy(&givenXY, value, 8);
        std::memcpy(&storedZ, stored + 8, 4);
        std::memcpy(&givenZ, value + 8, 4);
        return (storedXY ^ givenXY) | uint64_t(storedZ ^ givenZ);
    };
    uint32_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes a position on both sides, only the first twelve compared: the vertex data keeps spare
    // bytes past its end, and the given array is read so only before its last position.
    while (i + 9 <= count)
    {
        // Starts with all bits set; each comparison clears the lanes that differ, and the result
        // is tested once per eight positions.
        __m128i same = _mm_set1_epi32(-1);
        for (uint32_t k = 0; k < 8; ++k, ++i, at += it.stride, given += 12)
        {
            __m128i stored, value;
            std::memcpy(&stored, at, 16);
            std::memcpy(&value, given, 16);
            same = _mm_and_si128(same, _mm_cmpeq_epi32(stored, value));
        }
        // The mask has one bit per byte, so 0x0FFF covers x, y and z. The top four bits belong to
        // whatever follows the position and are ignored.
        if ((_mm_movemask_epi8(same) & 0x0FFF) != 0x0FFF)
            return false;
    }
#endif
    // Eight at a time, tested once, so the loads run ahead of the branch.
    for (; i + 8 <= count; i += 8, at += size_t(it.stride) * 8, given += 96)
    {
        uint64_t any = 0;
        for (uint32_t k = 0; k < 8; ++k)
            any |= differs(at + size_t(k) * it.stride, given + k * 12);
        if (any != 0)
            return false;
    }
    // Takes the positions that did not fill a group of eight.
    for (; i < count; ++i, at += it.stride, given += 12)
        if (differs(at, given) != 0)
            return false;
    return true;
}

// Called before positions, shapes or formats change, so that boxes requested earlier describe the
// data as it was when they were requested.
void Mesh::ResolvePendingBounds() const
{
    GetBounds();
    for (size_t i = 0; i < m_Shared->subMeshes.size(); ++i)
        GetSubMesh(i);
}

void Mesh::ExtendByBlendShapes(AABB& box) const
{
    const VertexData& vertices = m_Shared->vertexData;
    const ChannelInfo& position = vertices.GetChannel(kVertexChannelPosition);
    StrideIterator it = vertices.MakeStrided(kVertexChannelPosition, 0);
    if (m_Shapes.vertices.empty() || it.pointer == nullptr || position.format != kChannelFormatFloat32 ||
        position.dimension < 3)
        return;
    // Works on corners, starting from the box of the unshaped vertices, so the result never gets
    // smaller than that box.
    Vector3f low = box.m_Center - box.m_Extent, high = box.m_Center + box.m_Extent;
    for (const BlendShapeVertex& shape : m_Shapes.vertices)
    {
        if (shape.index >= vertices.GetVertexCount())
            continue;
        Vector3f p;
        std::memcpy(&p, it.pointer + size_t(shape.index) * it.stride, 12);
        // Each offset is added in full to its own base position. Several shapes moving the same
        // vertex are not summed, so the box covers each shape alone at full strength.
        p = p + shape.vertex;
        low = Vector3f{std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = Vector3f{std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    box.m_Center = (low + high) * 0.5f;
    box.m_Extent = (high - low) * 0.5f;
}

// Names are compared exactly and the first match wins; -1 means that there is none.
int32_t Mesh::GetBlendShapeChannelIndex(const char* name) const
{
    for (size_t i = 0; i < m_Shapes.channels.size(); ++i)
        if (m_Shapes.channels[i].name == name)
            return int32_t(i);
    return -1;
}

bool Mesh::SetBlendShapes(const BlendShapeData& shapes)
{
    // The shapes widen the mesh's box: one asked for before keeps the shapes of that moment.
    ResolvePendingBounds();
    // A null answer means the shapes fit this vertex count. Otherwise it is a text for the log,
    // and the mesh keeps its old shapes.
    if (const char* damage = shapes.FindDamage(GetVertexCount()))
    {
        char message[256];
        std::snprintf(message, sizeof(message), "Blend shapes do not fit mesh '%s': %s", GetName(), damage);
        LogError(message);
        return false;
    }
    UnshareMeshData();
    // Stored before the stream masks are chosen, because a mesh with shapes gets the skinned
    // stream split.
    m_Shapes = shapes;
    uint32_t masks[kMaxVertexStreams];
    ChooseStreamMasks(masks);
    ChannelFormatPair formats[kVertexChannelCount];
    m_Shared->vertexData.GetChannelFormats(formats);
    // Vertex count and channels stay the same; the call only moves channels between streams.
    m_Shared->vertexData.Resize(GetVertexCount(), 0, 0, masks, formats);
    SetChannelsDirty(GetChannelMask(), false);
    return true;
}

void Mesh::NotifyBoundsChanged()
{
    // Users get a message, while intermediate renderers are called directly as they are kept in a
    // list of their own.
    SendMeshMessage(kDidModifyMeshBounds);
    for (MeshIntermediateRendererLink* renderer : m_IntermediateRenderers)
        renderer->OnMeshBoundsChanged();
}

void Mesh::Clear(bool keepVertexLayout)
{
    // Clearing keeps the boxes; those asked for before are of the vertices cleared.
    ResolvePendingBounds();
    UnshareMeshData();
    // Read before anything is removed: the final notification has to name the channels the mesh
    // had, not those left over.
    const uint32_t previous = GetChannelMask();
    m_Shared->subMeshes.clear();
    m_Shared->subMeshes.push_back(SubMesh());
    m_Shared->indexBuffer.clear();
    m_Shapes = BlendShapeData();
    if (GetVertexCount() > 0)
    {
        // Either the channels stay with zero vertices, ready to be filled again in the same
        // layout, or the vertex data is swapped for an empty one that frees the old memory on
        // leaving the block.
        if (keepVertexLayout)
            ResizeVertices(0, previous, kDefaultChannelFormats, 0);
        else
        {
            VertexData empty;
            m_Shared->vertexData.Swap(empty);
            m_Flags |= kFlagVerticesChanged;
        }
    }
    m_Shared->skin.clear();
    DropDerivedSkin();
    SetChannelsDirty(previous, true);
}

// Clears the mesh and returns its vertex memory for the caller to fill directly. The mesh is
// already marked as changed, so the bytes must be written before the next upload. If the layout
// was unchanged they still hold the old vertices.
uint8_t* Mesh::ClearForRewrite(uint32_t count, uint32_t channels,
                               const ChannelFormatPair formats[kVertexChannelCount])
{
    UnshareMeshData();
    const uint32_t previous = GetChannelMask();
    m_Shared->subMeshes.clear();
    m_Shared->subMeshes.push_back(SubMesh());
    m_Shared->indexBuffer.clear();
    m_Shapes = BlendShapeData();
    m_Shared->skin.clear();
    DropDerivedSkin();
    // The setters lay a cleared mesh out with every channel in stream 0.
    VertexData wanted;
    // The wanted layout is worked out in a separate object and compared field by field. When
    // count, channels, streams and data all match, the present memory is used again without a new
    // allocation.
    wanted.ComputeLayout(count, channels, 0, kDefaultStreamMasks, formats);
    const VertexData& held = m_Shared->vertexData;
    const bool sameLayout =
        held.GetVertexCount() == count && held.GetChannelMask() == wanted.GetChannelMask() &&
        std::equal(held.GetChannels(), held.GetChannels() + kVertexChannelCount, wanted.GetChannels()) &&
        std::equal(held.GetStreams(), held.GetStreams() + kMaxVertexStreams, wanted.GetStreams()) &&
        (count == 0 || held.GetDataPtr() != nullptr);
    if (!sameLayout)
    {
        // The old data is dropped before the resize, so no old values are carried over into a
        // layout that the caller overwrites anyway.
        VertexData empty;
        m_Shared->vertexData.Swap(empty);
        m_Shared->vertexData.Resize(count, channels, 0, kDefaultStreamMasks, formats);
    }
    m_Flags |= kFlagVerticesChanged;
    SetChannelsDirty(previous | channels, true);
    return m_Shared->vertexData.GetDataPtr();
}

SharedMeshData* Mesh::AcquireSharedMeshData() const
{
    ResolvePendingBounds();
    // The caller gets a counted reference and must release it. While it is held, setters find more
    // than one reference and write to a copy, so the holder's data does not change.
    m_Shared->Retain();
    return m_Shared;
}

SharedMeshRenderingData* Mesh::AcquireSharedMeshRenderingData() const
{
    // Also counted: while the caller holds it, CreateMesh gives this mesh a rendering object of
    // its own before it uploads.
    m_Rendering->Retain();
    return m_Rendering;
}

void Mesh::UploadVertices(GfxDevice& device)
{
    const VertexData& vertices = m_Shared->vertexData;
    const int32_t usage = (m_Flags & kFlagDynamic) ? 1 : 0;
    for (int32_t s = 0; s < kMaxVertexStreams; ++s)
    {
        const VertexStream& stream = vertices.GetStream(s);
        // A stream without channels, or a mesh without vertices or bytes, loses its device buffer.
        // A buffer left from an earlier layout would otherwise still be offered for drawing.
        if (stream.channelMask == 0 || vertices.GetVertexCount() == 0 || vertices.GetDataPtr() == nullptr)
        {
            m_Rendering->ReleaseVertexBuffer(s);
            continue;
        }
        GfxBuffer* buffer = m_Rendering->GetOrCreateVertexBuffer(device, s);
        if (buffer == nullptr)
            continue;
        // Each stream is one block in the vertex data, stride times vertex count bytes from its
        // offset: 24 bytes for 100 vertices upload 2400.
        device.UpdateBuffer(buffer, usage, 0, uint32_t(stream.stride) * vertices.GetVertexCount(),
                            vertices.GetDataPtr() + stream.offset, 0);
        device.SetBufferName(buffer, GetName());
        m_Rendering->SetStride(s, stream.stride);
    }
    // The place and format of each channel form the key to a vertex format. GetMeshBuffers needs
    // that format to build a declaration and fails while there is none.
    VertexChannelsLayout layout;
    for (int32_t c = 0; c < kVertexChannelCount; ++c)
    {
        const ChannelInfo& info = vertices.GetChannel(c);
        layout.channels[c] = {info.stream, info.offset, info.format, info.dimension};
    }
    m_Rendering->SetVertexFormat(GetMeshVertexFormatManager().GetFormat(layout));
}

void Mesh::UploadIndices(GfxDevice& device)
{
    dynamic_array<uint8_t>& indices = m_Shared->indexBuffer;
    if (indices.empty())
    {
        m_Rendering->ReleaseIndexBuffer();
        return;
    }
    if (m_Rendering->GetIndexBuffer() == nullptr && !m_Rendering->CreateIndexBuffer(device))
        return;
    // A sub-mesh whose range runs past the buffer is left out of the conversion, so its indices
    // are not read.
    const auto inRange = [&indices](const SubMesh& subMesh)
    { return size_t(subMesh.range.firstIndexByte) + size_t(subMesh.range.indexCount) * 2 <= indices.size(); };
    const int32_t usage = (m_Flags & kFlagDynamic) ? 1 : 0;
    GfxBuffer* buffer = m_Rendering->GetIndexBuffer();
    // Without strips or quads the device array is the stored one: it goes without a copy.
    if (std::none_of(m_Shared->subMeshes.begin(), m_Shared->subMeshes.end(),
                     [&](const SubMesh& subMesh)
                     { return inRange(subMesh) && HasTriangleListForm(subMesh); }))
    {
        // Dividing and multiplying by 2 rounds down to whole indices, should the byte count be
        // odd.
        device.UpdateBuffer(buffer, usage, 0, uint32_t(indices.size() / 2 * 2), indices.data(), 0);
        device.SetBufferName(buffer, GetName());
        return;
    }
    dynamic_array<uint16_t> upload(kMemTempAlloc);
    // The stored indices come first and unchanged, so each sub-mesh's own range is valid in the
    // device array as well. The triangle lists follow behind them.
    upload.resize_uninitialized(indices.size() / 2);
    std::memcpy(upload.data(), indices.data(), upload.size() * 2);
    // The lists are read from the stored bytes and not from upload, which may move to new memory
    // while it grows.
    for (SubMesh& subMesh : m_Shared->subMeshes)
        if (inRange(subMesh))
            AppendTriangleList(subMesh, indices.data(), upload);
    device.UpdateBuffer(buffer, usage, 0, uint32_t(upload.size() * 2), upload.data(), 0);
    device.SetBufferName(buffer, GetName());
}

void Mesh::CreateMesh()
{
    // The change flags stay set without a device, so the upload can still happen later.
    if (!HasGfxDevice())
        return;
    GfxDevice* device = &GetGfxDevice();
    // Someone else holds the rendering data, so this mesh goes on with its own object and leaves
    // the other one to its holder.
    if (m_Rendering->GetRefCount() != 1)
    {
        SharedMeshRenderingData* copy = m_Rendering->Clone();
        m_Rendering->Release();
        m_Rendering = copy;
    }
    if (m_Flags & kFlagIndicesChanged)
        UnshareMeshData(); // the triangle-list places are written into the sub-meshes
    if (m_Flags & kFlagVerticesChanged)
    {
        // Skin buffers are derived from the mesh and are built again by the next GetSkinBuffer.
        ReleaseSkinBuffers();
        UploadVertices(*device);
    }
    if (m_Flags & kFlagIndicesChanged)
        UploadIndices(*device);
    m_Flags &= uint8_t(~(kFlagVerticesChanged | kFlagIndicesChanged));
    ReleaseSkinBuffers();
}

// Pending changes are uploaded first, but only for a mesh that keeps its vertices: where the bytes
// were freed after loading, an upload would find none and release the buffers.
bool Mesh::GetMeshBuffers(MeshBuffers& out, uint32_t requestedChannels, const Mesh* additional) const
{
    // Uploading pending changes is no change a caller can see.
    if ((m_IsReadable || m_KeepVertices) && (m_Flags & (kFlagVerticesChanged | kFlagIndicesChanged)))
        const_cast<Mesh*>(this)->CreateMesh();
    out = MeshBuffers();
    MeshVertexFormat* format = m_Rendering->GetVertexFormat();
    // Fails for a mesh that was never uploaded, has no vertices or has no device to draw with.
    if (format == nullptr || GetVertexCount() == 0 || !HasGfxDevice())
        return false;
    GfxDevice* device = &GetGfxDevice();
    m_Rendering->FillMeshBuffers(out);
    uint32_t available = GetChannelMask();
    const MeshVertexFormat* additionalFormat = nullptr;
    if (additional != nullptr && additional->m_Rendering->GetVertexFormat() != nullptr)
    {
        MeshBuffers extra;
        additional->m_Rendering->FillMeshBuffers(extra);
        // The streams of the second mesh are appended behind this mesh's own until the limit is
        // reached; any beyond it are left out.
        for (int32_t s = 0; s < extra.streamCount && out.streamCount < MeshBuffers::kMaxStreams; ++s)
            out.streams[out.streamCount++] = extra.streams[s];
        if (extra.streamCount > 0)
        {
            available |= additional->GetChannelMask();
            additionalFormat = additional->m_Rendering->GetVertexFormat();
        }
    }
    // Runs after the extra streams have joined, because it has to know which of the requested
    // channels are available from either mesh.
    AddDefaultVertexStreams(*device, out, GetVertexCount(), requestedChannels, available);
    out.declaration = format->GetVertexDeclaration(*device, requestedChannels, additionalFormat);
    return out.indexBuffer != nullptr || out.streamCount > 0;
}

void Mesh::AfterLoad(int32_t /*mode*/)
{
    // The handle is taken once; loading the same mesh again keeps it.
    if (m_MeshHandle == 0 && s_MeshIndexAllocator != nullptr)
        m_MeshHandle = s_MeshIndexAllocator->Allocate();
    DropDerivedSkin();
    // Formats the device cannot read have to be converted before the upload below.
    ConvertUnsupportedFormats();
    if (m_Flags & (kFlagVerticesChanged | kFlagIndicesChanged))
        CreateMesh();
    // Readable meshes keep their data for callers, and skinned ones keep it whatever the flag
    // says. For others the copy in memory may go, which is why the upload comes first.
    if (m_IsReadable || !m_Shared->skin.empty())
        return;
    // The data is freed from this mesh's own block, so another holder of the shared one does not
    // lose its vertices.
    UnshareMeshData();
    if (!m_KeepVertices)
        m_Shared->vertexData.FreeData();
    if (!m_KeepIndices)
    {
        m_Shared->indexBuffer = dynamic_array<uint8_t>(kMemVertexData);
    }
}

bool Mesh::SetSkin(const BoneInfluence* influences, uint32_t count)
{
    // Null or zero influences remove the skin; otherwise there must be exactly one per vertex.
    if (influences != nullptr && count != 0 && !CheckSameLength(count, "boneWeights"))
        return false;
    UnshareMeshData();
    if (influences == nullptr || count == 0)
        m_Shared->skin.clear();
    else
        m_Shared->skin.assign(influences, influences + count);
    DropDerivedSkin();
    // The masks are chosen after the skin is stored, since having a skin decides the stream split.
    // The resize then moves the channels without changing count or formats.
    uint32_t masks[kMaxVertexStreams];
    ChooseStreamMasks(masks);
    ChannelFormatPair formats[kVertexChannelCount];
    m_Shared->vertexData.GetChannelFormats(formats);
    m_Shared->vertexData.Resize(GetVertexCount(), 0, 0, masks, formats);
    SetChannelsDirty(GetChannelMask(), false);
    return true;
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& transform)
{
    // The source's boxes are those of its untransformed positions.
    source.ResolvePendingBounds();
    UnshareMeshData();
    // After the unshare the two blocks can only be the same if the source is this mesh itself; its
    // indices, sub-meshes and skin are then already in place.
    const bool sameData = m_Shared == source.m_Shared;
    m_Shared->vertexData.CopyConstruct(source.m_Shared->vertexData, kAllChannelsMask);
    VertexData& vertices = m_Shared->vertexData;
    TransformChannel(vertices, kVertexChannelPosition,
                     [&](const Vector3f& p) { return transform.MultiplyPoint3(p); });
    // Normals need the inverse transpose to stay perpendicular under uneven scale. Scaling x by 2
    // turns the surface direction (1, -1, 0) into (2, -1, 0) and the normal (1, 1, 0) into (0.5,
    // 1, 0), whose dot product is still zero.
    Matrix3x3f normalMatrix(transform);
    normalMatrix.InvertTranspose();
    TransformChannel(vertices, kVertexChannelNormal,
                     [&](const Vector3f& n) { return NormalizedOrZero(normalMatrix.MultiplyVector3(n)); });
    // The tangent's w (its handedness) is left as it was.
    TransformChannel(vertices, kVertexChannelTangent,
                     [&](const Vector3f& t) { return NormalizedOrZero(transform.MultiplyVector3(t)); });
    if (!sameData)
    {
        m_Shared->indexBuffer = source.m_Shared->indexBuffer;
        m_Shared->subMeshes = source.m_Shared->subMeshes;
        m_Shared->skin = source.m_Shared->skin;
    }
    // The box is copied as it is, so it describes the positions before the transform until
    // RecalculateBounds is called.
    m_LocalAABB = source.m_LocalAABB;
    m_BoundsPending = false;
    SetChannelsDirty(source.GetChannelMask(), true);
    DropDerivedSkin();
}

void Mesh::ConvertUnsupportedFormats()
{
    ResolvePendingBounds();
    const GraphicsCaps& caps = GetGraphicsCaps();
    ChannelFormatPair formats[kVertexChannelCount];
    m_Shared->vertexData.GetChannelFormats(formats);
    uint32_t convert = 0;
    for (int32_t c = 0; c < kVertexChannelCount; ++c)
    {
        const uint8_t format = GetPairFormat(formats[c]);
        // Signed bytes and half floats are converted only if the device lacks them; channels that
        // are absent or of another format are passed over.
        if (!m_Shared->vertexData.HasChannel(c) ||
            !((format == kChannelFormatSNorm8 && !caps.hasSignedByteVertices) ||
              (format == kChannelFormatFloat16 && !caps.hasHalfVertices)))
            continue;
        convert |= Bit(c);
        // Normals become exactly three floats whatever they had. Other channels keep their
        // component count, so two half floats become two floats.
        formats[c] = c == kVertexChannelNormal
                         ? kFloat3
                         : MakeChannelFormatPair(kChannelFormatFloat32, GetPairDimension(formats[c]));
    }
    if (convert == 0)
        return;
    UnshareMeshData();
    uint32_t masks[kMaxVertexStreams];
    ChooseStreamMasks(masks);
    m_Shared->vertexData.Resize(GetVertexCount(), convert, 0, masks, formats);
    m_Flags |= kFlagVerticesChanged;
}

// Tells whether a skeleton of boneCount bones covers each index in the skin. The highest index is
// remembered, so repeated calls need no scan until DropDerivedSkin forgets it.
bool Mesh::CheckBoneIndices(int32_t boneCount)
{
    if (m_HighestBoneIndex == kBoneIndexUnknown)
    {
        int32_t highest = kBoneIndexUnknown;
        for (const BoneInfluence& influence : m_Shared->skin)
            for (int32_t bone : influence.boneIndex)
            {
                // One negative index makes the skin invalid for any skeleton, and that result is
                // remembered as well.
                if (bone < 0)
                {
                    m_HighestBoneIndex = kBoneIndexInvalid;
                    return false;
                }
                highest = std::max(highest, bone);
            }
        m_HighestBoneIndex = highest;
    }
    // Indices start at 0, so a highest index of 24 needs at least 25 bones.
    return m_HighestBoneIndex != kBoneIndexInvalid && m_HighestBoneIndex < boneCount;
}

// Returns the influences in the form for four, two or one bone per vertex, and null for any other
// number or without a skin. The smaller forms are built on first request and live in the shared
// data until DropDerivedSkin, so the pointer must not be kept across a skin change.
const void* Mesh::GetSkinInfluences(int32_t bonesPerVertex)
{
    const dynamic_array<BoneInfluence>& skin = m_Shared->skin;
    if (skin.empty())
        return nullptr;
    switch (bonesPerVertex)
    {
    case 4:
        return skin.data();
    case 2:
        if (m_Shared->skin2.empty())
            for (const BoneInfluence& influence : skin)
            {
                // The first two influences are taken in stored order and scaled to add up to 1:
                // weights 0.5 and 0.3 become 0.625 and 0.375. If both are zero they stay zero,
                // which avoids a division by zero.
                const float sum = influence.weight[0] + influence.weight[1];
                BoneInfluence2 two;
                two.weight[0] = sum != 0 ? influence.weight[0] / sum : 0.0f;
                two.weight[1] = sum != 0 ? influence.weight[1] / sum : 0.0f;
                two.boneIndex[0] = influence.boneIndex[0];
                two.boneIndex[1] = influence.boneIndex[1];
                m_Shared->skin2.push_back(two);
            }
        return m_Shared->skin2.data();
    // With one bone the weight is not stored; just the first index is kept.
    case 1:
        if (m_Shared->skin1.empty())
            for (const BoneInfluence& influence : skin)
                m_Shared->skin1.push_back(influence.boneIndex[0]);
        return m_Shared->skin1.data();
    default:
        return nullptr;
    }
}

GfxBuffer* Mesh::GetSkinBuffer(int32_t bonesPerVertex)
{
    // Slots 0, 1 and 2 hold the buffers for four, two and one bone per vertex; any other number
    // gives -1 and a null result.
    const int32_t slot = bonesPerVertex == 4 ? 0 : bonesPerVertex == 2 ? 1 : bonesPerVertex == 1 ? 2 : -1;
    MeshBuffers buffers;
    // GetMeshBuffers comes before the slot is looked at because it may run CreateMesh, which
    // releases the skin buffers. A pointer read earlier could be gone.
    if (slot < 0 || m_Shared->skin.empty() || !GetMeshBuffers(buffers, GetChannelMask()) ||
        buffers.indexBuffer == nullptr)
        return nullptr;
    if (m_SkinBuffers[slot] == nullptr)
    {
        const void* influences = GetSkinInfluences(bonesPerVertex);
        SharedGfxBuffer* buffer = SharedGfxBuffer::Create(GetGfxDevice(), kGfxBufferVertex);
        if (buffer == nullptr)
            return nullptr;
        // Indexed by slot, and must equal the size of one element returned by GetSkinInfluences.
        // For two bones and 100 vertices 1600 bytes are sent.
        static const uint32_t kBytesPerVertex[3] = {32, 16, 4};
        GetGfxDevice().UpdateBuffer(buffer->Get(), 0, 0, kBytesPerVertex[slot] * GetVertexCount(), influences,
                                    0);
        m_SkinBuffers[slot] = buffer;
    }
    return m_SkinBuffers[slot]->Get();
}

// Must follow each change to the skin, or the reduced forms, skin buffers and highest bone index
// would describe the old one.
void Mesh::DropDerivedSkin()
{
    // The unshare is made only when there is something to drop, which spares a full copy for
    // meshes without derived forms.
    if (!m_Shared->skin2.empty() || !m_Shared->skin1.empty())
    {
        UnshareMeshData();
        m_Shared->skin2 = dynamic_array<BoneInfluence2>(kMemVertexData);
        m_Shared->skin1 = dynamic_array<int32_t>(kMemVertexData);
    }
    ReleaseSkinBuffers();
    m_HighestBoneIndex = kBoneIndexUnknown;
}

void Mesh::ReleaseSkinBuffers()
{
    for (SharedGfxBuffer*& buffer : m_SkinBuffers)
        if (buffer != nullptr)
        {
            buffer->Release();
            buffer = nullptr;
        }
}

// Gives the owner a mesh of its own. m_SourceInstanceID records for whom a mesh was made, so a
// second call with that mesh returns it instead of copying again.
Mesh* Mesh::InstantiateForFilter(Mesh* current, Object& owner)
{
    if (current != nullptr && current->m_SourceInstanceID == uint32_t(owner.GetInstanceID()))
        return current;
    // This is only a warning; the mesh is made all the same.
    if (!IsPlayModeActive())
        LogString(
            "Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. "
            "Please use MeshFilter.sharedMesh instead.",
            0, "", __LINE__, kLogModeWarning, owner.GetInstanceID(), 0, nullptr);
    // A copy is made only while the vertex bytes are held in memory.
    if (current != nullptr && current->GetVertexData().GetDataPtr() != nullptr)
    {
        auto* copy = static_cast<Mesh*>(Object::Produce(kClassID, 0, kMemBaseObject, kCreationModeNormal));
        CopySerialized(*current, *copy);
        // Name and owner are set after the copy, so the values copied from the source do not
        // overwrite them.
        copy->SetName((String(current->GetName()) + " Instance").c_str());
        copy->m_SourceInstanceID = uint32_t(owner.GetInstanceID());
        return copy;
    }
    // Without vertex bytes the given mesh itself, or a new one if there is none, is reset and
    // handed to the owner under the owner's name.
    Mesh* mesh = current != nullptr
                     ? current
                     : static_cast<Mesh*>(Object::Produce(kClassID, 0, kMemBaseObject, kCreationModeNormal));
    mesh->Reset();
    mesh->SetName(owner.GetName());
    mesh->m_SourceInstanceID = uint32_t(owner.GetInstanceID());
    // Run by hand because this mesh was not loaded: it gets its index handle and goes through the
    // same set-up as a loaded one.
    mesh->AfterLoad(0);
    return mesh;
}

void Mesh::AddIntermediateRenderer(MeshIntermediateRendererLink* renderer)
{
    // The pointer is not owned and duplicates are not checked. A renderer that dies before the
    // mesh has to remove itself, or later notifications would call a dead object.
    m_IntermediateRenderers.push_back(renderer);
}

void Mesh::RemoveIntermediateRenderer(MeshIntermediateRendererLink* renderer)
{
    auto it = std::find(m_IntermediateRenderers.begin(), m_IntermediateRenderers.end(), renderer);
    // Removes one entry, the first match. An unknown renderer is ignored, which also covers a
    // removal during ForgetUsers, when the list is already empty.
    if (it != m_IntermediateRenderers.end())
        m_IntermediateRenderers.erase(it);
}

void RegisterClass_Mesh()
{
    // The base class has to be registered first; the test avoids doing so twice when another class
    // has already seen to it.
    if (Object::ClassIDToClassInfo(NamedObject::kClassID) == nullptr)
        RegisterClass_NamedObject();
    Object::RegisterClass(Mesh::kClassID, NamedObject::kClassID, "Mesh", sizeof(Mesh), &ProduceObject<Mesh>,
                          false);
}
