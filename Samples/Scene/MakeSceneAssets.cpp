// Writes the Scene sample's source assets into a folder: the glTF meshes
// (a cube, a quad, two panels as two primitives of one mesh in a .glb, a
// small tile) and the two images (a PNG checker and a JPEG gradient); with
// --lit, the lit samples' quad and texture instead (its normals towards the camera); with
// --shadows, that quad and the Shadows sample's cube and sphere, with normals; with
// --probes, that quad and cube and the Probes sample's two cube maps' faces; with
// --skinned, the skinned level's two-bone arm; with --humanoid, two 24-bone
// humanoid rigs as glTF skins (tall.gltf and short.gltf); with --character,
// the Character sample's seven-bone skinned figure (character.gltf); with
// --character-model, the CharacterModel sample's flat-colour textures, its
// voices and its plane (plane.gltf), and its session's x-z plane and touch
// effect ring (plane-xz.gltf, ring.png); with --realtime-gi, the RealtimeGI
// sample's quad with real-time UVs (gi-quad.gltf) and the Shadows cube. The
// build runs it before orvel-build, so the samples keep no binary files.
#include <stb/stb_image_write.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace
{
struct Shape
{
    std::vector<float> positions; // xyz
    std::vector<float> uvs;       // uv
    std::vector<float> normals;   // xyz, none when empty
    std::vector<float> uv2s;      // real-time lightmap uv, none when empty
    std::vector<uint16_t> indices;

    // A quad in the xy plane facing -z, its corners at (x0, y0) and (x1, y1).
    void AddQuad(float x0, float y0, float x1, float y1, float z)
    {
        const auto first = uint16_t(positions.size() / 3);
        const float corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        for (int i = 0; i < 4; ++i)
        {
            positions.insert(positions.end(), {corners[i][0], corners[i][1], z});
            uvs.insert(uvs.end(), {uv[i][0], uv[i][1]});
        }
        for (uint16_t index : {0, 1, 2, 0, 2, 3})
            indices.push_back(uint16_t(first + index));
    }
};

// Appends values as one accessor over a view of the model's single buffer.
template <typename T>
int AddAccessor(tinygltf::Model& model, const std::vector<T>& values, int type, int componentType,
                size_t components)
{
    std::vector<unsigned char>& data = model.buffers[0].data;
    while (data.size() % 4 != 0)
        data.push_back(0);
    tinygltf::BufferView view;
    view.buffer = 0;
    view.byteOffset = data.size();
    view.byteLength = values.size() * sizeof(T);
    data.resize(data.size() + view.byteLength);
    std::memcpy(data.data() + view.byteOffset, values.data(), view.byteLength);
    model.bufferViews.push_back(view);
    tinygltf::Accessor accessor;
    accessor.bufferView = int(model.bufferViews.size() - 1);
    accessor.type = type;
    accessor.componentType = componentType;
    accessor.count = values.size() / components;
    if (type == TINYGLTF_TYPE_VEC3)
    {
        accessor.minValues = {1e9, 1e9, 1e9};
        accessor.maxValues = {-1e9, -1e9, -1e9};
        for (size_t i = 0; i < values.size(); ++i)
        {
            accessor.minValues[i % 3] = std::min(accessor.minValues[i % 3], double(values[i]));
            accessor.maxValues[i % 3] = std::max(accessor.maxValues[i % 3], double(values[i]));
        }
    }
    model.accessors.push_back(accessor);
    return int(model.accessors.size() - 1);
}

void AddPrimitive(tinygltf::Model& model, const Shape& shape)
{
    tinygltf::Primitive primitive;
    primitive.mode = TINYGLTF_MODE_TRIANGLES;
    primitive.attributes["POSITION"] =
        AddAccessor(model, shape.positions, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, 3);
    primitive.attributes["TEXCOORD_0"] =
        AddAccessor(model, shape.uvs, TINYGLTF_TYPE_VEC2, TINYGLTF_COMPONENT_TYPE_FLOAT, 2);
    if (!shape.normals.empty())
        primitive.attributes["NORMAL"] =
            AddAccessor(model, shape.normals, TINYGLTF_TYPE_VEC3, TINYGLTF_COMPONENT_TYPE_FLOAT, 3);
    if (!shape.uv2s.empty())
        primitive.attributes["TEXCOORD_2"] =
            AddAccessor(model, shape.uv2s, TINYGLTF_TYPE_VEC2, TINYGLTF_COMPONENT_TYPE_FLOAT, 2);
    primitive.indices =
        AddAccessor(model, shape.indices, TINYGLTF_TYPE_SCALAR, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, 1);
    model.meshes[0].primitives.push_back(primitive);
}

bool WriteModel(const std::filesystem::path& path, const std::string& name, const std::vector<Shape>& parts)
{
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "orvel-scene-assets";
    model.buffers.emplace_back();
    model.meshes.emplace_back();
    model.meshes[0].name = name;
    for (const Shape& part : parts)
        AddPrimitive(model, part);
    tinygltf::Node node;
    node.mesh = 0;
    model.nodes.push_back(node);
    model.scenes.push_back({});
    model.scenes[0].nodes = {0};
    model.defaultScene = 0;
    const bool binary = path.extension() == ".glb";
    tinygltf::TinyGLTF writer;
    return writer.WriteGltfSceneToFile(&model, path.string(), true, true, !binary, binary);
}

// A unit cube about the origin, each face mapping the whole texture.
Shape Cube()
{
    Shape cube;
    Shape face;
    face.AddQuad(-0.5f, -0.5f, 0.5f, 0.5f, -0.5f);
    // Each face is the -z face turned about an axis: (x, y, z) -> the face's frame.
    const auto turn = [](int faceIndex, float x, float y, float z, float out[3])
    {
        const float frames[6][3] = {{x, y, z}, {-x, y, -z}, {-z, y, x}, {z, y, -x}, {x, -z, y}, {x, z, -y}};
        std::memcpy(out, frames[faceIndex], sizeof(float) * 3);
    };
    for (int f = 0; f < 6; ++f)
    {
        const auto first = uint16_t(cube.positions.size() / 3);
        for (size_t v = 0; v < 4; ++v)
        {
            float p[3];
            turn(f, face.positions[v * 3], face.positions[v * 3 + 1], face.positions[v * 3 + 2], p);
            cube.positions.insert(cube.positions.end(), p, p + 3);
            cube.uvs.insert(cube.uvs.end(), {face.uvs[v * 2], face.uvs[v * 2 + 1]});
        }
        for (uint16_t index : face.indices)
            cube.indices.push_back(uint16_t(first + index));
    }
    return cube;
}

bool WriteImages(const std::filesystem::path& folder)
{
    constexpr int kSize = 64, kCell = 16;
    std::vector<uint8_t> checker(kSize * kSize * 4), gradient(kSize * kSize * 3);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const bool light = ((x / kCell) + (y / kCell)) % 2 == 0;
            uint8_t* c = &checker[(y * kSize + x) * 4];
            c[0] = c[1] = c[2] = light ? 240 : 30;
            c[3] = 255;
            // Red to blue from left to right, in steps a JPEG keeps.
            uint8_t* g = &gradient[(y * kSize + x) * 3];
            g[0] = uint8_t(255 - x * 4);
            g[1] = 64;
            g[2] = uint8_t(x * 4);
        }
    return stbi_write_png((folder / "checker.png").c_str(), kSize, kSize, 4, checker.data(), kSize * 4) !=
               0 &&
           stbi_write_jpg((folder / "gradient.jpg").c_str(), kSize, kSize, 3, gradient.data(), 95) != 0;
}
// The lit samples' unit quad about the origin, its normals facing -z in the
// engine: glTF is right-handed and the import negates z, so they are written as +z.
// Beside it their texture, "quarters.png": 2x2 texels of four colours, so
// point sampling shows each on a quarter of the quad.
bool WriteLitAssets(const std::filesystem::path& folder)
{
    Shape quad;
    quad.AddQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.0f);
    for (int i = 0; i < 4; ++i)
        quad.normals.insert(quad.normals.end(), {0.0f, 0.0f, 1.0f});
    const uint8_t quarters[2 * 2 * 3] = {220, 180, 120, 120, 200, 220, 200, 120, 200, 240, 240, 240};
    return WriteModel(folder / "lit-quad.gltf", "Quad", {quad}) &&
           stbi_write_png((folder / "quarters.png").c_str(), 2, 2, 3, quarters, 2 * 3) != 0;
}

