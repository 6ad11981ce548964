/*
 * Reads glTF text or .glb bytes through tinygltf and converts one mesh, node tree or animation
 * into the importer's own structures, in the engine's axes. Each import goes through LoadModel,
 * which limits the buffer files the loader may open, and then looks up its target by name.
 * Accessor data is reached through CheckAccessor, which tests indices, views and counts before
 * elements are copied. Failures return false with a message in error, and the variants that take a
 * file path put that path in front. A mesh is gathered primitive by primitive, placed by its node,
 * flipped, and then matched to its skin.
 */
#include "Tools/OrvelBuild/GltfImport.h"

#include "Platform/RegularFile.h"

#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

namespace
{
namespace fs = std::filesystem;

// Buffer files may only be relative paths inside the source's folder, and must hold the bytes the
// buffers that name them declare (byteLength), at most kMaxGltfFileBytes.
struct FileRules
{
    // Not empty in use: LoadModel puts "." here for an empty folder, so RelativePart has a prefix
    // to strip.
    std::string folder;
    // The first reason a file was refused; LoadModel reports it in place of the loader's message
    // when the load fails.
    std::string refusal;
    // A multimap because several buffers may name the same file, and each byteLength is then
    // compared with its size.
    std::multimap<std::string, uint64_t> lengths; // a buffer file's relative path, decoded -> byteLength
};

// Turns percent escapes into the bytes they stand for, so "my%20mesh.bin" becomes "my mesh.bin". A
// percent sign with fewer than two characters after it is copied as it stands.
std::string DecodedUri(const std::string& uri)
{
    std::string decoded;
    for (size_t i = 0; i < uri.size(); ++i)
    {
        unsigned value = 0;
        // The isxdigit test is for the second digit: sscanf also succeeds after reading a single
        // one, so without it "%4g" would lose its g.
        if (uri[i] == '%' && i + 2 < uri.size() && std::sscanf(uri.c_str() + i + 1, "%2x", &value) == 1 &&
            std::isxdigit(static_cast<unsigned char>(uri[i + 2])))
        {
            decoded += static_cast<char>(value);
            // The loop's own increment takes the third character of the escape.
            i += 2;
        }
        else
            decoded += uri[i];
    }
    return decoded;
}

// The JSON part of the file: the whole text, or a .glb's first chunk.
std::string JsonPart(const std::string& bytes, bool binary)
{
    if (!binary)
        return bytes;
    uint32_t length = 0;
    // A .glb has a 12-byte header and an 8-byte chunk header before the JSON text, whose length
    // stands at offset 12. Fewer than 20 bytes give an empty text, from which CollectBufferLengths
    // takes nothing.
    if (bytes.size() < 20)
        return {};
    std::memcpy(&length, bytes.data() + 12, 4);
    // substr stops at the end of the bytes when the stated length runs past it.
    return bytes.substr(20, length);
}

// What each buffer file must hold, read from the JSON before the loader reads the files. A text
// that does not parse gives nothing here: the loader reports it.
void CollectBufferLengths(const std::string& json, FileRules& rules)
{
    // The last argument turns exceptions off: a failed parse gives a discarded value, which is not
    // an object and so ends at the next test.
    const nlohmann::json document = nlohmann::json::parse(json, nullptr, false);
    // contains must come before the lookup, since operator[] on a const object requires the key to
    // exist.
    if (!document.is_object() || !document.contains("buffers") || !document["buffers"].is_array())
        return;
    for (const nlohmann::json& buffer : document["buffers"])
        if (buffer.is_object() && buffer.contains("uri") && buffer["uri"].is_string() &&
            buffer.contains("byteLength") && buffer["byteLength"].is_number_unsigned())
        {
            const std::string uri = buffer["uri"].get<std::string>();
            // A data URI carries its bytes itself, so there is no file to compare.
            if (uri.rfind("data:", 0) != 0)
                rules.lengths.emplace(DecodedUri(uri), buffer["byteLength"].get<uint64_t>());
        }
}

// With the folder "art", "art/a.bin" gives "a.bin". A path that does not start with the folder and
// a slash gives an empty string, which IsInsideFolder refuses.
std::string RelativePart(const std::string& path, const FileRules& rules)
{
    const std::string prefix = rules.folder + "/";
    if (path.compare(0, prefix.size(), prefix) != 0)
        return {};
    return path.substr(prefix.size());
}

// Judges the text of the path alone, without asking the disk. Empty and absolute paths are
// refused, and so is a colon, which a drive letter would bring.
bool IsInsideFolder(const std::string& relative)
{
    if (relative.empty() || relative.front() == '/' || relative.front() == '\\' ||
        relative.find(':') != std::string::npos)
        return false;
    // Compared part by part, so "a..b.bin" passes while "sub/../x.bin" does not.
    for (const fs::path& part : fs::path(relative))
        if (part == "..")
            return false;
    return true;
}

// The loader's existence callback, also called by ReadWholeFile so that a read passes the same
// tests. user is the FileRules object that LoadModel registered.
bool FileExists(const std::string& path, void* user)
{
    auto& rules = *static_cast<FileRules*>(user);
    const std::string relative = RelativePart(path, rules);
    // The first refusal is the reason: the library then retries the name in other places.
    if (!IsInsideFolder(relative))
    {
        if (rules.refusal.empty())
            rules.refusal = "buffer '" + path + "' is outside the source's folder";
        return false;
    }
    // An empty reason means the file passed.
    if (const std::string why = WhyNotRegularFile(path.c_str()); !why.empty())
    {
        if (rules.refusal.empty())
            rules.refusal =
                "buffer '" + relative + (why == "no such file" ? "' does not exist" : "': " + why);
        return false;
    }
    return true;
}

// Returned unchanged: the path must keep the folder prefix that RelativePart looks for, which an
// expansion could alter.
std::string ExpandFilePath(const std::string& path, void*)
{
    return path;
}

// Reads a buffer file for the loader. Its size is tested against the cap and the declared lengths
// before memory is taken for it. A failure is written to *error and, if it is the first, to
// rules.refusal too.
bool ReadWholeFile(std::vector<unsigned char>* out, std::string* error, const std::string& path, void* user)
{
    auto& rules = *static_cast<FileRules*>(user);
    const auto refuse = [&](const std::string& reason)
    {
        if (rules.refusal.empty())
            rules.refusal = reason;
        *error = reason;
        return false;
    };
    // rules.refusal is filled by the time FileExists returns false, so there is a reason to pass
    // on.
    if (!FileExists(path, user))
        return refuse(rules.refusal);
    const std::string relative = RelativePart(path, rules);
    std::error_code failure;
    const uint64_t size = fs::file_size(path, failure);
    if (failure)
        return refuse("cannot read buffer '" + relative + "': " + failure.message());
    if (size > kMaxGltfFileBytes)
        return refuse("buffer '" + relative + "' is larger than " + std::to_string(kMaxGltfFileBytes) +
                      " bytes");
    // A file without an entry has no length to meet. If two buffers declare 100 and 120 bytes for
    // one file, no size satisfies both and the read is refused.
    const auto [first, last] = rules.lengths.equal_range(relative);
    for (auto at = first; at != last; ++at)
        if (at->second != size)
            return refuse("buffer '" + relative + "' holds " + std::to_string(size) +
                          " bytes, its byteLength " + std::to_string(at->second));
    out->resize(size);
    std::ifstream file(path, std::ios::binary);
    // read fails when it gets fewer bytes than asked for, so a file that shrank after its size was
    // taken is refused here.
    if (!file.read(reinterpret_cast<char*>(out->data()), std::streamsize(size)))
        return refuse("cannot read buffer '" + relative + "'");
    return true;
}

// Fills the write slot of the loader's callback table.
bool WriteWholeFile(std::string* error, const std::string&, const std::vector<unsigned char>&, void*)
{
    *error = "the importer writes no files";
    return false;
}

// Images are ignored: textures come from their own manifest entries.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int,
               void*)
{
    // Success without decoding: the content of an image cannot make the load fail.
    return true;
}

// MAT2 and MAT3 fall to the default, and CheckAccessor turns the zero into an error.
int ComponentCount(int type)
{
    switch (type)
    {
    case TINYGLTF_TYPE_SCALAR:
        return 1;
    case TINYGLTF_TYPE_VEC2:
        return 2;
    case TINYGLTF_TYPE_VEC3:
        return 3;
    case TINYGLTF_TYPE_VEC4:
        return 4;
    case TINYGLTF_TYPE_MAT4:
        return 16;
    default:
        return 0;
    }
}

