/*
 * Turns a mesh's triangles into cooked collision data and into kit meshes read back from it.
 * Extraction gathers all sub-meshes into one triangle list and welds it; cooking transforms the
 * welded vertices if asked and writes to a stream, which is then either read back into a kit mesh
 * or copied out as bytes. A failed step ends the chain with false or null. The cooker is shared,
 * so a change to its parameters has to be undone before returning.
 */
#include "Runtime/Physics/CollisionMeshCooking.h"

#include "Platform/PhysicsKitLinux/CollisionMesh.h"
#include "Platform/PhysicsKitLinux/Cooking.h"
#include "Platform/PhysicsKitLinux/Physics.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/PhysicsGeometry.h"
#include "Runtime/Math/TriangleStrip.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Scene/HierarchyPaths.h"

#include <cstdio>

namespace
{
// Topologies by number, as messages name them.
const char* TopologyName(uint32_t topology)
{
    static const char* const kNames[] = {"Triangles", "TriangleStrip", "Quads",
                                         "Lines",     "LineStrip",     "Points"};
    // The bound keeps a number of 6 or more from reading past the table.
    return topology < 6 ? kNames[topology] : "Unknown type";
}

void LogMeshError(const Mesh& mesh, const std::string& message)
{
    const std::string text = message + " " + CollisionMeshDescription(mesh);
    LogString(text.c_str(), 0, "", 0, kLogModeError, mesh.GetInstanceID(), 0, nullptr);
}

// Bit 4 of a transform type: the scale mirrors.
constexpr int32_t kNegativeScaleTransform = 4;
} // namespace

std::string CollisionMeshDescription(const Mesh& mesh)
{
    // A mesh refers to no scene object for its messages: the path is empty.
    return FormatSceneHierarchyPath(nullptr) + ", Mesh asset path \"\" Mesh name \"" + mesh.GetName() + "\"";
}

// The output arrays are overwritten, not appended to, and hold partial data when the result is
// false, so callers must use them only on true.
bool ExtractCollisionMeshData(Mesh& mesh, dynamic_array<Vector3f>& vertices, dynamic_array<uint16_t>& indices,
                              dynamic_array<uint16_t>& remap)
{
    const uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0)
        return false;
    // This comes after the vertex count test, so an empty mesh fails without a message even when
    // it is not readable.
    if (!mesh.IsReadable())
    {
        LogMeshError(mesh, "CollisionMeshData couldn't be created because the mesh has been marked as "
                           "non-accessible.");
        return false;
    }
    if (!vertices.resize_uninitialized(vertexCount) || !mesh.GetVertices(vertices.data()))
        return false;
    indices.clear();
    const dynamic_array<uint8_t>& buffer = mesh.GetIndexBuffer();
    for (uint32_t i = 0; i < uint32_t(mesh.GetSubMeshCount()); ++i)
    {
        // The sum below is taken in 64 bits, so a large start plus a large count cannot wrap
        // around and pass the test.
        const SubMesh& subMesh = mesh.GetSubMesh(i);
        const uint16_t* data = mesh.GetSubMeshIndices(i);
        const uint32_t count = subMesh.range.indexCount;
        // Indices that would run past the index buffer count as none.
        if (data == nullptr ||
            uint64_t(subMesh.range.firstIndexByte) + uint64_t(count) * sizeof(uint16_t) > buffer.size())
        {
            char message[96];
            std::snprintf(message, sizeof(message), "Failed getting triangles. Submesh %u has no indices.",
                          i);
            LogMeshError(mesh, message);
            return false;
        }
        // A trailing incomplete triangle is dropped from a plain list: 8 indices give 8 - 8 % 3 =
        // 6, two triangles.
        const uint32_t topology = subMesh.range.topology;
        if (topology == kTopologyTriangles)
            indices.insert(indices.end(), data, data + count - count % 3);
        else if (topology == kTopologyTriangleStrip)
        {
            // Counting first gives the exact room to add: a strip of 4 distinct indices makes 2
            // triangles, so 6 entries. The write position is kept as an offset because the resize
            // may move the storage.
            const int triangles = CountTrianglesInStrip(data, int(count));
            const size_t start = indices.size();
            if (!indices.resize_uninitialized(start + size_t(triangles) * 3))
                return false;
            if (triangles > 0)
                ConvertStripToTriangles(data, int(count), indices.data() + start);
        }
        else
        {
            char message[256];
            std::snprintf(
                message, sizeof(message),
                "Failed to extract collision data: Submesh %u uses unsupported primitive type \"%s\". "
                "Please use either \"%s\" or \"%s\".",
                i, TopologyName(topology), "TriangleStrip", "Triangles");
            // The quads hint is added to a string, so the fixed buffer does not limit it.
            std::string text = message;
            if (topology == kTopologyQuads)
                text +=
                    " Please make sure you have unchecked \"Keep Quads\" on your model's Import Settings.";
            LogMeshError(mesh, text);
            return false;
        }
    }
    // Welding waits until every sub-mesh is in, since they all index the one vertex array.
    WeldVertices(vertices, indices, remap);
    return true;
}