// The RealtimeGI sample's quad: the lit quad with its real-time lightmap
// coordinates (uv2) over the whole unit square, which the builder places in
// the GI system's atlas; its cube is the Shadows sample's. Beside them the
// textured wall's "halves.png", 16 x 16 texels: the left half red (0.8, 0.2,
// 0.2), the right half blue (0.2, 0.2, 0.8), each exact in 8 bits.
bool WriteRealtimeGIAssets(const std::filesystem::path& folder)
{
    Shape quad;
    quad.AddQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.0f);
    for (int i = 0; i < 4; ++i)
        quad.normals.insert(quad.normals.end(), {0.0f, 0.0f, 1.0f});
    quad.uv2s = quad.uvs;
    constexpr int kSide = 16;
    std::vector<uint8_t> halves;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            halves.insert(halves.end(), x < kSide / 2 ? std::initializer_list<uint8_t>{204, 51, 51}
                                                      : std::initializer_list<uint8_t>{51, 51, 204});
    return WriteModel(folder / "gi-quad.gltf", "Quad", {quad}) &&
           stbi_write_png((folder / "halves.png").c_str(), kSide, kSide, 3, halves.data(), kSide * 3) != 0;
}

// Turns each triangle counter-clockwise about its vertices' normal, as glTF's front faces are.
void FaceAlongNormals(Shape& shape)
{
    for (size_t t = 0; t + 2 < shape.indices.size(); t += 3)
    {
        const float* p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = &shape.positions[shape.indices[t + k] * 3];
        const float* n = &shape.normals[shape.indices[t] * 3];
        const float u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const float v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        const float facing = (u[1] * v[2] - u[2] * v[1]) * n[0] + (u[2] * v[0] - u[0] * v[2]) * n[1] +
                             (u[0] * v[1] - u[1] * v[0]) * n[2];
        if (facing < 0.0f)
            std::swap(shape.indices[t + 1], shape.indices[t + 2]);
    }
}