// Bytes per component. CheckAccessor refuses the zero of an unlisted type before it can become an
// element size, by which ReadSparse divides.
int ComponentSize(int componentType)
{
    switch (componentType)
    {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
    default:
        return 0;
    }
}

// An accessor's elements checked against its view and buffer: where each one starts. A sparse
// accessor's elements are laid out whole in dense, which data then points into.
struct CheckedAccessor
{
    // Points into a buffer of the model, which must then outlive this object, or into dense. A
    // copy of a sparse one would still point into the dense of the object it was copied from.
    const unsigned char* data = nullptr;
    // Bytes from the start of one element to the start of the next, at least the element's size.
    uint64_t stride = 0;
    uint64_t count = 0;
    int components = 0;
    int componentType = 0;
    bool normalized = false;
    // Filled by ReadSparse and left empty for a plain accessor.
    std::vector<unsigned char> dense;
};

// Where count elements of element bytes (stride apart when strided and the view sets one) start
// in buffer view viewIndex at offset, checked against the view and its buffer.
bool ViewBytes(const tinygltf::Model& model, int viewIndex, uint64_t offset, uint64_t count, uint64_t element,
               bool strided, const std::string& name, CheckedAccessor& out, std::string& error)
{
    // The comma form used for failures here assigns the message first and then returns false.
    if (viewIndex < 0 || static_cast<size_t>(viewIndex) >= model.bufferViews.size())
        return error = name + " has no buffer view", false;
    const tinygltf::BufferView& view = model.bufferViews[viewIndex];
    if (view.buffer < 0 || static_cast<size_t>(view.buffer) >= model.buffers.size())
        return error = name + ": its buffer view names no buffer", false;
    const std::vector<unsigned char>& buffer = model.buffers[view.buffer].data;
    // Sparse indices and values are packed without gaps: their callers pass strided as false, and
    // the view's stride is then ignored.
    const uint64_t stride = strided && view.byteStride != 0 ? view.byteStride : element;
    // Subtracting, where adding offset and length could wrap for huge values; the first comparison
    // keeps the subtraction from going below zero.
    if (view.byteOffset > buffer.size() || view.byteLength > buffer.size() - view.byteOffset)
        return error = name + ": its buffer view runs past its buffer", false;
    // A stride below the element size would make elements overlap. The count is limited before it
    // enters the product below.
    if (stride < element || count > (uint64_t{1} << 32))
        return error = name + " has a bad stride or count", false;
    // The last element needs its own bytes but no padding after them: 3 elements of 12 bytes at
    // stride 16 end at offset + 2 * 16 + 12 = offset + 44.
    const uint64_t end = offset + (count == 0 ? 0 : (count - 1) * stride + element);
    // offset is tested by itself as well, because adding to a huge offset can wrap end round to a
    // small number.
    if (offset > view.byteLength || end > view.byteLength)
        return error = name + " runs past its buffer view", false;
    out.data = buffer.data() + view.byteOffset + offset;
    out.stride = stride;
    out.count = count;
    return true;
}

// A sparse accessor: its base elements (zeros without a buffer view) with the listed ones replaced.
bool ReadSparse(const tinygltf::Model& model, const tinygltf::Accessor& accessor, const std::string& name,
                uint64_t element, CheckedAccessor& out, std::string& error)
{
    // Nothing in the file bounds a sparse accessor's count: it unpacks to no more than a file holds.
    if (accessor.count > kMaxGltfFileBytes / element)
        return error = name + " is sparse over more than " + std::to_string(kMaxGltfFileBytes) + " bytes",
               false;
    // The test above divides the cap by the element size, so this product neither passes the cap
    // nor overflows.
    std::vector<unsigned char> dense(accessor.count * element, 0);
    CheckedAccessor part;
    if (accessor.bufferView >= 0)
    {
        if (!ViewBytes(model, accessor.bufferView, accessor.byteOffset, accessor.count, element, true, name,
                       part, error))
            return false;
        // Copied one at a time because the view may have gaps between elements, while dense has
        // none.
        for (uint64_t i = 0; i < accessor.count; ++i)
            std::memcpy(dense.data() + i * element, part.data + i * part.stride, element);
    }
    const auto& sparse = accessor.sparse;
    const int indexType = sparse.indices.componentType;
    const bool unsignedIndices = indexType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                                 indexType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
                                 indexType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
    // The sparse count and offsets are signed here; a negative one must be refused before the
    // casts to uint64_t below turn it into a huge number.
    if (sparse.count < 1 || static_cast<uint64_t>(sparse.count) > accessor.count || !unsignedIndices ||
        sparse.indices.byteOffset < 0 || sparse.values.byteOffset < 0)
        return error = name + " has bad sparse counts, offsets or index type", false;
    const uint64_t indexSize = static_cast<uint64_t>(ComponentSize(indexType));
    CheckedAccessor indices, values;
    if (!ViewBytes(model, sparse.indices.bufferView, static_cast<uint64_t>(sparse.indices.byteOffset),
                   static_cast<uint64_t>(sparse.count), indexSize, false, name + "'s sparse indices", indices,
                   error) ||
        !ViewBytes(model, sparse.values.bufferView, static_cast<uint64_t>(sparse.values.byteOffset),
                   static_cast<uint64_t>(sparse.count), element, false, name + "'s sparse values", values,
                   error))
        return false;
    for (uint64_t i = 0; i < indices.count; ++i)
    {
        // Zeroed first, since only one or two of its bytes may be written. Copying into the low
        // bytes relies on a little-endian machine, the byte order glTF uses.
        uint32_t index = 0;
        std::memcpy(&index, indices.data + i * indexSize, indexSize);
        if (index >= accessor.count)
            return error = name + ": sparse index " + std::to_string(index) + " is past its " +
                           std::to_string(accessor.count) + " elements",
                   false;
        // An index listed twice is written twice, so the later value stands.
        std::memcpy(dense.data() + uint64_t{index} * element, values.data + i * element, element);
    }
    // data is set after the move, from the vector that now owns the bytes.
    out.dense = std::move(dense);
    out.data = out.dense.data();
    out.stride = element;
    out.count = accessor.count;
    return true;
}

// The common way to an accessor's bytes: index, type and bounds are tested, then out says where
// the elements lie. The type fields are set here, before the branch, because neither ReadSparse
// nor ViewBytes fills them.
bool CheckAccessor(const tinygltf::Model& model, int index, CheckedAccessor& out, std::string& error)
{
    if (index < 0 || static_cast<size_t>(index) >= model.accessors.size())
        return error = "accessor " + std::to_string(index) + " does not exist", false;
    const tinygltf::Accessor& accessor = model.accessors[index];
    const std::string name = "accessor " + std::to_string(index);
    const int components = ComponentCount(accessor.type);
    const int size = ComponentSize(accessor.componentType);
    if (components == 0 || size == 0)
        return error = name + " has an unsupported type", false;
    out.components = components;
    out.componentType = accessor.componentType;
    out.normalized = accessor.normalized;
    // A VEC3 of floats has 3 * 4 = 12 bytes.
    const uint64_t element = static_cast<uint64_t>(components) * size;
    if (accessor.sparse.isSparse)
        return ReadSparse(model, accessor, name, element, out, error);
    return ViewBytes(model, accessor.bufferView, accessor.byteOffset, accessor.count, element, true, name,
                     out, error);
}