// The vertices are transformed after welding, in place in the temporary copy, so the mesh itself
// keeps its positions. The descriptors only point into these arrays, which must therefore live
// until the cook call returns.
bool CookCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f* matrix, int32_t transformType,
                       pkit::OutputStream& stream)
{
    pkit::Cooking* cooking = GetPhysicsCooking();
    if (cooking == nullptr)
        return false;
    dynamic_array<Vector3f> vertices(kMemTempAlloc);
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    dynamic_array<uint16_t> remap(kMemTempAlloc);
    if (!ExtractCollisionMeshData(mesh, vertices, indices, remap))
        return false;
    if (transformType != 0 && matrix != nullptr)
        for (Vector3f& v : vertices)
            v = matrix->MultiplyVector3(v);
    if (convex)
    {
        // Only the points are passed, as the hull is computed from them; the triangle indices and
        // their winding play no part, so mirroring needs no flip here.
        pkit::ConvexMeshDesc desc;
        desc.points = pkit::BoundedData{uint32_t(vertices.size()), sizeof(Vector3f), vertices.data()};
        desc.flags = pkit::kConvexComputeConvex;
        desc.vertexLimit = 256;
        return cooking->cookConvexMesh(desc, stream);
    }
    pkit::TriangleMeshDesc desc;
    desc.points = pkit::BoundedData{uint32_t(vertices.size()), sizeof(Vector3f), vertices.data()};
    // The count is in triangles and the stride in bytes: 36 indices are 12 triangles of 6 bytes
    // each.
    desc.triangles = pkit::BoundedData{uint32_t(indices.size() / 3), 3 * sizeof(uint16_t), indices.data()};
    desc.flags = pkit::kMesh16BitIndices;
    // Mirroring reverses the winding, which would turn the faces inside out. Type 5 has bit 4 set
    // and flips; type 3 does not.
    if ((transformType & kNegativeScaleTransform) != 0)
        desc.flags |= pkit::kMeshFlipNormals;
    desc.convexEdgeThreshold = 0.001f;
    return cooking->cookTriangleMesh(desc, stream);
}

// The pointer's real type follows from the flag, so the caller must cast by the same value, which
// must also match the one the bytes were cooked with.
void* CreateCollisionMeshFromData(bool convex, const uint8_t* bytes, uint32_t length)
{
    pkit::Physics* physics = GetPhysicsSDK();
    if (physics == nullptr || bytes == nullptr)
        return nullptr;
    MemoryStream stream(bytes, length);
    if (convex)
        return physics->createConvexMesh(stream);
    return physics->createTriangleMesh(stream);
}

void* CreateCollisionMesh(Mesh& mesh, bool convex, const Matrix4x4f* matrix, int32_t transformType)
{
    pkit::Physics* physics = GetPhysicsSDK();
    if (physics == nullptr)
        return nullptr;
    MemoryStream stream(nullptr, 0);
    if (!CookCollisionMesh(mesh, convex, matrix, transformType, stream))
        return nullptr;
    // A second stream reads from the start of what the first one wrote; the first must stay alive
    // while the kit mesh is created.
    MemoryStream reader(stream.GetData(), stream.GetWrittenLength());
    if (convex)
        return physics->createConvexMesh(reader);
    return physics->createTriangleMesh(reader);
}

bool CookCollisionMeshData(Mesh& mesh, bool convex, uint32_t targetPlatform, dynamic_array<uint8_t>& bytes)
{
    pkit::Cooking* cooking = GetPhysicsCooking();
    bytes.clear();
    if (cooking == nullptr)
        return false;
    // The target platform is set on the shared cooker for this one cook. No return lies between
    // here and the restore, so a failed cook puts the old parameters back too.
    const pkit::CookingParams saved = cooking->getParams();
    pkit::CookingParams params = saved;
    params.targetPlatform = targetPlatform;
    cooking->setParams(params);
    MemoryStream stream(nullptr, 0);
    const bool cooked = CookCollisionMesh(mesh, convex, nullptr, 0, stream);
    // The bytes are copied out because the stream ends with this function. On failure a fresh
    // array with the same memory label replaces the old one.
    if (cooked)
        bytes.assign(stream.GetData(), stream.GetData() + stream.GetWrittenLength());
    else
        bytes = dynamic_array<uint8_t>(bytes.get_memory_label());
    cooking->setParams(saved);
    return cooked;
}