// The Shadows sample's casters, with normals for their lighting and shadow bias: a unit cube and a
// sphere of radius 0.5 (24 x 12 segments), both about the origin.
bool WriteShadowsAssets(const std::filesystem::path& folder)
{
    Shape cube = Cube();
    for (size_t face = 0; face < cube.positions.size(); face += 4 * 3)
    {
        // A face's four corners share the coordinate across it, which names its normal.
        const float* p = &cube.positions[face];
        int axis = 0;
        while (axis < 2 && !(p[axis] == p[3 + axis] && p[axis] == p[6 + axis]))
            ++axis;
        float normal[3] = {0.0f, 0.0f, 0.0f};
        normal[axis] = p[axis] > 0.0f ? 1.0f : -1.0f;
        for (int corner = 0; corner < 4; ++corner)
            cube.normals.insert(cube.normals.end(), normal, normal + 3);
    }
    Shape sphere;
    constexpr int kAround = 24, kUp = 12;
    for (int j = 0; j <= kUp; ++j)
        for (int i = 0; i <= kAround; ++i)
        {
            const double theta = M_PI * j / kUp, phi = 2 * M_PI * i / kAround;
            const auto n =
                std::array<float, 3>{float(std::sin(theta) * std::cos(phi)), float(std::cos(theta)),
                                     float(std::sin(theta) * std::sin(phi))};
            sphere.positions.insert(sphere.positions.end(), {0.5f * n[0], 0.5f * n[1], 0.5f * n[2]});
            sphere.normals.insert(sphere.normals.end(), n.begin(), n.end());
            sphere.uvs.insert(sphere.uvs.end(), {float(i) / kAround, float(j) / kUp});
        }
    for (int j = 0; j < kUp; ++j)
        for (int i = 0; i < kAround; ++i)
        {
            const auto a = uint16_t(j * (kAround + 1) + i), b = uint16_t(a + kAround + 1);
            for (uint16_t index : {a, uint16_t(a + 1), b, uint16_t(a + 1), uint16_t(b + 1), b})
                sphere.indices.push_back(index);
        }
    FaceAlongNormals(cube);
    FaceAlongNormals(sphere);
    return WriteModel(folder / "cube.gltf", "Cube", {cube}) &&
           WriteModel(folder / "sphere.gltf", "Sphere", {sphere});
}

// The direction a cube map's sampler sees a texel along: faces +X, -X, +Y, -Y, +Z, -Z; the
// engine stores an image's bottom row first and the sampler's t = -1 at the first stored row.
std::array<double, 3> CubeTexelDirection(int face, int column, int rowFromTop, int side)
{
    const double s = 2.0 * (column + 0.5) / side - 1.0;
    const double t = 2.0 * (side - 1 - rowFromTop + 0.5) / side - 1.0;
    const std::array<std::array<double, 3>, 6> d = {
        {{1, -t, -s}, {-1, -t, s}, {s, 1, t}, {s, -1, -t}, {s, -t, 1}, {-s, -t, -1}}};
    const double length =
        std::sqrt(d[face][0] * d[face][0] + d[face][1] * d[face][1] + d[face][2] * d[face][2]);
    return {d[face][0] / length, d[face][1] / length, d[face][2] / length};
}

// The Probes sample's cube maps, 16 texels a side: "sky-0.png" .. "sky-5.png", a gradient
// from a dark blue-grey below to a pale sky above, warmer towards +x, whose light the second
// group's probes are baked from; and "room-0.png" .. "room-5.png", six flat colours, the
// mirror's default reflection.
bool WriteProbesAssets(const std::filesystem::path& folder)
{
    constexpr int kSide = 16;
    constexpr uint8_t kRoom[6][3] = {{220, 60, 60},  {60, 200, 80},  {70, 90, 230},
                                     {230, 210, 60}, {60, 210, 220}, {210, 70, 210}};
    for (int face = 0; face < 6; ++face)
    {
        std::vector<uint8_t> sky(kSide * kSide * 3), room(kSide * kSide * 3);
        for (int row = 0; row < kSide; ++row)
            for (int column = 0; column < kSide; ++column)
            {
                const std::array<double, 3> d = CubeTexelDirection(face, column, row, kSide);
                const double up = 0.5 * (d[1] + 1.0);
                const double colour[3] = {0.15 + 0.55 * up + 0.15 * d[0], 0.2 + 0.6 * up + 0.05 * d[0],
                                          0.3 + 0.6 * up - 0.1 * d[0]};
                for (int c = 0; c < 3; ++c)
                {
                    sky[(row * kSide + column) * 3 + c] = uint8_t(std::lround(255.0 * colour[c]));
                    room[(row * kSide + column) * 3 + c] = kRoom[face][c];
                }
            }
        const std::string name = std::to_string(face) + ".png";
        if (stbi_write_png((folder / ("sky-" + name)).c_str(), kSide, kSide, 3, sky.data(), kSide * 3) == 0 ||
            stbi_write_png((folder / ("room-" + name)).c_str(), kSide, kSide, 3, room.data(), kSide * 3) == 0)
            return false;
    }
    return true;
}

