/*
 * Builds two fixed meshes, a wedge and a sphere grown from an icosahedron, and saves a mesh as one
 * self-contained glTF text. The builders use only constants and local state, so repeated calls
 * give the same vertices in the same order. The writer mirrors z on a copy, packs positions and
 * then indices into one block of bytes, and embeds that block as base64 in the JSON. The offsets
 * and counts in the JSON describe that packing, so the two must change together.
 */
#include "Samples/Check/PhysicsMeshes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <utility>

namespace
{
// Each three bytes form 24 bits, written as four digits of six bits. A short last group is filled
// up with zero bits and its unused digits become '=': the single byte 77 gives digits 19 and 16,
// so "TQ==". Empty input gives empty text.
std::string Base64(const std::vector<uint8_t>& bytes)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        const uint32_t b0 = bytes[i], b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0,
                       b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        const uint32_t word = b0 << 16 | b1 << 8 | b2;
        text += kDigits[(word >> 18) & 63];
        text += kDigits[(word >> 12) & 63];
        text += i + 1 < bytes.size() ? kDigits[(word >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? kDigits[word & 63] : '=';
    }
    return text;
}

// Nine significant digits are enough to read the same float back, so bounds written as text match
// the binary positions.
std::string Number(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", double(value));
    return text;
}
} // namespace

SampleMesh RampMesh()
{
    SampleMesh mesh;
    mesh.name = "Ramp";
    // Top edge (y 2 at z 2), foot (y 0 at z 6), and the floor under the top edge.
    mesh.positions = {-1, 2, 2, 1, 2, 2, -1, 0, 6, 1, 0, 6, -1, 0, 2, 1, 0, 2};
    // The order of the indices decides which way a face looks. For 0, 2, 1 the edges from vertex 0
    // are (0, -2, 4) and (2, 0, 0), whose cross product (0, 8, 4) points up and towards +z.
    mesh.indices = {
        0, 2, 1, 1, 2, 3, // the slope, facing up and towards +z
        0, 1, 4, 1, 5, 4, // the back wall, facing -z
        0, 4, 2,          // the left side, facing -x
        1, 3, 5,          // the right side, facing +x
        4, 5, 2, 5, 3, 2, // the floor, facing down
    };
    return mesh;
}

// Each split cuts a triangle into four and adds one vertex per edge: 12 vertices and 20 faces
// become 42 and 80, then 162 and 320, which 16-bit indices hold easily.
SampleMesh IcosphereMesh()
{
    const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
    std::vector<float> p = {-1, t,  0,  1, t, 0,  -1, -t, 0,  1, -t, 0, 0,  -1, t,  0,  1, t,
                            0,  -1, -t, 0, 1, -t, t,  0,  -1, t, 0,  1, -t, 0,  -1, -t, 0, 1};
    std::vector<uint16_t> faces = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                                   4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                                   6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
    // Takes a vertex number, not a pointer, because p grows during the splits and may move its
    // storage.
    const auto normalise = [&p](uint16_t v)
    {
        const float length =
            std::sqrt(p[3 * v] * p[3 * v] + p[3 * v + 1] * p[3 * v + 1] + p[3 * v + 2] * p[3 * v + 2]);
        for (int k = 0; k < 3; ++k)
            p[3 * v + k] /= length;
    };
    for (uint16_t v = 0; v < 12; ++v)
        normalise(v);
    for (int split = 0; split < 2; ++split)
    {
        // Starts empty in each split, since the split before has halved all the edges it knew.
        std::map<std::pair<uint16_t, uint16_t>, uint16_t> middles;
        const auto middle = [&](uint16_t a, uint16_t b)
        {
            // Two triangles sharing an edge name its ends in opposite order. Sorting them gives
            // one key, so both get the same middle vertex and no duplicate arises.
            const std::pair<uint16_t, uint16_t> key(std::min(a, b), std::max(a, b));
            if (auto found = middles.find(key); found != middles.end())
                return found->second;
            // Read before the pushes below, while the vertex count is still the new vertex's
            // index.
            const uint16_t index = uint16_t(p.size() / 3);
            for (int k = 0; k < 3; ++k)
                p.push_back((p[3 * a + k] + p[3 * b + k]) * 0.5f);
            normalise(index);
            middles[key] = index;
            return index;
        };
        std::vector<uint16_t> next;
        for (size_t f = 0; f < faces.size(); f += 3)
        {
            const uint16_t a = faces[f], b = faces[f + 1], c = faces[f + 2];
            const uint16_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
            // Three corner triangles and the central one, each in its parent's winding, so they
            // keep facing outwards.
            next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
        }
        faces = std::move(next);
    }
    SampleMesh mesh;
    mesh.name = "Icosphere";
    // Scaled only now, because normalise puts vertices at distance 1 from the centre; halving
    // gives radius 0.5.
    for (float& value : p)
        value *= 0.5f;
    mesh.positions = std::move(p);
    mesh.indices = std::move(faces);
    return mesh;
}