// Gives one component as a float; integers are scaled to the range 0 to 1, so an unsigned byte of
// 255 gives 1.0. Both element and component must be in range, as nothing is tested here.
float Component(const CheckedAccessor& accessor, uint64_t element, int component)
{
    const unsigned char* at = accessor.data + element * accessor.stride;
    switch (accessor.componentType)
    {
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
    {
        float value;
        // Copied with memcpy because the bytes need not be aligned for a float.
        std::memcpy(&value, at + component * 4, 4);
        return value;
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return at[component] / 255.0f;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
    {
        uint16_t value;
        std::memcpy(&value, at + component * 2, 2);
        return value / 65535.0f;
    }
    // Not reached by the callers: ReadAttribute and ReadChannel let only the types above through.
    default:
        return 0.0f;
    }
}

// Reads an attribute of N floats (or, for colours and UVs, normalized unsigned bytes or shorts).
template <size_t N>
bool ReadAttribute(const tinygltf::Model& model, int index, int minComponents, bool allowNormalized,
                   std::vector<std::array<float, N>>& out, uint64_t expectedCount, std::string& error)
{
    CheckedAccessor accessor;
    if (!CheckAccessor(model, index, accessor, error))
        return false;
    const bool isFloat = accessor.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT;
    const bool isNormalized =
        accessor.normalized && (accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                                accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
    // An accessor may have fewer components than N, down to minComponents, such as an RGB colour
    // read into four floats. More than N would write past the end of value.
    if (!(isFloat || (allowNormalized && isNormalized)) || accessor.components < minComponents ||
        accessor.components > static_cast<int>(N))
        return error = "accessor " + std::to_string(index) + " has the wrong type for its attribute", false;
    // The channels of a vertex are parallel arrays, so the accessor must have exactly as many
    // elements as the primitive's POSITION.
    if (accessor.count != expectedCount)
        return error = "accessor " + std::to_string(index) + " holds a different vertex count", false;
    for (uint64_t i = 0; i < accessor.count; ++i)
    {
        std::array<float, N> value{};
        // A missing fourth component reads as 1, which makes a colour without alpha opaque.
        if constexpr (N == 4)
            value[3] = 1.0f;
        for (int c = 0; c < accessor.components; ++c)
            value[c] = Component(accessor, i, c);
        // Appended, since the primitives of a mesh share these arrays.
        out.push_back(value);
    }
    return true;
}

// Gives the indices as the primitive counts them, from its own first vertex; ReadPrimitive adds
// the mesh's base afterwards.
bool ReadIndices(const tinygltf::Model& model, const tinygltf::Primitive& primitive, uint64_t vertexCount,
                 std::vector<uint32_t>& out, std::string& error)
{
    // Without an index accessor the vertices are taken in order: 0, 1, 2 and so on.
    if (primitive.indices < 0)
    {
        for (uint64_t i = 0; i < vertexCount; ++i)
            out.push_back(static_cast<uint32_t>(i));
        return true;
    }
    CheckedAccessor accessor;
    if (!CheckAccessor(model, primitive.indices, accessor, error))
        return false;
    // Signed and float types are refused because the loop below copies raw bytes into an unsigned
    // value.
    if (accessor.components != 1 || accessor.componentType == TINYGLTF_COMPONENT_TYPE_FLOAT ||
        accessor.componentType == TINYGLTF_COMPONENT_TYPE_BYTE ||
        accessor.componentType == TINYGLTF_COMPONENT_TYPE_SHORT)
        return error = "the index accessor is not of unsigned integers", false;
    const int size = ComponentSize(accessor.componentType);
    for (uint64_t i = 0; i < accessor.count; ++i)
    {
        uint32_t value = 0;
        std::memcpy(&value, accessor.data + i * accessor.stride, size);
        // Compared with this primitive's vertices and not the mesh's total, so an index cannot
        // reach into another primitive.
        if (value >= vertexCount)
            return error = "index " + std::to_string(value) + " is past the primitive's vertices", false;
        out.push_back(value);
    }
    return true;
}

// Triangle lists in the engine's winding (reversed) from lists, strips and fans.
bool Triangles(int mode, const std::vector<uint32_t>& in, std::vector<uint32_t>& out, std::string& error)
{
    const size_t n = in.size();
    // Mode -1 is handled as a list. Swapping the last two corners reverses a triangle: (0, 1, 2)
    // becomes (0, 2, 1).
    if (mode == TINYGLTF_MODE_TRIANGLES || mode == -1)
    {
        if (n % 3 != 0)
            return error = "a triangle primitive's index count is not a multiple of 3", false;
        for (size_t i = 0; i < n; i += 3)
            out.insert(out.end(), {in[i], in[i + 2], in[i + 1]});
        return true;
    }
    if (mode == TINYGLTF_MODE_TRIANGLE_STRIP)
    {
        // A strip's triangles alternate in winding, so even and odd ones are reordered
        // differently: 0, 1, 2, 3 give (0, 2, 1) and then (2, 3, 1). Fewer than three indices give
        // no triangle.
        for (size_t i = 2; i < n; ++i)
            if (i % 2 == 0)
                out.insert(out.end(), {in[i - 2], in[i], in[i - 1]});
            else
                out.insert(out.end(), {in[i - 1], in[i], in[i - 2]});
        return true;
    }
    if (mode == TINYGLTF_MODE_TRIANGLE_FAN)
    {
        // The triangles share the first vertex: 0, 1, 2, 3 give (0, 2, 1) and (0, 3, 2).
        for (size_t i = 2; i < n; ++i)
            out.insert(out.end(), {in[0], in[i], in[i - 1]});
        return true;
    }
    return error = "primitive mode " + std::to_string(mode) + " is not triangles", false;
}

// Gives -1 for an attribute the primitive lacks; callers go by the sign.
int FindAttribute(const tinygltf::Primitive& primitive, const std::string& name)
{
    const auto found = primitive.attributes.find(name);
    return found == primitive.attributes.end() ? -1 : found->second;
}

// Every channel is kept only where all primitives have it.
struct Presence
{
    // The flags start true and are only ever cleared, by a primitive without the channel. Flip
    // then empties the arrays that were left too short.
    bool normals = true, tangents = true, colors = true, skin = true;
    std::array<bool, 4> uvs{true, true, true, true};
};

// Joint numbers must stay integers, so they do not go through ReadAttribute, which gives floats.
// They count in the skin's joint list and not in the model's nodes; ReadSkin tests their range
// once the skin is known.
bool ReadJoints(const tinygltf::Model& model, int index, uint64_t expectedCount,
                std::vector<std::array<uint16_t, 4>>& out, std::string& error)
{
    CheckedAccessor accessor;
    if (!CheckAccessor(model, index, accessor, error))
        return false;
    const bool integer = accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                         accessor.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
    if (!integer || accessor.normalized || accessor.components != 4)
        return error = "accessor " + std::to_string(index) + " has the wrong type for JOINTS_0", false;
    if (accessor.count != expectedCount)
        return error = "accessor " + std::to_string(index) + " holds a different vertex count", false;
    const int size = ComponentSize(accessor.componentType);
    for (uint64_t i = 0; i < accessor.count; ++i)
    {
        // Zeroed so that a one-byte index leaves the upper byte of its uint16_t at 0.
        std::array<uint16_t, 4> joints{};
        for (int c = 0; c < 4; ++c)
            std::memcpy(&joints[c], accessor.data + i * accessor.stride + c * size, size);
        out.push_back(joints);
    }
    return true;
}

// JOINTS_0 and WEIGHTS_0 come together; a primitive without them has no skin.
bool ReadInfluences(const tinygltf::Model& model, const tinygltf::Primitive& primitive, uint64_t count,
                    ImportedMesh& mesh, Presence& presence, std::string& error)
{
    const int joints = FindAttribute(primitive, "JOINTS_0"), weights = FindAttribute(primitive, "WEIGHTS_0");
    // ReadSkin reads both arrays with the same vertex number, so one without the other cannot be
    // used.
    if ((joints < 0) != (weights < 0))
        return error = "a primitive has only one of JOINTS_0 and WEIGHTS_0", false;
    presence.skin = presence.skin && joints >= 0;
    // A primitive without influences appends nothing. Its presence.skin is false by now, so Flip
    // clears what other primitives gave.
    return joints < 0 || (ReadJoints(model, joints, count, mesh.joints, error) &&
                          ReadAttribute<4>(model, weights, 4, true, mesh.weights, count, error));
}

// Each primitive has the mesh's morph targets; a target without an attribute has zero deltas for it.
bool ReadTargets(const tinygltf::Model& model, const tinygltf::Primitive& primitive, uint64_t count,
                 ImportedMesh& mesh, std::string& error)
{
    // No submesh yet means that this is the first primitive, which sets the number of targets the
    // others must match.
    if (mesh.subMeshes.empty())
        mesh.morphTargets.resize(primitive.targets.size());
    if (primitive.targets.size() != mesh.morphTargets.size())
        return error = "the primitives have different numbers of morph targets", false;
    // mesh.positions already includes this primitive, so the product is the running total of the
    // mesh: 10 targets over 5000 vertices count as 50000.
    if (primitive.targets.size() * mesh.positions.size() > kMaxImportedMorphDeltas)
        return error = "the morph targets hold more than " + std::to_string(kMaxImportedMorphDeltas) +
                       " vertex deltas",
               false;
    for (size_t t = 0; t < primitive.targets.size(); ++t)
    {
        ImportedMorphTarget& target = mesh.morphTargets[t];
        // Appends count deltas whether or not the attribute is there, which keeps each target
        // array as long as mesh.positions.
        const auto read = [&](const char* name, std::vector<std::array<float, 3>>& out, bool* present)
        {
            const auto found = primitive.targets[t].find(name);
            if (found == primitive.targets[t].end())
            {
                out.resize(out.size() + count, std::array<float, 3>{});
                return true;
            }
            // One primitive with the attribute is enough to set the flag.
            if (present != nullptr)
                *present = true;
            return ReadAttribute<3>(model, found->second, 3, false, out, count, error);
        };
        if (!read("POSITION", target.positions, nullptr) ||
            !read("NORMAL", target.normals, &target.hasNormals) ||
            !read("TANGENT", target.tangents, &target.hasTangents))
            return false;
    }
    return true;
}

// Appends one primitive to the mesh: vertices, influences, morph deltas and triangles. The submesh
// is added after ReadTargets, which takes an empty list to mean the first primitive, and positions
// are read before it, as it counts them. After a failure the mesh keeps what was appended so far.
bool ReadPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& primitive, ImportedMesh& mesh,
                   Presence& presence, std::string& error)
{
    const int position = FindAttribute(primitive, "POSITION");
    if (position < 0)
        return error = "a primitive has no POSITION", false;
    // Taken before the positions are read: it is the place in the mesh of this primitive's vertex
    // 0.
    const size_t base = mesh.positions.size();
    // Primitives may share accessors, so the file's size alone does not bound what it unpacks to.
    if (position >= 0 && static_cast<size_t>(position) < model.accessors.size() &&
        base + model.accessors[position].count > kMaxImportedVertices)
        return error = "the mesh has more than " + std::to_string(kMaxImportedVertices) + " vertices", false;
    // An index past the accessors gives 0 here, and ReadAttribute then reports it.
    const uint64_t count =
        position < static_cast<int>(model.accessors.size()) ? model.accessors[position].count : 0;
    if (!ReadAttribute<3>(model, position, 3, false, mesh.positions, count, error))
        return false;
    // A missing attribute clears its flag and is no error; one that is there must be of the right
    // type and hold count elements.
    const auto optional = [&](const char* name, auto& out, int minComponents, bool normalized, bool& present)
    {
        const int index = FindAttribute(primitive, name);
        present = present && index >= 0;
        return index < 0 || ReadAttribute(model, index, minComponents, normalized, out, count, error);
    };
    if (!optional("NORMAL", mesh.normals, 3, false, presence.normals) ||
        !optional("TANGENT", mesh.tangents, 4, false, presence.tangents) ||
        !optional("COLOR_0", mesh.colors, 3, true, presence.colors))
        return false;
    // Reads TEXCOORD_0 to TEXCOORD_3; sets beyond these are left out.
    for (int set = 0; set < 4; ++set)
    {
        bool present = presence.uvs[set];
        if (!optional(("TEXCOORD_" + std::to_string(set)).c_str(), mesh.uvs[set], 2, true, present))
            return false;
        presence.uvs[set] = present;
    }
    if (!ReadInfluences(model, primitive, count, mesh, presence, error) ||
        !ReadTargets(model, primitive, count, mesh, error))
        return false;
    std::vector<uint32_t> local, triangles;
    if (!ReadIndices(model, primitive, count, local, error) ||
        !Triangles(primitive.mode, local, triangles, error))
        return false;
    if (mesh.indices.size() + triangles.size() > kMaxImportedIndices)
        return error = "the mesh has more than " + std::to_string(kMaxImportedIndices) + " indices", false;
    // The start is the number of indices so far, so this must come before the loop below appends
    // to them.
    mesh.subMeshes.push_back(
        {static_cast<uint32_t>(mesh.indices.size()), static_cast<uint32_t>(triangles.size())});
    // With 100 vertices before this primitive, its index 5 becomes 105.
    for (uint32_t index : triangles)
        mesh.indices.push_back(static_cast<uint32_t>(base + index));
    return true;
}

// Brings the mesh into the engine's axes and drops incomplete channels. It runs after Place, whose
// matrix is in glTF's axes. The winding is left alone, since Triangles has reversed it already.
void Flip(ImportedMesh& mesh, const Presence& presence)
{
    for (auto& p : mesh.positions)
        p[2] = -p[2];
    for (auto& n : mesh.normals)
        n[2] = -n[2];
    // The sign in t[3] is kept: negating z reverses the cross product of normal and tangent, and
    // turning v round below reverses the bitangent, so the two changes cancel.
    for (auto& t : mesh.tangents)
        t[2] = -t[2];
    // Deltas are differences of vectors, so their z changes sign just as the vectors' does.
    for (ImportedMorphTarget& target : mesh.morphTargets)
        for (auto* deltas : {&target.positions, &target.normals, &target.tangents})
            for (auto& d : *deltas)
                d[2] = -d[2];
    // glTF puts v = 0 at an image's top row; the engine samples v = 0 at the bottom row.
    for (auto& set : mesh.uvs)
        for (auto& uv : set)
            uv[1] = 1.0f - uv[1];
    // Influences that cover only some of the primitives are dropped; ReadSkin takes the empty
    // array to mean an unskinned mesh.
    if (!presence.skin)
    {
        mesh.joints.clear();
        mesh.weights.clear();
    }
    // A channel some primitive lacks is dropped: partial data would misalign the vertices.
    if (!presence.normals)
        mesh.normals.clear();
    if (!presence.tangents)
        mesh.tangents.clear();
    if (!presence.colors)
        mesh.colors.clear();
    for (int set = 0; set < 4; ++set)
        if (!presence.uvs[set])
            mesh.uvs[set].clear();
}

// Each node's parent (-1 for top-level nodes); false when the nodes do not form trees.
bool ParentsOf(const tinygltf::Model& model, std::vector<int>& parents, std::string& error)
{
    parents.assign(model.nodes.size(), -1);
    for (size_t n = 0; n < model.nodes.size(); ++n)
        for (int child : model.nodes[n].children)
        {
            // The range test comes first, as child then indexes parents. A child that has a parent
            // already is refused, which also catches one listed twice.
            if (child < 0 || static_cast<size_t>(child) >= model.nodes.size() || parents[child] >= 0 ||
                static_cast<size_t>(child) == n)
                return error = "node " + std::to_string(n) + " has a bad child", false;
            parents[child] = static_cast<int>(n);
        }
    for (size_t n = 0; n < parents.size(); ++n)
    {
        // A climb of more steps than there are nodes has met a node twice. The other functions
        // that follow parents upwards rely on this test to come to an end.
        size_t steps = 0;
        for (int at = static_cast<int>(n); at >= 0; at = parents[at])
            if (++steps > parents.size())
                return error = "the nodes' children form a loop", false;
    }
    return true;
}

// node must be a valid index. An unnamed node 7 is called "node7", in paths as well as in
// messages.
std::string NodeName(const tinygltf::Model& model, int node)
{
    const std::string& name = model.nodes[node].name;
    return name.empty() ? "node" + std::to_string(node) : name;
}

// The node names from root down to node, joined by "/"; false when node is not below root.
bool NodePath(const tinygltf::Model& model, const std::vector<int>& parents, int root, int node,
              std::string& path)
{
    path = NodeName(model, node);
    // The body steps up to the parent and the loop's last part then puts its name in front: with
    // root a above b above c, the path grows from "c" to "b/c" to "a/b/c". For the root itself it
    // is just its name.
    for (int at = node; at != root; path = NodeName(model, at) + "/" + path)
        if ((at = parents[at]) < 0)
            return false;
    return true;
}

// The skin's skeleton node, else the lowest node every joint is below (or is); -1 when there is none.
int SkeletonRoot(const tinygltf::Skin& skin, const std::vector<int>& parents)
{
    // Returned as it is; NodePath later finds out whether the joints lie below it.
    if (skin.skeleton >= 0)
        return skin.skeleton;
    std::vector<int> chain; // the first joint and its ancestors, nearest first
    // There must be a first joint, and the joints must be valid nodes; ReadSkin tests both before
    // this is called.
    for (int at = skin.joints[0]; at >= 0; at = parents[at])
        chain.push_back(at);
    // A position in chain, where a larger number is nearer the top. With the chain hand, arm,
    // spine, a joint below arm meets it at 1 and one below spine at 2, so spine is the result.
    size_t lowest = 0;
    for (int joint : skin.joints)
    {
        int at = joint;
        // Climbs from the joint until it meets the first joint's chain. A joint in another tree
        // runs past its top node instead and gives -1.
        while (at >= 0 && std::find(chain.begin(), chain.end(), at) == chain.end())
            at = parents[at];
        if (at < 0)
            return -1;
        lowest = std::max(lowest, size_t(std::find(chain.begin(), chain.end(), at) - chain.begin()));
    }
    return chain[lowest];
}

// Joint paths run from the skeleton root (its name first), as the skinned renderer's bones lie below it.
bool ReadJointPaths(const tinygltf::Model& model, const tinygltf::Skin& skin, ImportedMesh& mesh,
                    std::string& error)
{
    std::vector<int> parents;
    if (!ParentsOf(model, parents, error))
        return false;
    const int root = SkeletonRoot(skin, parents);
    if (root < 0)
        return error = "the skin's joints lie in separate node trees and it names no skeleton node", false;
    mesh.rootJointPath = NodeName(model, root);
    for (int joint : skin.joints)
    {
        // The paths keep the order of skin.joints, in which the vertices' joint numbers count.
        mesh.jointPaths.emplace_back();
        if (!NodePath(model, parents, root, joint, mesh.jointPaths.back()))
            return error = "joint node " + std::to_string(joint) + " is not below the skin's skeleton node " +
                           std::to_string(root),
                   false;
    }
    return true;
}

// glTF's matrices by columns, into the engine's axes: M' = S M S with S negating z.
std::array<float, 16> Flipped(std::array<float, 16> m)
{
    // An entry changes sign when exactly one of its row and column is 2. Entry (2, 2) would be
    // negated twice and stays, while the z of the translation, at index 14, is negated.
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            if ((row == 2) != (column == 2))
                m[column * 4 + row] = -m[column * 4 + row];
    return m;
}

bool ReadBindPoses(const tinygltf::Model& model, const tinygltf::Skin& skin, ImportedMesh& mesh,
                   std::string& error)
{
    const size_t joints = skin.joints.size();
    if (skin.inverseBindMatrices < 0)
    {
        // The identity is the same in both sets of axes, so it is not passed through Flipped.
        mesh.bindPoses.assign(joints, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        return true;
    }
    CheckedAccessor accessor;
    if (!CheckAccessor(model, skin.inverseBindMatrices, accessor, error))
        return false;
    // One matrix per joint keeps bindPoses as long as jointPaths and in the same order.
    if (accessor.components != 16 || accessor.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
        accessor.count != joints)
        return error = "the skin's inverse bind matrices are not one float matrix per joint", false;
    for (uint64_t i = 0; i < accessor.count; ++i)
    {
        std::array<float, 16> matrix;
        std::memcpy(matrix.data(), accessor.data + i * accessor.stride, sizeof(matrix));
        mesh.bindPoses.push_back(Flipped(matrix));
    }
    return true;
}

// The skin of the first node that draws the mesh with one; without such a node the influences go.
bool ReadSkin(const tinygltf::Model& model, int meshIndex, ImportedMesh& mesh, std::string& error)
{
    int skinIndex = -1;
    for (const tinygltf::Node& node : model.nodes)
        if (node.mesh == meshIndex && node.skin >= 0)
        {
            skinIndex = node.skin;
            break;
        }
    // Also taken when Flip has emptied the joints. A mesh with influences that no node draws with
    // a skin becomes a plain mesh.
    if (skinIndex < 0 || mesh.joints.empty())
    {
        mesh.joints.clear();
        mesh.weights.clear();
        return true;
    }
    if (static_cast<size_t>(skinIndex) >= model.skins.size())
        return error = "skin " + std::to_string(skinIndex) + " does not exist", false;
    const tinygltf::Skin& skin = model.skins[skinIndex];
    // The vertices hold joint numbers in 16 bits, hence the upper bound.
    if (skin.joints.empty() || skin.joints.size() > 0xFFFF)
        return error = "the skin has no joints or too many", false;
    // Tested before ReadJointPaths, which uses these numbers as indices.
    for (int joint : skin.joints)
        if (joint < 0 || static_cast<size_t>(joint) >= model.nodes.size())
            return error = "the skin names node " + std::to_string(joint) + ", which does not exist", false;
    // A negative skeleton means that none is named, which SkeletonRoot deals with.
    if (skin.skeleton >= static_cast<int>(model.nodes.size()))
        return error = "the skin's skeleton node does not exist", false;
    if (!ReadJointPaths(model, skin, mesh, error))
        return false;
    for (size_t v = 0; v < mesh.joints.size(); ++v)
        for (int c = 0; c < 4; ++c)
        {
            uint16_t& joint = mesh.joints[v][c];
            // A slot without weight has no effect, so whatever joint it names is replaced by 0. A
            // slot with weight must name a joint the skin has.
            if (mesh.weights[v][c] == 0.0f)
                joint = 0;
            else if (joint >= skin.joints.size())
                return error = "vertex " + std::to_string(v) + " is weighted to joint " +
                               std::to_string(joint) + ", past the skin's " +
                               std::to_string(skin.joints.size()) + " joints",
                       false;
        }
    return ReadBindPoses(model, skin, mesh, error);
}

// A node's transform by columns, in double precision: its matrix, else translation * rotation * scale.
using Transform = std::array<double, 16>;

// Gives a * b, in which b acts on a vector first. The entry of a row and column is at column * 4 +
// row, which puts a translation at 12, 13 and 14.
Transform Multiplied(const Transform& a, const Transform& b)
{
    Transform m{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k)
                m[column * 4 + row] += a[k * 4 + row] * b[column * 4 + k];
    return m;
}

constexpr Transform kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

Transform LocalTransform(const tinygltf::Node& node)
{
    Transform m = kIdentity;
    if (node.matrix.size() == 16)
    {
        std::copy(node.matrix.begin(), node.matrix.end(), m.begin());
        return m;
    }
    if (node.rotation.size() == 4)
    {
        const double x = node.rotation[0], y = node.rotation[1], z = node.rotation[2], w = node.rotation[3];
        // The quaternion's rotation matrix, column after column. A quarter turn about z, with z
        // and w both about 0.7071, has the first column (0, 1, 0): it takes the x axis to the y
        // axis.
        m = {1 - 2 * (y * y + z * z),
             2 * (x * y + z * w),
             2 * (x * z - y * w),
             0,
             2 * (x * y - z * w),
             1 - 2 * (x * x + z * z),
             2 * (y * z + x * w),
             0,
             2 * (x * z + y * w),
             2 * (y * z - x * w),
             1 - 2 * (x * x + y * y),
             0,
             0,
             0,
             0,
             1};
    }
    // Scaling whole columns multiplies from the right, so the scale acts before the rotation. The
    // translation is written afterwards, into a column of its own, and stays unscaled.
    if (node.scale.size() == 3)
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                m[column * 4 + row] *= node.scale[size_t(column)];
    if (node.translation.size() == 3)
        for (int row = 0; row < 3; ++row)
            m[12 + row] = node.translation[size_t(row)];
    return m;
}

// The node's placement in the scene: its ancestors' transforms and its own.
bool SceneTransform(const tinygltf::Model& model, int node, Transform& placed, std::string& error)
{
    std::vector<int> parents;
    if (!ParentsOf(model, parents, error))
        return false;
    placed = kIdentity;
    // Climbs from the node to the top of its tree with each ancestor multiplied on the left,
    // giving top * ... * parent * node.
    for (int at = node; at >= 0; at = parents[at])
        placed = Multiplied(LocalTransform(model.nodes[at]), placed);
    // Products that overflowed or are not numbers must be stopped before Place computes with them.
    for (double value : placed)
        if (!std::isfinite(value))
            return error = "node " + std::to_string(node) + " has a transform that is not finite", false;
    return true;
}

// w is 1 for points, which the translation moves, and 0 for directions and deltas, which it must
// leave alone. The sum is taken in double and rounded to float once.
std::array<float, 3> Applied(const Transform& m, const std::array<float, 3>& v, double w)
{
    std::array<float, 3> out;
    for (int row = 0; row < 3; ++row)
        out[row] =
            static_cast<float>(m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * w);
    return out;
}

// A zero vector has no direction and comes back unchanged. The squares are summed in double, where
// those of large floats do not overflow.
std::array<float, 3> Normalized(std::array<float, 3> v)
{
    const double length = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    if (length > 0)
        for (float& c : v)
            c = static_cast<float>(c / length);
    return v;
}

// Moves the vertices by m: positions as points, tangents and position deltas by its linear part,
// normals by the inverse transpose of it; a mirroring m keeps the triangles' facing by turning
// their winding and the tangents' sign.
bool Place(ImportedMesh& mesh, const Transform& m, std::string& error)
{
    // The determinant of the linear part. Its sign tells a mirroring: a scale of (-1, 1, 1) gives
    // -1.
    const double det = m[0] * (m[5] * m[10] - m[9] * m[6]) - m[4] * (m[1] * m[10] - m[9] * m[2]) +
                       m[8] * (m[1] * m[6] - m[5] * m[2]);
    // Written as a negation so that a determinant that is not a number fails along with zero; the
    // code below divides by it.
    if (!(std::abs(det) > 0))
        return error = "the node drawing the mesh scales it to nothing", false;
    Transform normal{}; // the cofactors of the linear part divided by the determinant: inverse transpose
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
        {
            // Going round the rows and columns cyclically gives each cofactor its sign without a
            // separate factor. For a scale of (2, 1, 1) the first entry is 1 / 2, so the x of a
            // normal is halved.
            const int c1 = (column + 1) % 3, c2 = (column + 2) % 3, r1 = (row + 1) % 3, r2 = (row + 2) % 3;
            normal[column * 4 + row] =
                (m[c1 * 4 + r1] * m[c2 * 4 + r2] - m[c2 * 4 + r1] * m[c1 * 4 + r2]) / det;
        }
    for (auto& p : mesh.positions)
        p = Applied(m, p, 1);
    for (auto& n : mesh.normals)
        n = Normalized(Applied(normal, n, 0));
    for (auto& t : mesh.tangents)
    {
        const std::array<float, 3> turned = Normalized(Applied(m, {t[0], t[1], t[2]}, 0));
        // The fourth component tells on which side the bitangent lies, and a mirroring swaps the
        // sides.
        t = {turned[0], turned[1], turned[2], det < 0 ? -t[3] : t[3]};
    }
    for (ImportedMorphTarget& target : mesh.morphTargets)
    {
        for (auto& d : target.positions)
            d = Applied(m, d, 0);
        for (auto& d : target.normals)
            d = Applied(normal, d, 0);
        for (auto& d : target.tangents)
            d = Applied(m, d, 0);
    }
    // Swapping two corners restores the facing that the mirroring turned round. The steps of three
    // rely on Triangles writing whole triangles for each primitive mode.
    if (det < 0)
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            std::swap(mesh.indices[i + 1], mesh.indices[i + 2]);
    return true;
}

// A mesh is placed as the first node that draws it places it, unless it is skinned: the joints
// place a skinned mesh, never its node.
bool PlaceByNode(const tinygltf::Model& model, int meshIndex, bool skinned, ImportedMesh& mesh,
                 std::string& error)
{
    int drawing = -1;
    for (size_t n = 0; n < model.nodes.size(); ++n)
    {
        if (model.nodes[n].mesh != meshIndex)
            continue;
        // The loop does not end at the first node that draws the mesh, because a later one with a
        // skin also exempts the mesh from placement.
        if (model.nodes[n].skin >= 0 && skinned)
            return true;
        if (drawing < 0)
            drawing = static_cast<int>(n);
    }
    Transform placed;
    // A mesh that no node draws keeps its own coordinates.
    if (drawing < 0)
        return true;
    if (!SceneTransform(model, drawing, placed, error))
        return false;
    // An exact identity skips Place, which leaves the vertices as they were read: even normals are
    // not normalised again.
    return placed == kIdentity || Place(mesh, placed, error);
}

// The textures the mesh's primitives' materials sample from image files, each once.
void ReadTextures(const tinygltf::Model& model, int meshIndex, ImportedMesh& mesh)
{
    for (const tinygltf::Primitive& primitive : model.meshes[meshIndex].primitives)
    {
        // A primitive without a usable material is passed over, not reported, and so are bad
        // texture and image references below.
        if (primitive.material < 0 || static_cast<size_t>(primitive.material) >= model.materials.size())
            continue;
        const tinygltf::Material& material = model.materials[primitive.material];
        for (int index :
             {material.pbrMetallicRoughness.baseColorTexture.index,
              material.pbrMetallicRoughness.metallicRoughnessTexture.index, material.normalTexture.index,
              material.occlusionTexture.index, material.emissiveTexture.index})
        {
            // Told apart by texture index, so two textures that share an image but use different
            // samplers are both kept.
            if (index < 0 || static_cast<size_t>(index) >= model.textures.size() ||
                std::any_of(mesh.textures.begin(), mesh.textures.end(),
                            [&](const ImportedTexture& known) { return known.index == index; }))
                continue;
            const tinygltf::Texture& texture = model.textures[index];
            if (texture.source < 0 || static_cast<size_t>(texture.source) >= model.images.size())
                continue;
            const std::string& uri = model.images[texture.source].uri;
            // An image without a URI, or with its bytes in a data URI, has no file to name.
            if (uri.empty() || uri.rfind("data:", 0) == 0)
                continue;
            ImportedTexture imported{index, DecodedUri(uri)};
            // Without a valid sampler the filter and wrap fields keep the defaults of
            // ImportedTexture.
            if (texture.sampler >= 0 && static_cast<size_t>(texture.sampler) < model.samplers.size())
            {
                const tinygltf::Sampler& sampler = model.samplers[texture.sampler];
                imported.magFilter = sampler.magFilter;
                imported.minFilter = sampler.minFilter;
                imported.wrapS = sampler.wrapS;
                imported.wrapT = sampler.wrapT;
            }
            mesh.textures.push_back(imported);
        }
    }
}

// Target names as the mesh's extras give them ("targetNames"), else "target<i>".
void NameTargets(const tinygltf::Mesh& source, ImportedMesh& mesh)
{
    const tinygltf::Value* names =
        source.extras.Has("targetNames") ? &source.extras.Get("targetNames") : nullptr;
    for (size_t t = 0; t < mesh.morphTargets.size(); ++t)
    {
        // Tested target by target, so a list that is too short, or an entry that is not a string,
        // makes just the targets concerned fall back.
        const bool named = names != nullptr && names->IsArray() && t < names->ArrayLen() &&
                           names->Get(static_cast<int>(t)).IsString();
        mesh.morphTargets[t].name =
            named ? names->Get(static_cast<int>(t)).Get<std::string>() : "target" + std::to_string(t);
    }
}

// The loader quotes whole data URIs in its errors: a word longer than a line keeps its start.
std::string CutLongWords(const std::string& text)
{
    // A word of 100 characters becomes its first 48 and "... (100 characters)", while one of 80
    // stays whole.
    constexpr size_t kLongest = 80, kKept = 48;
    std::string cut;
    size_t at = 0;
    while (at < text.size())
    {
        // For the last word the search gives npos, which min turns into the end of the text.
        const size_t end = std::min(text.find_first_of(" \n", at), text.size());
        const size_t length = end - at;
        cut += length > kLongest ? text.substr(at, kKept) + "... (" + std::to_string(length) + " characters)"
                                 : text.substr(at, length);
        // The separator is copied as well, so spaces and line breaks survive.
        if (end < text.size())
            cut += text[end];
        at = end + 1;
    }
    return cut;
}

// A name is looked for first and read as a number only after that, so a mesh called "2" wins over
// the mesh at index 2. Of several meshes with the same name the first is taken; -1 means that
// nothing matched.
int MeshIndex(const tinygltf::Model& model, const std::string& name)
{
    for (size_t i = 0; i < model.meshes.size(); ++i)
        if (model.meshes[i].name == name)
            return static_cast<int>(i);
    // Nine digits at most, so the largest number is 999999999, which fits an int and does not make
    // stoi throw.
    if (!name.empty() && name.size() < 10 && std::all_of(name.begin(), name.end(), ::isdigit))
    {
        const int index = std::stoi(name);
        if (static_cast<size_t>(index) < model.meshes.size())
            return index;
    }
    return -1;
}
} // namespace

namespace
{
// Parses glTF (.gltf or .glb) bytes under the file rules: buffers only as data URIs or files inside folder.
bool LoadModel(const std::string& bytes, const std::string& folder, tinygltf::Model& model,
               std::string& error)
{
    // The braces fill folder, refusal and lengths in the order FileRules declares them.
    FileRules rules{folder.empty() ? std::string(".") : folder, {}, {}};
    tinygltf::TinyGLTF loader;
    loader.SetImageLoader(SkipImage, nullptr);
    // The callbacks get the address of the local rules, which is declared before the loader and so
    // outlives it.
    loader.SetFsCallbacks({FileExists, ExpandFilePath, ReadWholeFile, WriteWholeFile, &rules});
    std::string warning;
    // Told by the first four bytes, as no file name is known here.
    const bool binary = bytes.size() >= 4 && bytes.compare(0, 4, "glTF") == 0;
    // Also comes before the casts below, which narrow the size to unsigned.
    if (bytes.size() > kMaxGltfFileBytes)
        return error = "the file is larger than " + std::to_string(kMaxGltfFileBytes) + " bytes", false;
    // Must run before the load, during which ReadWholeFile compares file sizes with these lengths.
    CollectBufferLengths(JsonPart(bytes, binary), rules);
    const bool loaded =
        binary ? loader.LoadBinaryFromMemory(&model, &error, &warning,
                                             reinterpret_cast<const unsigned char*>(bytes.data()),
                                             static_cast<unsigned>(bytes.size()), rules.folder)
               : loader.LoadASCIIFromString(&model, &error, &warning, bytes.data(),
                                            static_cast<unsigned>(bytes.size()), rules.folder);
    if (!loaded)
    {
        // The callbacks' own reason replaces what the loader wrote.
        if (!rules.refusal.empty())
            error = rules.refusal;
        while (!error.empty() && (error.back() == '\n' || error.back() == ' '))
            error.pop_back();
        error = CutLongWords(error);
        return false;
    }
    // The loader's warnings are not passed on, and neither is a refusal recorded during a load
    // that succeeded.
    return true;
}

// The size cap is handed to ReadRegularFile, whose reason follows the path in the message.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error)
{
    std::string why;
    if (!ReadRegularFile(path.c_str(), size_t(kMaxGltfFileBytes), bytes, why))
        return error = path + ": cannot be read: " + why, false;
    return true;
}
} // namespace

// The order of the steps matters. PlaceByNode works in glTF's axes and so precedes Flip; Flip
// needs all the primitives read to know which channels are complete; ReadSkin follows Flip,
// because it takes emptied joints as unskinned. mesh is reset once its source is found, and after
// a later failure it may be incomplete.
bool ImportGltfMesh(const std::string& bytes, const std::string& folder, const std::string& meshName,
                    ImportedMesh& mesh, std::string& error)
{
    tinygltf::Model model;
    if (!LoadModel(bytes, folder, model, error))
        return false;
    const int index = MeshIndex(model, meshName);
    if (index < 0)
        return error = "there is no mesh '" + meshName + "'", false;
    if (model.meshes[index].primitives.empty())
        return error = "mesh '" + meshName + "' has no triangle primitives", false;
    mesh = {};
    Presence presence;
    for (const tinygltf::Primitive& primitive : model.meshes[index].primitives)
        if (!ReadPrimitive(model, primitive, mesh, presence, error))
            return false;
    // presence.skin is asked as well as the array, since Flip has not yet cleared influences that
    // cover only some primitives.
    if (!PlaceByNode(model, index, presence.skin && !mesh.joints.empty(), mesh, error))
        return false;
    Flip(mesh, presence);
    NameTargets(model.meshes[index], mesh);
    ReadTextures(model, index, mesh);
    return ReadSkin(model, index, mesh, error);
}

bool ImportGltfMeshFile(const std::string& path, const std::string& meshName, ImportedMesh& mesh,
                        std::string& error)
{
    std::string bytes;
    if (!ReadFileBytes(path, bytes, error))
        return false;
    // Buffer files are looked for beside the source. A bare file name has an empty parent path,
    // which LoadModel reads as the current folder.
    const std::string folder = fs::path(path).parent_path().string();
    if (!ImportGltfMesh(bytes, folder, meshName, mesh, error))
        return error = path + ": " + error, false;
    return true;
}

// Lists the named node and its descendants, each with its local transform in the engine's axes and
// the place of its parent in nodes, which is -1 for the root. nodes is cleared once the root is
// found and may hold a part of the tree after a later failure.
bool ImportGltfNodeTree(const std::string& bytes, const std::string& folder, const std::string& rootName,
                        std::vector<ImportedNode>& nodes, std::string& error)
{
    tinygltf::Model model;
    if (!LoadModel(bytes, folder, model, error))
        return false;
    if (model.skins.empty())
        return error = "the file has no skin", false;
    // Called for its checks, not for the parents: with valid children and no loops, the walk below
    // meets each node once and ends.
    std::vector<int> parents;
    if (!ParentsOf(model, parents, error))
        return false;
    int root = -1;
    // Compares the names as the file gives them, so the "node7" kind of name that NodeName makes
    // up is not found here. The search goes on after a match in order to refuse a second one.
    for (size_t n = 0; n < model.nodes.size(); ++n)
        if (model.nodes[n].name == rootName)
        {
            if (root >= 0)
                return error = "two nodes are named '" + rootName + "'", false;
            root = int(n);
        }
    if (root < 0)
        return error = "there is no node '" + rootName + "'", false;
    nodes.clear();
    // Pre-order from the root, so parents come before their children.
    std::vector<std::pair<int, int>> stack{{root, -1}};
    while (!stack.empty())
    {
        // A copy, which must be taken before pop_back removes the entry. at counts in the model's
        // nodes, parent in the output list.
        const auto [at, parent] = stack.back();
        stack.pop_back();
        const tinygltf::Node& node = model.nodes[size_t(at)];
        if (nodes.size() >= kMaxImportedNodes)
            return error =
                       "more than " + std::to_string(kMaxImportedNodes) + " nodes below '" + rootName + "'",
                   false;
        // LocalTransform accepts a matrix, but here the three parts are stored separately and
        // nothing splits a matrix into them.
        if (node.matrix.size() == 16)
            return error = "node '" + NodeName(model, at) +
                           "' gives a matrix: a rig's nodes need translation, rotation and scale",
                   false;
        // Parts that the node does not give keep the defaults of ImportedNode.
        ImportedNode imported;
        imported.name = NodeName(model, at);
        imported.parent = parent;
        // Into the engine's axes: z negated, so a rotation's x and y turn the other way.
        if (node.translation.size() == 3)
            imported.translation = {node.translation[0], node.translation[1], -node.translation[2]};
        // A rotation about z stays as it is, while a quarter turn about x goes from (0.7071, 0, 0,
        // 0.7071) to (-0.7071, 0, 0, 0.7071).
        if (node.rotation.size() == 4)
            imported.rotation = {-node.rotation[0], -node.rotation[1], node.rotation[2], node.rotation[3]};
        // Scale is the same in both sets of axes: negating z before and after it cancels out.
        if (node.scale.size() == 3)
            imported.scale = {node.scale[0], node.scale[1], node.scale[2]};
        const double length = std::sqrt(
            imported.rotation[0] * imported.rotation[0] + imported.rotation[1] * imported.rotation[1] +
            imported.rotation[2] * imported.rotation[2] + imported.rotation[3] * imported.rotation[3]);
        // The lower bound on the length also protects the division that normalises the rotation
        // below.
        bool finite = std::isfinite(length) && length > 1e-6;
        for (int k = 0; k < 3; ++k)
            finite = finite && std::isfinite(imported.translation[k]) && std::isfinite(imported.scale[k]) &&
                     imported.scale[k] != 0.0;
        if (!finite)
            return error = "node '" + imported.name + "' has a transform that is not finite or is degenerate",
                   false;
        for (double& c : imported.rotation)
            c /= length;
        // Taken before the push: it is the place this node gets, which its children store as their
        // parent.
        const int index = int(nodes.size());
        nodes.push_back(std::move(imported));
        // Pushed in reverse, so that the first child is popped first and siblings keep the file's
        // order.
        for (auto child = node.children.rbegin(); child != node.children.rend(); ++child)
            stack.emplace_back(*child, index);
    }
    return true;
}

bool ImportGltfNodeTreeFile(const std::string& path, const std::string& rootName,
                            std::vector<ImportedNode>& nodes, std::string& error)
{
    std::string bytes;
    if (!ReadFileBytes(path, bytes, error))
        return false;
    if (!ImportGltfNodeTree(bytes, fs::path(path).parent_path().string(), rootName, nodes, error))
        return error = path + ": " + error, false;
    return true;
}

namespace
{

// Follows the rule of MeshIndex: a name wins over a number, and the first of equal names is taken.
int AnimationIndex(const tinygltf::Model& model, const std::string& name)
{
    for (size_t a = 0; a < model.animations.size(); ++a)
        if (model.animations[a].name == name)
            return int(a);
    // Eight digits at most, so neither stoul nor the cast to int can overflow.
    if (!name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        name.size() < 9)
    {
        const size_t index = std::stoul(name);
        if (index < model.animations.size())
            return int(index);
    }
    return -1;
}

// The node's names below the top node of its tree, joined by "/".
std::string PathBelowTop(const tinygltf::Model& model, const std::vector<int>& parents, int node)
{
    std::string path;
    // Ends at the node without a parent and leaves its name out: for hips above spine above chest,
    // chest gives "spine/chest" and hips gives an empty path. The paths of NodePath, in contrast,
    // begin with the root's name.
    for (int at = node; parents[at] >= 0; at = parents[at])
        path = path.empty() ? NodeName(model, at) : NodeName(model, at) + "/" + path;
    return path;
}

// The same change of axes as in ImportGltfNodeTree, so that keys agree with the nodes' own
// transforms. Spline tangents pass through it too, as a rate of change takes the sign of its
// value. Scale is returned unchanged.
std::array<float, 4> IntoEngineAxes(std::array<float, 4> v, ImportedAnimationChannel::Property property)
{
    if (property == ImportedAnimationChannel::kTranslation)
        v[2] = -v[2];
    else if (property == ImportedAnimationChannel::kRotation)
    {
        v[0] = -v[0];
        v[1] = -v[1];
    }
    return v;
}

bool ReadChannel(const tinygltf::Model& model, const tinygltf::Animation& animation,
                 const tinygltf::AnimationChannel& channel, const std::vector<int>& parents,
                 ImportedAnimationChannel& out, size_t& keys, std::string& error)
{
    using Channel = ImportedAnimationChannel;
    if (channel.target_path == "translation")
        out.property = Channel::kTranslation;
    else if (channel.target_path == "rotation")
        out.property = Channel::kRotation;
    else if (channel.target_path == "scale")
        out.property = Channel::kScale;
    else
        return error = "channel path '" + channel.target_path + "' is not a transform's", false;
    if (channel.target_node < 0 || size_t(channel.target_node) >= model.nodes.size())
        return error = "a channel targets no node", false;
    if (channel.sampler < 0 || size_t(channel.sampler) >= animation.samplers.size())
        return error = "a channel names no sampler", false;
    const tinygltf::AnimationSampler& sampler = animation.samplers[size_t(channel.sampler)];
    // The choice made here decides below how many elements belong to a key, and later which slopes
    // FillKeys gives it. A sampler that names no interpolation is linear.
    if (sampler.interpolation == "STEP")
        out.interpolation = Channel::kStep;
    else if (sampler.interpolation == "CUBICSPLINE")
        out.interpolation = Channel::kCubicSpline;
    else if (sampler.interpolation.empty() || sampler.interpolation == "LINEAR")
        out.interpolation = Channel::kLinear;
    else
        return error = "sampler interpolation '" + sampler.interpolation + "' is unknown", false;
    CheckedAccessor input, output;
    if (!CheckAccessor(model, sampler.input, input, error) ||
        !CheckAccessor(model, sampler.output, output, error))
        return false;
    // Rotations are quaternions; translations and scales leave the fourth float at 0.
    const int components = out.property == Channel::kRotation ? 4 : 3;
    if (input.components != 1 || input.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT || input.count == 0)
        return error = "a sampler's times are not one or more floats", false;
    if (output.components != components || output.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
        return error = "a sampler's values are not floats of " + std::to_string(components) + " components",
               false;
    // A cubic spline has an in-tangent, a value and an out-tangent for each key, so 2 times go
    // with 6 elements.
    const uint64_t perKey = out.interpolation == Channel::kCubicSpline ? 3 : 1;
    if (output.count != input.count * perKey)
        return error = "a sampler has " + std::to_string(output.count) + " values for " +
                       std::to_string(input.count) + " times",
               false;
    // keys runs over the animation's channels. They may share a sampler, so the file's size does
    // not bound the total, and it is tested before this channel is unpacked.
    keys += input.count;
    if (keys > kMaxImportedAnimationKeys)
        return error = "the animation has more than " + std::to_string(kMaxImportedAnimationKeys) + " keys",
               false;
    out.path = PathBelowTop(model, parents, channel.target_node);
    for (uint64_t k = 0; k < input.count; ++k)
    {
        const float time = Component(input, k, 0);
        // Two neighbouring keys may have the same time; for linear channels Slope then gives zero.
        if (!std::isfinite(time) || (!out.times.empty() && time < out.times.back()))
            return error = "a sampler's times are not finite and ascending", false;
        out.times.push_back(time);
        // A linear or step sampler fills just the first of the three, with the value itself.
        std::array<float, 4> element[3] = {};
        for (uint64_t part = 0; part < perKey; ++part)
            for (int c = 0; c < components; ++c)
            {
                // Key 1 of a cubic spline reads elements 3, 4 and 5; key 1 of another sampler
                // reads element 1.
                element[part][size_t(c)] = Component(output, k * perKey + part, c);
                if (!std::isfinite(element[part][size_t(c)]))
                    return error = "a sampler has a value that is not finite", false;
            }
        // The tangent lists are filled for cubic splines alone, and FillKeys reads them for no
        // other interpolation.
        if (perKey == 3)
        {
            out.inTangents.push_back(IntoEngineAxes(element[0], out.property));
            out.values.push_back(IntoEngineAxes(element[1], out.property));
            out.outTangents.push_back(IntoEngineAxes(element[2], out.property));
        }
        else
            out.values.push_back(IntoEngineAxes(element[0], out.property));
    }
    return true;
}

} // namespace

// Gives the transform channels of one animation in the file's order. channels is cleared once the
// animation is found; when a channel fails, the ones read before it stay in the list.
bool ImportGltfAnimation(const std::string& bytes, const std::string& folder,
                         const std::string& animationName, std::vector<ImportedAnimationChannel>& channels,
                         std::string& error)
{
    tinygltf::Model model;
    if (!LoadModel(bytes, folder, model, error))
        return false;
    const int index = AnimationIndex(model, animationName);
    if (index < 0)
        return error = "there is no animation '" + animationName + "'", false;
    std::vector<int> parents;
    if (!ParentsOf(model, parents, error))
        return false;
    channels.clear();
    size_t keys = 0;
    const tinygltf::Animation& animation = model.animations[size_t(index)];
    for (const tinygltf::AnimationChannel& channel : animation.channels)
    {
        // Passed over here because ReadChannel would refuse morph weights, and with them the whole
        // animation.
        if (channel.target_path == "weights")
            continue;
        ImportedAnimationChannel imported;
        if (!ReadChannel(model, animation, channel, parents, imported, keys, error))
            return error = "animation '" + animationName + "': " + error, false;
        channels.push_back(std::move(imported));
    }
    return true;
}

bool ImportGltfAnimationFile(const std::string& path, const std::string& animationName,
                             std::vector<ImportedAnimationChannel>& channels, std::string& error)
{
    std::string bytes;
    if (!ReadFileBytes(path, bytes, error))
        return false;
    if (!ImportGltfAnimation(bytes, fs::path(path).parent_path().string(), animationName, channels, error))
        return error = path + ": " + error, false;
    return true;
}