// A mono 44100 Hz WAV of 32-bit float samples: a sine of amplitude 0.5 at hertz for seconds.
bool WriteSine(const std::filesystem::path& path, double hertz, double seconds)
{
    constexpr uint32_t kRate = 44100;
    std::vector<float> samples(size_t(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(0.5 * std::sin(2 * M_PI * hertz * double(i) / kRate));
    const auto dataBytes = uint32_t(samples.size() * sizeof(float));
    std::vector<uint8_t> bytes;
    auto text = [&](const char* four) { bytes.insert(bytes.end(), four, four + 4); };
    auto number = [&](uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            bytes.push_back(uint8_t(value >> (8 * i)));
    };
    text("RIFF");
    number(36 + dataBytes, 4);
    text("WAVE");
    text("fmt ");
    number(16, 4);
    number(3, 2); // IEEE float
    number(1, 2);
    number(kRate, 4);
    number(kRate * 4, 4);
    number(4, 2);
    number(32, 2);
    text("data");
    number(dataBytes, 4);
    const auto* data = reinterpret_cast<const uint8_t*>(samples.data());
    bytes.insert(bytes.end(), data, data + dataBytes);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

// The character session's plane, the unit square about the origin in the x-z plane (the character lies
// on its mesh's x-z plane), and its touch effect: a white ring 64 pixels across, 6 thick, with a soft edge.
bool WriteCharacterSessionAssets(const std::filesystem::path& folder)
{
    Shape plane;
    plane.AddQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.0f);
    for (size_t i = 0; i < plane.positions.size(); i += 3)
        std::swap(plane.positions[i + 1], plane.positions[i + 2]);
    if (!WriteModel(folder / "plane-xz.gltf", "PlaneXZ", {plane}))
        return false;
    constexpr int kSize = 64;
    std::vector<uint8_t> pixels;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const double r = std::hypot(x + 0.5 - kSize / 2.0, y + 0.5 - kSize / 2.0);
            const double alpha = std::clamp(3.5 - std::fabs(r - 28.0), 0.0, 1.0);
            pixels.insert(pixels.end(), {255, 255, 255, uint8_t(std::lround(alpha * 255))});
        }
    return stbi_write_png((folder / "ring.png").c_str(), kSize, kSize, 4, pixels.data(), kSize * 4) != 0;
}

// The CharacterModel sample's textures (Samples/CharacterModel/Sample/character.toml numbers them): one
// flat colour each, 16 x 16 pixels, opaque but for the glow's half alpha; and the plane its viewer draws
// the character on, a unit square about the origin facing the camera at -z.
bool WriteCharacterModelAssets(const std::filesystem::path& folder)
{
    Shape plane;
    plane.AddQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.0f);
    if (!WriteModel(folder / "plane.gltf", "Plane", {plane}))
        return false;
    struct Flat
    {
        const char* name;
        uint8_t rgba[4];
    };
    const Flat textures[] = {{"skin.png", {240, 200, 170, 255}},
                             {"hair.png", {90, 60, 40, 255}},
                             {"white.png", {250, 250, 250, 255}},
                             {"dark.png", {30, 30, 60, 255}},
                             {"glow.png", {255, 230, 120, 128}}};
    constexpr int kSize = 16;
    for (const Flat& texture : textures)
    {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < kSize * kSize; ++i)
            pixels.insert(pixels.end(), texture.rgba, texture.rgba + 4);
        if (stbi_write_png((folder / texture.name).c_str(), kSize, kSize, 4, pixels.data(), kSize * 4) == 0)
            return false;
    }
    return WriteSine(folder / "tone-a.wav", 440, 0.5) && WriteSine(folder / "tone-b.wav", 660, 0.3) &&
           WriteSine(folder / "tone-c.wav", 550, 0.4) && WriteSine(folder / "tone-d.wav", 330, 0.6) &&
           WriteSine(folder / "tone-e.wav", 495, 0.5) && WriteCharacterSessionAssets(folder);
}