bool WriteSampleMeshGltf(const SampleMesh& sample, const std::string& path, std::string& error)
{
    // glTF's z runs the other way: the importer negates it back to these numbers.
    SampleMesh mesh = sample;
    for (size_t i = 2; i < mesh.positions.size(); i += 3)
        mesh.positions[i] = -mesh.positions[i];
    // The ramp's 18 floats take bytes 0 to 71 and its 24 indices start at byte 72, 120 bytes in
    // all.
    std::vector<uint8_t> bytes(mesh.positions.size() * sizeof(float) +
                               mesh.indices.size() * sizeof(uint16_t));
    std::memcpy(bytes.data(), mesh.positions.data(), mesh.positions.size() * sizeof(float));
    std::memcpy(bytes.data() + mesh.positions.size() * sizeof(float), mesh.indices.data(),
                mesh.indices.size() * sizeof(uint16_t));
    // Bounds are taken after z is mirrored, as they must describe the stored numbers: the ramp's z
    // from 2 to 6 becomes -6 to -2.
    float minimum[3] = {1e30f, 1e30f, 1e30f}, maximum[3] = {-1e30f, -1e30f, -1e30f};
    for (size_t i = 0; i < mesh.positions.size(); ++i)
    {
        minimum[i % 3] = std::min(minimum[i % 3], mesh.positions[i]);
        maximum[i % 3] = std::max(maximum[i % 3], mesh.positions[i]);
    }
    const size_t positionBytes = mesh.positions.size() * sizeof(float);
    const std::string text =
        "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0}],"
        "\"meshes\":[{\"name\":\"" +
        mesh.name +
        "\",\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1,\"mode\":4}]}],"
        "\"buffers\":[{\"byteLength\":" +
        std::to_string(bytes.size()) + ",\"uri\":\"data:application/octet-stream;base64," + Base64(bytes) +
        "\"}],\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":" +
        std::to_string(positionBytes) +
        ",\"target\":34962},{\"buffer\":0,\"byteOffset\":" + std::to_string(positionBytes) +
        ",\"byteLength\":" + std::to_string(mesh.indices.size() * sizeof(uint16_t)) +
        ",\"target\":34963}],\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":" +
        std::to_string(mesh.positions.size() / 3) + ",\"type\":\"VEC3\",\"min\":[" + Number(minimum[0]) +
        "," + Number(minimum[1]) + "," + Number(minimum[2]) + "],\"max\":[" + Number(maximum[0]) + "," +
        Number(maximum[1]) + "," + Number(maximum[2]) +
        "]},{\"bufferView\":1,\"componentType\":5123,\"count\":" + std::to_string(mesh.indices.size()) +
        ",\"type\":\"SCALAR\"}]}\n";
    std::ofstream out(path, std::ios::binary);
    out << text;
    // A failed open also leaves the stream in a failed state, so this one test covers both opening
    // and writing.
    if (!out)
    {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}