// The skinned level's arm: a strip one unit wide along x from 0 to 8 in
// columns a unit apart, weighted to the shoulder up to x 3 and to the elbow
// from x 5, blended between; the joints Armature/Shoulder at the origin and
// its child Elbow at x 4, their inverse bind matrices the identity and a move
// by -4 along x.
bool WriteSkinnedAssets(const std::filesystem::path& folder)
{
    Shape arm;
    std::vector<uint8_t> joints;
    std::vector<float> weights;
    for (int column = 0; column <= 8; ++column)
        for (float y : {-0.5f, 0.5f})
        {
            arm.positions.insert(arm.positions.end(), {float(column), y, 0.0f});
            arm.uvs.insert(arm.uvs.end(), {float(column) / 8, y + 0.5f});
            arm.normals.insert(arm.normals.end(), {0.0f, 0.0f, 1.0f});
            const float elbow = std::clamp((float(column) - 3.0f) / 2.0f, 0.0f, 1.0f);
            joints.insert(joints.end(), {0, 1, 0, 0});
            weights.insert(weights.end(), {1.0f - elbow, elbow, 0.0f, 0.0f});
        }
    for (uint16_t column = 0; column < 8; ++column)
    {
        const auto first = uint16_t(column * 2);
        for (uint16_t index : {0, 2, 1, 1, 2, 3})
            arm.indices.push_back(uint16_t(first + index));
    }
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "orvel-scene-assets";
    model.buffers.emplace_back();
    model.meshes.emplace_back();
    model.meshes[0].name = "Arm";
    AddPrimitive(model, arm);
    tinygltf::Primitive& primitive = model.meshes[0].primitives[0];
    primitive.attributes["JOINTS_0"] =
        AddAccessor(model, joints, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, 4);
    primitive.attributes["WEIGHTS_0"] =
        AddAccessor(model, weights, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_FLOAT, 4);
    const std::vector<float> inverseBinds = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0,  0, 0, 1,
                                             1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -4, 0, 0, 1};
    tinygltf::Skin skin;
    skin.joints = {2, 3};
    skin.skeleton = 1;
    skin.inverseBindMatrices =
        AddAccessor(model, inverseBinds, TINYGLTF_TYPE_MAT4, TINYGLTF_COMPONENT_TYPE_FLOAT, 16);
    model.skins.push_back(skin);
    model.nodes.resize(4);
    model.nodes[0].mesh = 0;
    model.nodes[0].skin = 0;
    model.nodes[1].name = "Armature";
    model.nodes[1].children = {2};
    model.nodes[2].name = "Shoulder";
    model.nodes[2].children = {3};
    model.nodes[3].name = "Elbow";
    model.nodes[3].translation = {4, 0, 0};
    model.scenes.push_back({});
    model.scenes[0].nodes = {0, 1};
    model.defaultScene = 0;
    tinygltf::TinyGLTF writer;
    return writer.WriteGltfSceneToFile(&model, (folder / "arm.gltf").string(), true, true, true, false);
}

// The humanoid rigs: 24 bones under a root node "Armature", in the engine's
// axes (y up, facing +z, the left side at -x; the file holds z negated).
// tall.gltf is 1.8 high in a T-pose with identity rest rotations; short.gltf
// is 1.2 high in an A-pose (arms 45 degrees down) with seeded random rest
// rotations (other bone rolls), its nodes named otherwise.
struct RigBone
{
    const char* tallName;
    const char* shortName;
    int parent; // into the bone list, -1 for the root node
};
constexpr RigBone kRigBones[24] = {
    {"hips", "Pelvis", -1},       {"thigh_l", "L.Thigh", 0},      {"shin_l", "L.Calf", 1},
    {"foot_l", "L.Foot", 2},      {"toe_l", "L.Toe", 3},          {"thigh_r", "R.Thigh", 0},
    {"shin_r", "R.Calf", 5},      {"foot_r", "R.Foot", 6},        {"toe_r", "R.Toe", 7},
    {"spine", "Waist", 0},        {"chest", "Torso", 9},          {"neck", "Nape", 10},
    {"head", "Skull", 11},        {"eye_l", "L.Eye", 12},         {"eye_r", "R.Eye", 12},
    {"jaw", "Chin", 12},          {"clavicle_l", "L.Collar", 10}, {"upperarm_l", "L.Arm", 16},
    {"forearm_l", "L.Elbow", 17}, {"hand_l", "L.Wrist", 18},      {"clavicle_r", "R.Collar", 10},
    {"upperarm_r", "R.Arm", 20},  {"forearm_r", "R.Elbow", 21},   {"hand_r", "R.Wrist", 22},
};

using Vec = std::array<double, 3>;
using Quat = std::array<double, 4>; // x, y, z, w

Quat Multiply(const Quat& a, const Quat& b)
{
    return {a[3] * b[0] + a[0] * b[3] + a[1] * b[2] - a[2] * b[1],
            a[3] * b[1] - a[0] * b[2] + a[1] * b[3] + a[2] * b[0],
            a[3] * b[2] + a[0] * b[1] - a[1] * b[0] + a[2] * b[3],
            a[3] * b[3] - a[0] * b[0] - a[1] * b[1] - a[2] * b[2]};
}
Quat Conjugate(const Quat& q)
{
    return {-q[0], -q[1], -q[2], q[3]};
}
Vec Rotate(const Quat& q, const Vec& v)
{
    const Quat r = Multiply(Multiply(q, {v[0], v[1], v[2], 0.0}), Conjugate(q));
    return {r[0], r[1], r[2]};
}

bool WriteRig(const std::filesystem::path& path, bool tall)
{
    const double height = tall ? 1.8 : 1.2, drop = tall ? 0.0 : 0.7853981633974483;
    std::vector<Vec> positions(24);
    auto at = [&](int bone, double x, double y, double z) { positions[size_t(bone)] = {x, y, z}; };
    at(0, 0, 1.0, 0);
    for (int side = 0; side < 2; ++side)
    {
        const double x = side == 0 ? -0.1 : 0.1;
        const int first = 1 + side * 4;
        at(first, x, 0.95, 0);
        at(first + 1, x, 0.52, 0.01);
        at(first + 2, x, 0.08, 0);
        at(first + 3, x, 0.0, 0.13);
    }
    at(9, 0, 1.1, 0);
    at(10, 0, 1.3, 0.01);
    at(11, 0, 1.5, 0);
    at(12, 0, 1.6, 0.01);
    at(13, -0.03, 1.68, 0.08);
    at(14, 0.03, 1.68, 0.08);
    at(15, 0, 1.58, 0.05);
    for (int side = 0; side < 2; ++side)
    {
        const double sign = side == 0 ? -1.0 : 1.0;
        const int first = 16 + side * 4;
        const Vec top = {sign * 0.18, 1.45, 0};
        const Vec dir = {sign * std::cos(drop), -std::sin(drop), 0};
        at(first, sign * 0.05, 1.45, 0);
        positions[size_t(first + 1)] = top;
        for (int k = 0; k < 2; ++k)
        {
            const double reach = k == 0 ? 0.28 : 0.54;
            positions[size_t(first + 2 + k)] = {top[0] + dir[0] * reach, top[1] + dir[1] * reach, 0};
        }
    }
    std::mt19937 random(7);
    std::normal_distribution<double> normal;
    std::vector<Quat> rotations(24, Quat{0, 0, 0, 1});
    for (Quat& q : rotations)
        if (!tall)
        {
            q = {normal(random), normal(random), normal(random), normal(random)};
            const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
            for (double& c : q)
                c /= length;
        }
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "orvel-scene-assets";
    model.buffers.emplace_back();
    model.nodes.resize(25);
    model.nodes[0].name = "Armature";
    std::vector<float> inverseBinds;
    tinygltf::Skin skin;
    skin.skeleton = 0;
    for (int bone = 0; bone < 24; ++bone)
    {
        const RigBone& b = kRigBones[bone];
        Vec p = positions[size_t(bone)];
        for (double& c : p)
            c *= height;
        Vec parentP = {0, 0, 0};
        Quat parentQ = {0, 0, 0, 1};
        if (b.parent >= 0)
        {
            parentP = positions[size_t(b.parent)];
            for (double& c : parentP)
                c *= height;
            parentQ = rotations[size_t(b.parent)];
        }
        const Vec t = Rotate(Conjugate(parentQ), {p[0] - parentP[0], p[1] - parentP[1], p[2] - parentP[2]});
        const Quat q = Multiply(Conjugate(parentQ), rotations[size_t(bone)]);
        tinygltf::Node& node = model.nodes[size_t(bone + 1)];
        node.name = tall ? b.tallName : b.shortName;
        // The file's axes: z negated, a rotation's x and y turned the other way.
        node.translation = {t[0], t[1], -t[2]};
        node.rotation = {-q[0], -q[1], q[2], q[3]};
        model.nodes[size_t(b.parent + 1)].children.push_back(bone + 1);
        skin.joints.push_back(bone + 1);
        // The inverse of the joint's placement in the file's axes, by columns.
        const Quat g = rotations[size_t(bone)];
        const Quat fileQ = {-g[0], -g[1], g[2], g[3]};
        const Vec fileP = {p[0], p[1], -p[2]};
        const Quat inverse = Conjugate(fileQ);
        const Vec moved = Rotate(inverse, fileP);
        for (int column = 0; column < 3; ++column)
        {
            Vec axis = {0, 0, 0};
            axis[size_t(column)] = 1;
            const Vec c = Rotate(inverse, axis);
            inverseBinds.insert(inverseBinds.end(), {float(c[0]), float(c[1]), float(c[2]), 0.0f});
        }
        inverseBinds.insert(inverseBinds.end(), {float(-moved[0]), float(-moved[1]), float(-moved[2]), 1.0f});
    }
    skin.inverseBindMatrices =
        AddAccessor(model, inverseBinds, TINYGLTF_TYPE_MAT4, TINYGLTF_COMPONENT_TYPE_FLOAT, 16);
    skin.name = tall ? "Tall" : "Short";
    model.skins.push_back(skin);
    model.scenes.push_back({});
    model.scenes[0].nodes = {0};
    model.defaultScene = 0;
    tinygltf::TinyGLTF writer;
    return writer.WriteGltfSceneToFile(&model, path.string(), true, true, true, false);
}

bool WriteHumanoidAssets(const std::filesystem::path& folder)
{
    return WriteRig(folder / "tall.gltf", true) && WriteRig(folder / "short.gltf", false);
}

// The Character sample's figure, facing the camera at -z with y up: seven
// joints under "Figure/Armature", their rest rotations the identity, so each inverse
// bind matrix is a move by minus the joint's place. Each bone carries one
// quad weighted wholly to it (the head's above its joint, the hand's beyond
// it), so a bone's pixels move exactly with it.
struct CharacterBone
{
    const char* name;
    int parent;      // into kCharacterBones, -1 for the armature
    float offset[3]; // rest place relative to the parent
    float quad[4];   // x0, y0, x1, y1 of its quad, relative to the joint
};
constexpr CharacterBone kCharacterBones[7] = {
    {"Hips", -1, {0.0f, 1.0f, 0.0f}, {-0.15f, -0.1f, 0.15f, 0.1f}},
    {"Spine", 0, {0.0f, 0.3f, 0.0f}, {-0.12f, -0.2f, 0.12f, 0.45f}},
    {"Head", 1, {0.0f, 0.5f, 0.0f}, {-0.12f, 0.0f, 0.12f, 0.25f}},
    {"LeftUpperArm", 1, {-0.25f, 0.4f, 0.0f}, {-0.35f, -0.05f, 0.0f, 0.05f}},
    {"RightUpperArm", 1, {0.25f, 0.4f, 0.0f}, {0.0f, -0.05f, 0.35f, 0.05f}},
    {"RightForearm", 4, {0.35f, 0.0f, 0.0f}, {0.0f, -0.05f, 0.3f, 0.05f}},
    {"RightHand", 5, {0.3f, 0.0f, 0.0f}, {0.0f, -0.08f, 0.16f, 0.08f}},
};

bool WriteCharacterAssets(const std::filesystem::path& folder)
{
    Shape body;
    std::vector<uint8_t> joints;
    std::vector<float> weights;
    std::vector<float> inverseBinds;
    float rest[7][3] = {};
    for (uint8_t bone = 0; bone < 7; ++bone)
    {
        const CharacterBone& b = kCharacterBones[bone];
        for (int c = 0; c < 3; ++c)
            rest[bone][c] = b.offset[c] + (b.parent >= 0 ? rest[b.parent][c] : 0.0f);
        body.AddQuad(rest[bone][0] + b.quad[0], rest[bone][1] + b.quad[1], rest[bone][0] + b.quad[2],
                     rest[bone][1] + b.quad[3], 0.0f);
        for (int corner = 0; corner < 4; ++corner)
        {
            body.normals.insert(body.normals.end(), {0.0f, 0.0f, 1.0f});
            joints.insert(joints.end(), {bone, 0, 0, 0});
            weights.insert(weights.end(), {1.0f, 0.0f, 0.0f, 0.0f});
        }
        inverseBinds.insert(inverseBinds.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -rest[bone][0],
                                                 -rest[bone][1], -rest[bone][2], 1});
    }
    tinygltf::Model model;
    model.asset.version = "2.0";
    model.asset.generator = "orvel-scene-assets";
    model.buffers.emplace_back();
    model.meshes.emplace_back();
    model.meshes[0].name = "Character";
    AddPrimitive(model, body);
    tinygltf::Primitive& primitive = model.meshes[0].primitives[0];
    primitive.attributes["JOINTS_0"] =
        AddAccessor(model, joints, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, 4);
    primitive.attributes["WEIGHTS_0"] =
        AddAccessor(model, weights, TINYGLTF_TYPE_VEC4, TINYGLTF_COMPONENT_TYPE_FLOAT, 4);
    // Node 0 the mesh, 1 the armature, 2 + k bone k, 9 the figure above the armature: the avatar's root,
    // so the skeleton's paths ("Armature", "Armature/Hips", ...) are the joints' paths from the skin's
    // skeleton node, the armature, which stays at the figure's origin.
    tinygltf::Skin skin;
    skin.name = "Character";
    skin.skeleton = 1;
    skin.inverseBindMatrices =
        AddAccessor(model, inverseBinds, TINYGLTF_TYPE_MAT4, TINYGLTF_COMPONENT_TYPE_FLOAT, 16);
    model.nodes.resize(10);
    model.nodes[0].mesh = 0;
    model.nodes[0].skin = 0;
    model.nodes[1].name = "Armature";
    model.nodes[9].name = "Figure";
    model.nodes[9].children = {1};
    for (int bone = 0; bone < 7; ++bone)
    {
        const CharacterBone& b = kCharacterBones[bone];
        tinygltf::Node& node = model.nodes[size_t(bone + 2)];
        node.name = b.name;
        // The file's axes hold z negated.
        node.translation = {b.offset[0], b.offset[1], -b.offset[2]};
        model.nodes[size_t(b.parent + 2)].children.push_back(bone + 2);
        skin.joints.push_back(bone + 2);
    }
    model.skins.push_back(skin);
    model.scenes.push_back({});
    model.scenes[0].nodes = {0, 9};
    model.defaultScene = 0;
    tinygltf::TinyGLTF writer;
    return writer.WriteGltfSceneToFile(&model, (folder / "character.gltf").string(), true, true, true, false);
}

constexpr const char* kUsage =
    "usage: orvel-scene-assets [--lit | --shadows | --probes | --skinned | --humanoid | "
    "--character | --character-model | --realtime-gi] FOLDER\n";
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::printf(
            "%swrites the Scene sample's meshes and images into FOLDER (with --lit, the lit "
            "samples' quad and texture; with --shadows, that quad and the Shadows sample's cube and sphere; "
            "with --probes, that quad "
            "and cube and the Probes sample's cube maps; "
            "with --skinned, the skinned level's arm; with --humanoid, two "
            "humanoid rigs; with --character, the Character sample's figure; with --character-model, the "
            "CharacterModel sample's textures, voices and plane; with --realtime-gi, the RealtimeGI sample's "
            "quad and cube)\n",
            kUsage);
        return 0;
    }
    const bool lit = argc == 3 && std::strcmp(argv[1], "--lit") == 0;
    const bool skinned = argc == 3 && std::strcmp(argv[1], "--skinned") == 0;
    const bool humanoid = argc == 3 && std::strcmp(argv[1], "--humanoid") == 0;
    const bool character = argc == 3 && std::strcmp(argv[1], "--character") == 0;
    const bool characterModel = argc == 3 && std::strcmp(argv[1], "--character-model") == 0;
    const bool shadows = argc == 3 && std::strcmp(argv[1], "--shadows") == 0;
    const bool probes = argc == 3 && std::strcmp(argv[1], "--probes") == 0;
    const bool realtimeGI = argc == 3 && std::strcmp(argv[1], "--realtime-gi") == 0;
    if (argc != 2 && !lit && !skinned && !humanoid && !character && !characterModel && !shadows && !probes &&
        !realtimeGI)
    {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    const std::filesystem::path folder = argv[argc - 1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (humanoid)
    {
        if (!WriteHumanoidAssets(folder))
        {
            std::fprintf(stderr, "%s: cannot write the humanoid rigs\n", folder.c_str());
            return 1;
        }
        return 0;
    }
    if (characterModel)
    {
        if (!WriteCharacterModelAssets(folder))
        {
            std::fprintf(stderr, "%s: cannot write the CharacterModel sample's textures and voices\n",
                         folder.c_str());
            return 1;
        }
        return 0;
    }
    if (character)
    {
        if (!WriteCharacterAssets(folder))
        {
            std::fprintf(stderr, "%s: cannot write the Character sample's figure\n", folder.c_str());
            return 1;
        }
        return 0;
    }
    if (skinned)
    {
        if (!WriteSkinnedAssets(folder))
        {
            std::fprintf(stderr, "%s: cannot write the skinned level's arm\n", folder.c_str());
            return 1;
        }
        return 0;
    }
    if (shadows)
    {
        if (!WriteLitAssets(folder) || !WriteShadowsAssets(folder))
        {
            std::fprintf(stderr, "%s: cannot write the Shadows sample's meshes\n", folder.c_str());
            return 1;
        }
        return 0;
    }
    if (realtimeGI)
    {
        if (!WriteShadowsAssets(folder) || !WriteRealtimeGIAssets(folder))
        {
            std::fprintf(stderr, "%s: cannot write the RealtimeGI sample's meshes\n", folder.c_str());
            return 1;
        }
        return 0;
    }
    if (probes)
    {
        if (!WriteLitAssets(folder) || !WriteShadowsAssets(folder) || !WriteProbesAssets(folder))
        {
            std::fprintf(stderr, "%s: cannot write the Probes sample's meshes and cube maps\n",
                         folder.c_str());
            return 1;
        }
        return 0;
    }
    if (lit)
    {
        if (!WriteLitAssets(folder))
        {
            std::fprintf(stderr, "%s: cannot write the lit samples' quad and texture\n", folder.c_str());
            return 1;
        }
        return 0;
    }
    Shape quad, tile, left, right;
    quad.AddQuad(-0.5f, -0.5f, 0.5f, 0.5f, 0.0f);
    tile.AddQuad(-0.25f, -0.25f, 0.25f, 0.25f, 0.0f);
    left.AddQuad(-1.0f, -0.5f, -0.1f, 0.5f, 0.0f);
    right.AddQuad(0.1f, -0.5f, 1.0f, 0.5f, 0.0f);
    const bool written = WriteModel(folder / "cube.gltf", "Cube", {Cube()}) &&
                         WriteModel(folder / "quad.gltf", "Quad", {quad}) &&
                         WriteModel(folder / "tile.gltf", "Tile", {tile}) &&
                         WriteModel(folder / "panels.glb", "Panels", {left, right}) && WriteImages(folder);
    if (!written)
    {
        std::fprintf(stderr, "%s: cannot write the sample's assets\n", folder.c_str());
        return 1;
    }
    return 0;
}
