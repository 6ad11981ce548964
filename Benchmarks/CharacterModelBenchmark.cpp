// Loading a character model file of 2,000 textured meshes through the
// character library (the tagged stream read into its record objects, the
// validator, the state's initialisation) against a plain loop that decodes
// the same counts and big-endian numbers into std::vectors, in the same run.
// Then the per-frame update of models of 1, 8 and 64 parts, each an affine
// deformer holding a 4 x 4 grid holding a 64-point mesh, against a plain loop
// over std::vector<float> doing the same blend, placement and warp: with two
// parameters changing every frame, and with nothing changed (every key grid
// skipped) against the loop's transform-only pass. Then a steady frame's draw
// of every drawable through the engine drawing against the mesh setters alone.
// Then the physics of ten hairs (two sources, two targets each) over a model
// of 40 parameters, a frame at a time, against a plain loop doing the same
// pendulum steps on floats.
// The JSON reader on a model setting of the sample's shape, against
// nlohmann's parse of the same bytes.
// The CharacterModel sample's frame (update, masks, draw) drawn queued on the recording device, against the
// same character written without clip lists.
#include "Benchmarks/Support/BenchmarkCharacterDrawing.h"
#include "Benchmarks/Support/BenchmarkSampleCharacter.h"
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Scripts/CharacterModel/Character/CharacterModel.h"
#include "Scripts/CharacterModel/Character/CharacterModelComponent.h"
#include "Scripts/CharacterModel/CharacterModelAssembly.h"
#include "Scripts/CharacterModel/CharacterTexts.h"
#include "Scripts/CharacterModel/Drawing/DrawableMesh.h"
#include "Scripts/CharacterModel/Drawing/EnginePuppetModel.h"
#include "Scripts/CharacterModel/Drawing/QueuedDrawContext.h"
#include "Scripts/CharacterModel/Framework/ModelMatrix.h"
#include "Scripts/CharacterModel/Framework/ModelPhysics.h"
#include "Scripts/CharacterModel/Runtime/JsonParser.h"
#include "Scripts/CharacterModel/Runtime/KeyframeMotion.h"
#include "Scripts/CharacterModel/Runtime/ModelClock.h"
#include "Scripts/CharacterModel/Runtime/MotionQueue.h"
#include "Scripts/CharacterModel/Runtime/PuppetModel.h"
#include "Scripts/CharacterModel/Runtime/PuppetState.h"
#include "Scripts/EngineAPI/Core/Object.h"
#include "Tools/CharacterModelWriter/MeshLattice.h"
#include "Tools/CharacterModelWriter/ModelDescription.h"
#include "Tools/CharacterModelWriter/RecordEncoder.h"

#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Scripts/EngineAPI/Rendering/Mesh.h"
#include "Scripts/EngineAPI/Rendering/Renderer.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <stb/stb_image_write.h>
#include <toml++/toml.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace
{
namespace W = PuppetWriter;
using calvex::Ref;

// The generator, the plain decoder and the steady draw check all rely on this count, so changing
// it here keeps them in step.
constexpr int kDrawables = 2000;
constexpr int kLattice = 4; // points per side of each mesh

// 2,000 meshes of 16 points and 18 triangles, each keyed on one parameter's two keys, under one affine
// deformer.
W::PuppetData Generated()
{
    W::PuppetData data;
    data.parameters = {{"angle", -1, 1, 0}};
    const W::KeyGrid keys{{{"angle", 2, {-1, 1}}}};
    W::Deformer body;
    body.id = "body";
    body.target = Puppet::kRootDeformerName;
    body.keys = keys;
    body.frames = {W::AffineFrame{}, W::AffineFrame{}};
    body.opacities = {1, 1};
    W::PuppetPart part;
    part.id = "base";
    part.deformers = {body};
    // Each mesh gets the same shape but its own id and its own orders and opacities at the two
    // keys. At the second key the opacity is halved, so moving the parameter really changes the
    // values to blend.
    for (int d = 0; d < kDrawables; ++d)
    {
        W::MeshDrawable mesh;
        mesh.id = "mesh" + std::to_string(d);
        mesh.target = "body";
        mesh.keys = keys;
        mesh.baseOrder = 500;
        mesh.orders = {500 + d % 100, 500 + d % 50};
        mesh.opacities = {1, 0.5f};
        mesh.pointCount = kLattice * kLattice;
        // Each of the 3 x 3 cells gives two triangles, 18 in all. Cell 0 has its corners at 0, 1,
        // 4 and 5 and adds (0, 1, 4) and (1, 5, 4).
        for (int y = 0; y + 1 < kLattice; ++y)
            for (int x = 0; x + 1 < kLattice; ++x)
            {
                const int p = y * kLattice + x;
                mesh.indices.insert(mesh.indices.end(),
                                    {p, p + 1, p + kLattice, p + 1, p + kLattice + 1, p + kLattice});
            }
        mesh.triangleCount = static_cast<int32_t>(mesh.indices.size() / 3);
        // The second key has every point one unit further along x. Coordinates are stored as x, y
        // pairs, so 16 points make 32 floats.
        for (int k = 0; k < 2; ++k)
        {
            std::vector<float> points;
            for (int i = 0; i < mesh.pointCount; ++i)
                points.insert(points.end(), {float(i % kLattice) + k, float(i / kLattice) * 1.5f});
            mesh.points.push_back(points);
        }
        for (int i = 0; i < mesh.pointCount; ++i)
            mesh.uvs.insert(mesh.uvs.end(), {float(i % kLattice) / 3, float(i / kLattice) / 3});
        part.drawables.push_back(mesh);
    }
    data.parts = {part};
    return data;
}

// What the plain loop decodes per mesh: the same arrays, in a flat layout.
struct PlainMesh
{
    std::vector<int32_t> orders;
    std::vector<float> opacities;
    std::vector<int32_t> indices;
    std::vector<std::vector<float>> points;
    std::vector<float> uvs;
};

// The same meshes in two encodings: the full model file for the library, and only the mesh arrays
// for the plain decoder.
struct Files
{
    Ref<calvex::Array<uint8_t>> model;
    std::vector<uint8_t> plain;
};

// Builds everything on the first call and returns the kept result afterwards. It also starts
// scripting with the character library, which is why benchmarks that need neither file still call
// it before they create a managed object.
Files& GetFiles()
{
    static Files files;
    if (!files.model.IsNull())
        return files;
    // Static because its address is handed to the scripting start, so it must outlive this call.
    static const calvex::AssemblyEntry kLibrary = Puppet::GetCharacterModelAssemblyEntry();
    StartScriptingForBenchmarks(&kLibrary);
    const W::PuppetData data = Generated();
    const std::vector<uint8_t> bytes = W::EncodeModel(data);
    files.model = calvex::Array<uint8_t>::New(static_cast<int64_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), files.model->Elements());
    // The order of the writes is the format: orders, opacities, indices, the number of point
    // arrays, those arrays, then the texture coordinates. DecodePlainLoop reads in exactly this
    // order and nothing in the bytes would reveal a mismatch.
    W::ModelEncoder plain;
    for (const W::MeshDrawable& mesh : data.parts[0].drawables)
    {
        plain.IntArray(mesh.orders);
        plain.FloatArray(mesh.opacities);
        plain.IntArray(mesh.indices);
        plain.Number(static_cast<uint32_t>(mesh.points.size()));
        for (const std::vector<float>& points : mesh.points)
            plain.FloatArray(points);
        plain.FloatArray(mesh.uvs);
    }
    files.plain = plain.TakeBytes();
    return files;
}

void LoadThroughTheLibrary(benchmark::State& state)
{
    const Files& files = GetFiles();
    for (auto _ : state)
    {
        {
            // The model lives in an inner scope so that its reference is gone before the safe
            // point below, where the timer is paused. Held any longer, it could not be freed
            // there.
            Ref<Puppet::PuppetModel> model = calvex::New<Puppet::PuppetModel>();
            try
            {
                calvex::InvocationScope invocation;
                Puppet::PuppetModel::Load(model, Puppet::ByteReader::New(files.model));
            }
            catch (const calvex::ManagedThrow&)
            {
                // The break is needed because an error only marks the run; the loop has to be left
                // by hand.
                state.SkipWithError("the generated file did not load");
                break;
            }
            benchmark::DoNotOptimize(model->data.Get());
        }
        // Freeing the last model (the collector's pass over the model and its state) is not the load.
        state.PauseTiming();
        calvex::ScriptingFrameSafePoint();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDrawables);
    state.SetBytesProcessed(state.iterations() * files.model->GetLength());
}

// Walks the plain bytes with one moving pointer and no end check. It is meant only for the buffer
// GetFiles wrote, read in the order it was written.
class PlainDecoder
{
public:
    explicit PlainDecoder(const std::vector<uint8_t>& bytes) : m_At(bytes.data()) {}

    // Reads seven bits per byte, highest group first; a set top bit means another byte follows, up
    // to four. The bytes 0x82 0x2C give 2 x 128 + 44 = 300, and a value below 128 takes one byte.
    uint32_t Number()
    {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
        {
            const uint8_t byte = *m_At++;
            value = value << 7 | (byte & 0x7F);
            if (byte < 0x80)
                break;
        }
        return value;
    }
    // A count followed by that many big-endian words of four bytes. Assembling the bits by shifts
    // works on any host byte order, and bit_cast requires T to be four bytes wide: 3F 80 00 00
    // becomes 1.0f. A count of zero gives an empty vector.
    template <class T> std::vector<T> Array()
    {
        std::vector<T> values(Number());
        for (T& value : values)
        {
            uint32_t bits = 0;
            for (int i = 0; i < 4; ++i)
                bits = bits << 8 | *m_At++;
            value = std::bit_cast<T>(bits);
        }
        return values;
    }

private:
    const uint8_t* m_At;
};

void DecodePlainLoop(benchmark::State& state)
{
    const Files& files = GetFiles();
    for (auto _ : state)
    {
        // The vectors are allocated anew in each iteration, since the library's load also creates
        // its objects each time.
        std::vector<PlainMesh> meshes(kDrawables);
        PlainDecoder in(files.plain);
        for (PlainMesh& mesh : meshes)
        {
            mesh.orders = in.Array<int32_t>();
            mesh.opacities = in.Array<float>();
            mesh.indices = in.Array<int32_t>();
            mesh.points.resize(in.Number());
            for (std::vector<float>& points : mesh.points)
                points = in.Array<float>();
            mesh.uvs = in.Array<float>();
        }
        benchmark::DoNotOptimize(meshes.data());
    }
    state.SetItemsProcessed(state.iterations() * kDrawables);
}

// The update models: per part an affine on the canvas keyed on "sway" (two keys), a 4 x 4 grid under it
// keyed on "breath" (two keys) and a mesh of 8 x 8 points inside the grid's unit square keyed on "sway".
constexpr int32_t kGridCells = 4;
// Points per side; the lattice helpers take cells per side, so they are passed one less.
// kGridCells already counts cells, and its grid has 5 points per side.
constexpr int32_t kMeshSide = 8;

struct UpdatePart
{
    W::AffineFrame frames[2];
    std::vector<float> grids[2];
    std::vector<float> meshes[2];
};

// The single source of the keyed values for both sides: UpdateModel encodes them into the file and
// UpdatePlainLoop blends them directly. A change here reaches both, so the two keep doing the same
// arithmetic.
UpdatePart UpdatePartValues(int p)
{
    UpdatePart part;
    part.frames[0].originX = part.frames[1].originX = 100.0f + float(p);
    part.frames[0].originY = part.frames[1].originY = 200;
    part.frames[0].angle = -5;
    part.frames[1].angle = 5;
    part.frames[1].scaleX = 1.1f;
    part.grids[0] = W::LatticePoints({-50, -50, 100, 100}, kGridCells, kGridCells);
    part.grids[1] = part.grids[0];
    // Steps over pairs and touches x only, so the second key widens the grid by 5 percent: an x of
    // -50 becomes -52.5.
    for (size_t i = 0; i < part.grids[1].size(); i += 2)
        part.grids[1][i] *= 1.05f;
    part.meshes[0] = W::LatticePoints({0.05f, 0.05f, 0.9f, 0.9f}, kMeshSide - 1, kMeshSide - 1);
    part.meshes[1] = part.meshes[0];
    // Starts at 1 to touch y only. The largest y becomes at most 0.97, still below 1, which
    // WarpMesh needs to find a cell inside the grid.
    for (size_t i = 1; i < part.meshes[1].size(); i += 2)
        part.meshes[1][i] += 0.02f;
    return part;
}

// Builds a chain per part: the mesh targets the grid, the grid targets the affine, and the affine
// targets the root. A change of "sway" therefore moves the affine and, through it, all that hangs
// below, while "breath" keys the grid alone.
W::PuppetData UpdateModel(int parts)
{
    W::PuppetData data;
    data.parameters = {{"sway", -1, 1, 0}, {"breath", 0, 1, 0}};
    const W::KeyGrid sway{{{"sway", 2, {-1, 1}}}};
    const W::KeyGrid breath{{{"breath", 2, {0, 1}}}};
    // All parts share this lattice's triangles and texture coordinates. The positions come from
    // UpdatePartValues, which uses the same cell counts, so points and indices fit together.
    const W::LatticeMesh lattice =
        W::BuildLattice({kMeshSide - 1, kMeshSide - 1, {0.05f, 0.05f, 0.9f, 0.9f}, {0, 0, 1, 1}});
    for (int p = 0; p < parts; ++p)
    {
        const UpdatePart values = UpdatePartValues(p);
        const std::string name = std::to_string(p);
        W::Deformer affine;
        affine.id = "affine" + name;
        affine.target = Puppet::kRootDeformerName;
        affine.keys = sway;
        affine.frames = {values.frames[0], values.frames[1]};
        affine.opacities = {1, 1};
        W::Deformer grid;
        grid.kind = W::DeformerKind::Grid;
        grid.id = "grid" + name;
        grid.target = affine.id;
        grid.keys = breath;
        grid.rows = grid.columns = kGridCells;
        grid.points = {values.grids[0], values.grids[1]};
        grid.opacities = {1, 1};
        W::MeshDrawable mesh;
        mesh.id = "mesh" + name;
        mesh.target = grid.id;
        mesh.keys = sway;
        mesh.orders = {500, 500};
        mesh.opacities = {1, 1};
        mesh.pointCount = lattice.pointCount;
        mesh.triangleCount = lattice.triangleCount;
        mesh.indices = lattice.indices;
        mesh.uvs = lattice.uvs;
        mesh.points = {values.meshes[0], values.meshes[1]};
        W::PuppetPart part;
        part.id = "part" + name;
        part.deformers = {affine, grid};
        part.drawables = {mesh};
        data.parts.push_back(part);
    }
    return data;
}

Ref<Puppet::PuppetModel> LoadedUpdateModel(int parts)
{
    // One loaded model is kept per part count, as the benchmark functions are entered several
    // times while the iteration count is found. References to map values stay valid when other
    // counts are added.
    static std::map<int, Ref<Puppet::PuppetModel>> models;
    Ref<Puppet::PuppetModel>& model = models[parts];
    if (!model.IsNull())
        return model;
    // Called for its side effect: scripting has to run before the managed array and model are
    // created.
    GetFiles();
    const std::vector<uint8_t> bytes = W::EncodeModel(UpdateModel(parts));
    auto array = calvex::Array<uint8_t>::New(static_cast<int64_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->Elements());
    model = calvex::New<Puppet::PuppetModel>();
    calvex::InvocationScope invocation;
    Puppet::PuppetModel::Load(model, Puppet::ByteReader::New(array));
    return model;
}

// The two parameters of frame f, both changing every frame.
float Sway(int64_t frame)
{
    // Stays within -1 to 1 and Breath within 0 to 1, the ranges UpdateModel declares for the two
    // parameters, so no value is held at a limit.
    return std::sin(float(frame) * 0.1f);
}
float Breath(int64_t frame)
{
    return 0.5f + 0.5f * std::cos(float(frame) * 0.07f);
}

void UpdateThroughTheLibrary(benchmark::State& state, bool changing)
{
    const int parts = int(state.range(0));
    Ref<Puppet::PuppetModel> model = LoadedUpdateModel(parts);
    // Covers a model that holds no data; the state is dereferenced just below.
    if (model->data.IsNull())
    {
        state.SkipWithError("the generated model did not load");
        return;
    }
    calvex::InvocationScope invocation;
    Puppet::PuppetState& puppet = *model->state;
    // The names are resolved to indices once, outside the loop, so the timed part holds only the
    // writes by index and the update.
    const int32_t sway = puppet.GetParamIndex(Puppet::ParameterId::Get(calvex::NewString("sway")));
    const int32_t breath = puppet.GetParamIndex(Puppet::ParameterId::Get(calvex::NewString("breath")));
    int64_t frame = 0;
    puppet.Update(); // the first update after a load evaluates everything
    for (auto _ : state)
    {
        if (changing)
        {
            ++frame;
            puppet.SetParamFloat(sway, Sway(frame));
            puppet.SetParamFloat(breath, Breath(frame));
        }
        puppet.Update();
    }
    state.SetItemsProcessed(state.iterations() * parts);
}

void UpdateChangingThroughTheLibrary(benchmark::State& state)
{
    UpdateThroughTheLibrary(state, true);
}
void UpdateUnchangedThroughTheLibrary(benchmark::State& state)
{
    UpdateThroughTheLibrary(state, false);
}

// The plain loop's part: the keyed values as the file holds them and the frame's results.
struct PlainPart
{
    UpdatePart keys;
    float originX = 0, originY = 0, scale = 1, angle = 0;
    // The keyed opacities of the three records and the mesh's draw orders (two keys each), blended as the
    // library blends them.
    std::vector<float> opacityKeys[3];
    std::vector<int32_t> orderKeys;
    float opacities[3] = {1, 1, 1};
    int32_t order = 500;
    std::vector<float> grid, placedGrid, mesh, warped;
};

// Rotates and scales the grid about its own origin, then moves it to the part's origin. The angle
// is in degrees. With angle 0, scale 1 and origin (100, 200), the corner (-50, -50) lands on (50,
// 150).
void PlaceGrid(PlainPart& part)
{
    const double radians = double(part.angle) * 0.017453292;
    const float c = float(std::cos(radians)) * part.scale, s = float(std::sin(radians)) * part.scale;
    for (size_t i = 0; i < part.grid.size(); i += 2)
    {
        const float x = part.grid[i], y = part.grid[i + 1];
        part.placedGrid[i] = part.originX + (c * x - s * y);
        part.placedGrid[i + 1] = part.originY + (s * x + c * y);
    }
}

// Treats mesh coordinates as positions in the grid's unit square and finds the cell by truncation.
// It must follow PlaceGrid, whose output it reads. Coordinates have to lie from 0 up to but not
// including 1; at 1 the cell would be the fifth of four and the corners would come from outside
// it.
void WarpMesh(PlainPart& part)
{
    const float* grid = part.placedGrid.data();
    for (size_t i = 0; i < part.mesh.size(); i += 2)
    {
        const float gx = part.mesh[i] * kGridCells, gy = part.mesh[i + 1] * kGridCells;
        const int a = int(gx), b = int(gy);
        const float fx = gx - float(a), fy = gy - float(b);
        const float* p00 = grid + 2 * (a + b * (kGridCells + 1));
        const float* p10 = p00 + 2;
        const float* p01 = p00 + 2 * (kGridCells + 1);
        const float* p11 = p01 + 2;
        // Each cell is split along one diagonal and the point is blended from three corners. For
        // (0.05, 0.05) the cell is 0, 0 with fractions of 0.2, so the first triangle applies with
        // weights 0.6, 0.2 and 0.2. In the other triangle the weights also sum to 1.
        for (int k = 0; k < 2; ++k)
            part.warped[i + size_t(k)] = fx + fy >= 1
                                             ? (fx - 1 + fy) * p11[k] + (1 - fx) * p01[k] + (1 - fy) * p10[k]
                                             : (1 - fx - fy) * p00[k] + fx * p10[k] + fy * p01[k];
    }
}

// The length comes from the output, which must already be sized; both inputs need at least as many
// values.
void Lerp(const std::vector<float>& a, const std::vector<float>& b, float t, std::vector<float>& out)
{
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = a[i] + (b[i] - a[i]) * t;
}

void UpdatePlainLoop(benchmark::State& state, bool changing)
{
    const int count = int(state.range(0));
    std::vector<PlainPart> parts(static_cast<size_t>(count));
    for (int p = 0; p < count; ++p)
    {
        PlainPart& part = parts[size_t(p)];
        part.keys = UpdatePartValues(p);
        // These assignments also set the sizes: Lerp, PlaceGrid and WarpMesh write into existing
        // elements and never grow a vector.
        part.grid = part.placedGrid = part.keys.grids[0];
        part.mesh = part.warped = part.keys.meshes[0];
        part.opacityKeys[0] = part.opacityKeys[1] = part.opacityKeys[2] = {1, 1};
        part.orderKeys = {500, 500};
    }
    int64_t frame = 0;
    for (auto _ : state)
    {
        ++frame;
        // Turns both parameters into blend factors between their two keys. Sway runs from -1 to 1
        // and is mapped to 0 to 1, so 0 gives 0.5; breath already has that range.
        const float sway = (Sway(frame) + 1) / 2, breath = Breath(frame);
        for (PlainPart& part : parts)
        {
            // Without changes the blends are skipped and the placement and warp still run, on the
            // starting values: origin 0, scale 1, angle 0. The arithmetic per point is the same as
            // with changing values.
            if (changing)
            {
                const W::AffineFrame& a = part.keys.frames[0];
                const W::AffineFrame& b = part.keys.frames[1];
                part.originX = a.originX + (b.originX - a.originX) * sway;
                part.originY = a.originY + (b.originY - a.originY) * sway;
                part.scale = a.scaleX + (b.scaleX - a.scaleX) * sway;
                part.angle = a.angle + (b.angle - a.angle) * sway;
                for (int k = 0; k < 3; ++k)
                {
                    // Record 1 is the grid, keyed on breath; 0 and 2 are the affine and the mesh,
                    // keyed on sway. This matches the key grids in UpdateModel.
                    const std::vector<float>& o = part.opacityKeys[k];
                    part.opacities[k] = o[0] + (o[1] - o[0]) * (k == 1 ? breath : sway);
                }
                // Blended as a float and truncated to a whole order. Both keys are 500 here, so
                // the result stays 500, but the work is done as for differing keys.
                part.order =
                    int32_t(float(part.orderKeys[0]) + float(part.orderKeys[1] - part.orderKeys[0]) * sway);
                Lerp(part.keys.grids[0], part.keys.grids[1], breath, part.grid);
                Lerp(part.keys.meshes[0], part.keys.meshes[1], sway, part.mesh);
            }
            PlaceGrid(part);
            WarpMesh(part);
        }
        benchmark::DoNotOptimize(parts.data());
        // Makes the compiler treat the written arrays as read, so the stores of a frame can't be
        // dropped because the next frame overwrites them.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void UpdateChangingPlainLoop(benchmark::State& state)
{
    UpdatePlainLoop(state, true);
}
void UpdateTransformOnlyPlainLoop(benchmark::State& state)
{
    UpdatePlainLoop(state, false);
}
// The physics: ten hairs over 40 parameters; both sides read the same two source
// parameters and write two targets per hair.
constexpr int kHairs = 10;
// Parameters 0 and 1 are the sources, 20 to 29 take the angles and 30 to 39 the velocities. With
// ten hairs the last target is 39, so more hairs would need more parameters and other offsets.
constexpr int kPhysicsParams = 40;
constexpr int64_t kFrameMillis = 16;

// Time comes from the overridden model clock, so each iteration advances the pendulums by exactly
// 16 ms however long it takes. The former override is put back at the end, since the clock is
// shared with the other benchmarks.
void PhysicsThroughTheLibrary(benchmark::State& state)
{
    GetFiles();
    calvex::InvocationScope invocation;
    const int64_t savedClock = Puppet::ModelClock::GetOverride();
    Puppet::ModelClock::SetOverride(0);
    Ref<Puppet::PuppetModel> model = calvex::New<Puppet::PuppetModel>();
    // Asking for the names in order gives them their indices on a model that has no file behind
    // it. The loop below writes the two sources by the numbers 0 and 1 and relies on that order.
    for (int i = 0; i < kPhysicsParams; ++i)
        model->GetParamIndex(calvex::NewString("param" + std::to_string(i)));
    Ref<Puppet::ModelPhysics> physics = calvex::New<Puppet::ModelPhysics>();
    for (int h = 0; h < kHairs; ++h)
    {
        Ref<Puppet::PhysicsHair> hair = calvex::New<Puppet::PhysicsHair>();
        hair->AddSrcParam(Puppet::PhysicsSource::kX, calvex::NewString("param0"), 0.1f, 0.5f);
        hair->AddSrcParam(Puppet::PhysicsSource::kAngle, calvex::NewString("param1"), 10.0f, 0.5f);
        hair->AddTargetParam(Puppet::PhysicsTarget::kAngle,
                             calvex::NewString("param" + std::to_string(20 + h)), 1.0f, 1.0f);
        hair->AddTargetParam(Puppet::PhysicsTarget::kAngularVelocity,
                             calvex::NewString("param" + std::to_string(30 + h)), 0.01f, 0.5f);
        physics->AddHair(hair);
    }
    int64_t frame = 0;
    for (auto _ : state)
    {
        ++frame;
        Puppet::ModelClock::SetOverride(frame * kFrameMillis);
        model->SetParamFloat(0, Sway(frame));
        model->SetParamFloat(1, Breath(frame));
        physics->UpdateParam(model);
    }
    // Reads one target after the loop so that the simulated result is used.
    benchmark::DoNotOptimize(model->GetParamFloat(20));
    Puppet::ModelClock::SetOverride(savedClock);
    state.SetItemsProcessed(state.iterations() * kHairs);
}

// The last* fields hold the position and velocity of the previous step, from which the next step
// derives its velocity and acceleration.
struct PlainPoint
{
    float mass = 0.1f, x = 0, y = 0, vx = 0, vy = 0, ax = 0, ay = 0, fx = 0, fy = 0;
    float lastX = 0, lastY = 0, lastVx = 0, lastVy = 0;
};

// The suspension is moved by the source parameters and the weight swings below it at a fixed
// length. The offset turns the direction of gravity, in degrees.
struct PlainHair
{
    PlainPoint suspension, weight;
    float length = 0.3f, offset = 0, resistance = 0.5f, angle = 0, lastAngle = 0, velocity = 0;
    int angleTarget = 0, velocityTarget = 0;
};

// The parameter table's weighted write: blended, then held to the range.
void PlainSet(std::vector<float>& values, int index, float value, float weight)
{
    // The weight blends from the current value to the new one: 2 towards 4 at 0.5 gives 3, and a
    // weight of 1 replaces it. NaN is caught first because clamp compares, and each comparison
    // with NaN is false, so it would pass through.
    float v = values[size_t(index)] * (1 - weight) + value * weight;
    if (std::isnan(v))
        v = 0;
    values[size_t(index)] = std::clamp(v, -1000000.0f, 1000000.0f);
}

// One step: the suspension's motion is derived from its positions, the forces on the weight
// follow, the weight moves, and it is pulled back to the hair's length. The step needs a positive
// dt.
void PlainStep(PlainHair& h, float dt)
{
    const float k = 1 / dt;
    PlainPoint& s = h.suspension;
    PlainPoint& w = h.weight;
    s.vx = (s.x - s.lastX) * k;
    s.vy = (s.y - s.lastY) * k;
    s.ax = (s.vx - s.lastVx) * k;
    s.ay = (s.vy - s.lastVy) * k;
    s.fx = s.ax * s.mass;
    s.fy = s.ay * s.mass;
    // Saved only now, after the velocity and acceleration above have used the old values.
    s.lastX = s.x, s.lastY = s.y, s.lastVx = s.vx, s.lastVy = s.vy;
    // The direction from the weight to the suspension. At rest, with the suspension at (0, 0) and
    // the weight at (0, 0.3), theta is about minus 90 degrees, so sine is 1, the cosine in g is
    // about 0 and no force acts.
    const float theta = float(std::atan2(s.y - w.y, s.x - w.x));
    const float sine = std::sin(-theta), cosine = std::cos(-theta);
    const float g = 9.8f * w.mass * float(std::cos(-theta - h.offset * 0.017453292f));
    w.fx = sine * g - sine * sine * s.fx - h.resistance * w.vx;
    w.fy = cosine * g - cosine * sine * s.fy - h.resistance * w.vy;
    w.ax = w.fx / w.mass;
    w.ay = w.fy / w.mass;
    // Uses the velocity left by the previous step, so the position has to be updated before the
    // velocity is replaced at the end.
    w.x += (w.vx + w.ax * dt) * dt;
    w.y += (w.vy + w.ay * dt) * dt;
    const float d = std::hypot(w.x - s.x, w.y - s.y);
    // Scales the weight's distance back to the hair's length. A weight that drifted to 0.6 from
    // the suspension is moved halfway back for a length of 0.3.
    w.x = s.x + (w.x - s.x) * h.length / d;
    w.y = s.y + (w.y - s.y) * h.length / d;
    // The velocity is taken from the corrected position, so it contains the pull of the length
    // constraint. Integrating the acceleration instead would let the velocity point off the arc.
    w.vx = (w.x - w.lastX) * k;
    w.vy = (w.y - w.lastY) * k;
    w.lastX = w.x, w.lastY = w.y, w.lastVx = w.vx, w.lastVy = w.vy;
}

void PhysicsPlainLoop(benchmark::State& state)
{
    std::vector<float> values(kPhysicsParams, 0.0f);
    std::vector<PlainHair> hairs(kHairs);
    for (int h = 0; h < kHairs; ++h)
    {
        // The weight starts hanging at the hair's length. The previous y is set to the same value;
        // otherwise the first step would see a jump of 0.3 in 16 ms and a large velocity.
        hairs[size_t(h)].weight.y = hairs[size_t(h)].weight.lastY = 0.3f;
        hairs[size_t(h)].angleTarget = 20 + h;
        hairs[size_t(h)].velocityTarget = 30 + h;
    }
    const float dt = float(kFrameMillis) / 1000;
    int64_t frame = 0;
    for (auto _ : state)
    {
        ++frame;
        values[0] = Sway(frame);
        values[1] = Breath(frame);
        for (PlainHair& h : hairs)
        {
            // Each source moves its value half the remaining way: with breath held at 1, the
            // offset goes from 0 to 5, then 7.5, towards 10. The factors 10, 0.1 and 0.5 are those
            // given to the library's hair.
            h.offset += (10.0f * values[1] - h.offset) * 0.5f;
            h.suspension.x += (0.1f * values[0] - h.suspension.x) * 0.5f;
            PlainStep(h, dt);
            // The angle from the vertical, in degrees: with the weight straight below the
            // suspension the first argument is 0 and the second positive, so the result is 0.
            h.angle = float(
                std::atan2(double(h.suspension.x) - h.weight.x, -(double(h.suspension.y) - h.weight.y)) *
                -180.0 / 3.14159265358979323846);
            // Needs the angle of the previous frame, so lastAngle is replaced only after this
            // line.
            h.velocity = (h.angle - h.lastAngle) / dt;
            h.lastAngle = h.angle;
            PlainSet(values, h.velocityTarget, 0.01f * h.velocity, 0.5f);
            PlainSet(values, h.angleTarget, h.angle, 1.0f);
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kHairs);
}

// A model setting of the sample's shape: model, textures, hit areas, two
// expressions, an idle and a tap group with sounds and fades, layout and
// initial values.
constexpr std::string_view kSetting = R"({
  "name": "Sample", "model": "sample.moc", "textures": ["tex_00.png"],
  "hitAreas": [{"id": "D_HEAD", "name": "head"}, {"id": "D_BODY", "name": "body"}],
  "physics": "physics.json.bytes", "pose": "pose.json.bytes",
  "expressions": [{"name": "smile", "file": "expressions/smile.exp.json.bytes"},
                  {"name": "angry", "file": "expressions/angry.exp.json.bytes"}],
  "motions": {
    "idle": [{"file": "motions/idle_0.mtn.bytes", "fadeIn": 500, "fadeOut": 500},
             {"file": "motions/idle_1.mtn.bytes"}],
    "tap": [{"file": "motions/tap_0.mtn.bytes", "sound": "sounds/voice0_HELLO.wav", "fadeIn": 300},
            {"file": "motions/tap_1.mtn.bytes", "sound": "sounds/voice1_BYE.wav"}]
  },
  "layout": {"center_x": 0.0, "center_y": -0.125, "width": 2.0},
  "initialParameters": [{"id": "PARAM_ANGLE_X", "value": 0.0}, {"id": "PARAM_EYE_L_OPEN", "value": 1.0},
                        {"id": "PARAM_MOUTH_FORM", "value": -0.35}],
  "initialPartVisibilities": [{"id": "PARTS_ARM_A", "value": 1}, {"id": "PARTS_ARM_B", "value": 0}]
})";

void ReadSettingThroughTheLibrary(benchmark::State& state)
{
    GetFiles();
    for (auto _ : state)
    {
        Ref<Puppet::JsonValue> root = Puppet::JsonParser::ParseUtf8(kSetting);
        benchmark::DoNotOptimize(root.Get());
        // Drops the tree before the safe point so that it can be freed there. Unlike in the model
        // load, this stays inside the timing, because nlohmann's tree is also destroyed within its
        // iteration.
        root = {};
        calvex::ScriptingFrameSafePoint();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSetting.size()));
}

void ReadSettingWithNlohmann(benchmark::State& state)
{
    for (auto _ : state)
    {
        nlohmann::json root = nlohmann::json::parse(kSetting);
        benchmark::DoNotOptimize(root);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kSetting.size()));
}

// A steady frame of the 2,000-mesh model drawn through the queued engine settings with the library's
// shaders (each drawable's own mesh rewritten in place, the one batch combined and queued; colours
// unchanged) against the same vertex and colour arrays handed to 2,000 meshes through Mesh.set_vertices
// and set_colors alone, on the recording device.
struct SteadyDraw
{
    Ref<Puppet::PuppetModel> model;
    Ref<Puppet::QueuedDrawContext> settings;
};

SteadyDraw& GetSteadyDraw()
{
    static SteadyDraw draw;
    if (!draw.model.IsNull())
        return draw;
    const Files& files = GetFiles();
    StartCharacterDrawingForBenchmarks();
    calvex::InvocationScope invocation;
    draw.model = calvex::New<Puppet::PuppetModel>();
    Puppet::PuppetModel::Load(draw.model, Puppet::ByteReader::New(files.model));
    draw.model->Update();
    draw.settings = calvex::New<Puppet::QueuedDrawContext>();
    draw.settings->SetTexture(0, MakeBenchmarkCharacterTexture());
    // The first draw creates the context's meshes and is done here, untimed, so the benchmarks see
    // only the steady case of rewriting existing ones. It follows Update, which computes the
    // values to draw.
    draw.model->state->Draw(draw.settings);
    GetRendererScene().ClearIntermediateRenderers();
    return draw;
}

void SteadyDrawThroughTheLibrary(benchmark::State& state)
{
    SteadyDraw& draw = GetSteadyDraw();
    calvex::InvocationScope invocation;
    for (auto _ : state)
    {
        draw.model->state->Draw(draw.settings);
        // The queued renderers are removed after each frame; no camera takes them here, and they
        // would pile up in the scene over the iterations.
        GetRendererScene().ClearIntermediateRenderers();
    }
    // Checked once after the loop. The count has to equal one frame's drawables even after many
    // draws, so it also shows that the counter covers a single frame.
    if (draw.settings->drawCount != kDrawables)
        state.SkipWithError("not every drawable was drawn");
    state.SetItemsProcessed(state.iterations() * kDrawables);
}

// Takes the vertex and colour arrays that the library's context already holds and sets them on
// meshes of its own, one for each. The library's meshes are left alone, so the order of the two
// benchmarks does not matter.
void SteadyMeshSettersAlone(benchmark::State& state)
{
    SteadyDraw& draw = GetSteadyDraw();
    calvex::InvocationScope invocation;
    std::vector<Ref<OrvelEngine::Mesh>> meshes;
    for (int32_t i = 0; i < draw.settings->meshes->Count(); ++i)
        meshes.push_back(calvex::New<OrvelEngine::Mesh>());
    for (auto _ : state)
        for (size_t i = 0; i < meshes.size(); ++i)
        {
            const Puppet::DrawableMesh& held = *draw.settings->meshes->At(int32_t(i));
            meshes[i]->set_vertices(held.vertices);
            meshes[i]->set_colors(held.colors);
        }
    state.SetItemsProcessed(state.iterations() * int64_t(meshes.size()));
    // The meshes are engine objects, so they are destroyed explicitly and not left to their
    // references.
    for (const Ref<OrvelEngine::Mesh>& mesh : meshes)
        OrvelEngine::Object::DestroyImmediate(mesh);
}
} // namespace

BENCHMARK(LoadThroughTheLibrary)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodePlainLoop)->Unit(benchmark::kMillisecond);
// The arguments are part counts. Items are counted per part, so the rates at 1, 8 and 64 parts
// show the fixed cost of an update apart from the cost of each part.
BENCHMARK(UpdateChangingThroughTheLibrary)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(UpdateChangingPlainLoop)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(UpdateUnchangedThroughTheLibrary)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(UpdateTransformOnlyPlainLoop)->Arg(1)->Arg(8)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(SteadyDrawThroughTheLibrary)->Unit(benchmark::kMicrosecond);
BENCHMARK(SteadyMeshSettersAlone)->Unit(benchmark::kMicrosecond);

// Motions: parsing a 10 s motion file of 40 parameters at 30 frames per
// second against a plain strtod loop over the same numbers, and a motion
// queue's update of two playing entries over those 40 parameters against a
// plain loop doing the same eases, frame lerps and blends on a float array.
namespace
{
constexpr int kMotionParams = 40;
constexpr int kMotionFrames = 300;

// Writes three header lines and then one line per parameter, "M0=" followed by 300 values
// separated by commas. 300 frames at 30 per second make the 10 seconds the queue's plain loop
// wraps at.
std::string MotionText()
{
    std::string text = "$fps=30\n$fadein=1000\n$fadeout=1000\n";
    char value[32];
    for (int p = 0; p < kMotionParams; ++p)
    {
        text += "M" + std::to_string(p) + "=";
        for (int f = 0; f < kMotionFrames; ++f)
        {
            // The first value has no comma before it, so a line neither starts nor ends with a
            // separator. Both parsers see three decimals per number.
            std::snprintf(value, sizeof value, f == 0 ? "%.3f" : ",%.3f", 5.0 * std::sin(p + f * 0.05));
            text += value;
        }
        text += "\n";
    }
    return text;
}

Ref<calvex::Array<uint8_t>> MotionBytes()
{
    // Encoded once and shared by the parse and the queue benchmark.
    static Ref<calvex::Array<uint8_t>> bytes;
    if (bytes.IsNull())
    {
        GetFiles();
        const std::string text = MotionText();
        bytes = calvex::Array<uint8_t>::New(static_cast<int64_t>(text.size()));
        std::copy(text.begin(), text.end(), bytes->Elements());
    }
    return bytes;
}

void ParseMotionThroughTheLibrary(benchmark::State& state)
{
    const Ref<calvex::Array<uint8_t>> bytes = MotionBytes();
    calvex::InvocationScope invocation;
    for (auto _ : state)
        benchmark::DoNotOptimize(Puppet::KeyframeMotion::Load(bytes).Get());
    state.SetBytesProcessed(state.iterations() * bytes->GetLength());
}

void ParseMotionPlainStrtod(benchmark::State& state)
{
    const std::string text = MotionText();
    for (auto _ : state)
    {
        std::vector<std::vector<float>> lines;
        const char* at = text.c_str();
        // The header lines contain no capital M, so the search goes straight to the first
        // parameter line. After a line has been read the pointer is on its newline and the search
        // finds the next name, or null after the last line.
        while ((at = std::strchr(at, 'M')) != nullptr)
        {
            at = std::strchr(at, '=') + 1;
            std::vector<float>& values = lines.emplace_back();
            char* end = nullptr;
            while (*at != '\n')
            {
                values.push_back(std::strtof(at, &end));
                // strtof stops at the character after the number. A comma is stepped over, while a
                // newline is left in place to end the inner loop.
                at = *end == ',' ? end + 1 : end;
            }
        }
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// The model of the queue update: the 40 parameters on [-10, 10].
Ref<Puppet::PuppetModel> MotionModel()
{
    // Only parameters, no parts. The curves reach 5 at most, so the range of 10 each way never
    // cuts a value.
    W::PuppetData data;
    for (int p = 0; p < kMotionParams; ++p)
        data.parameters.push_back({"M" + std::to_string(p), -10, 10, 0});
    const std::vector<uint8_t> bytes = W::EncodeModel(data);
    auto array = calvex::Array<uint8_t>::New(static_cast<int64_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->Elements());
    Ref<Puppet::PuppetModel> model = calvex::New<Puppet::PuppetModel>();
    Puppet::PuppetModel::Load(model, Puppet::ByteReader::New(array));
    return model;
}

// The clock of iteration i: both entries (started at 0 and 100) play, looping, the older fading out
// over a very long time so that it stays.
int64_t MotionClock(int64_t iteration)
{
    // Starts at 200, after both entries have begun, and goes back there after 100,000 iterations.
    // Times stay bounded, so the older entry's fade hardly progresses and neither entry ends.
    return 200 + iteration % 100000;
}

void UpdateMotionQueueThroughTheLibrary(benchmark::State& state)
{
    const Ref<calvex::Array<uint8_t>> bytes = MotionBytes();
    const int64_t savedOverride = Puppet::ModelClock::GetOverride();
    calvex::InvocationScope invocation;
    const Ref<Puppet::PuppetModel> model = MotionModel();
    const Ref<Puppet::MotionQueue> queue = calvex::New<Puppet::MotionQueue>();
    for (int64_t start : {0, 100})
    {
        const Ref<Puppet::KeyframeMotion> motion = Puppet::KeyframeMotion::Load(bytes);
        motion->SetLoop(true);
        // With this fade the older entry, which begins to fade when the second starts, needs about
        // 24 days to finish. A short one would remove it from the queue and halve the work.
        motion->SetFadeOut(std::numeric_limits<int32_t>::max());
        // The clock is set before the motion starts and is updated, which gives the entries their
        // start times of 0 and 100.
        Puppet::ModelClock::SetOverride(start);
        queue->StartMotion(motion, false);
        queue->UpdateParam(model);
    }
    int64_t iteration = 0;
    for (auto _ : state)
    {
        Puppet::ModelClock::SetOverride(MotionClock(iteration++));
        benchmark::DoNotOptimize(queue->UpdateParam(model));
    }
    // Confirms that both entries were still playing at the end, as the item count below assumes
    // two per iteration.
    if (queue->GetEntryCount() != 2)
        state.SkipWithError("an entry left the queue");
    Puppet::ModelClock::SetOverride(savedOverride);
    state.SetItemsProcessed(state.iterations() * 2 * kMotionParams);
}

// A cosine ease from 0 to 1, held at the ends: t = 0.5 gives 0.5, and a negative t gives 0. Once
// the fade-in time is over the weight stays at 1.
float PlainEase(float t)
{
    return t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : 0.5f - 0.5f * std::cos(3.1415927f * t);
}

void UpdateMotionQueuePlainLoop(benchmark::State& state)
{
    std::vector<std::vector<float>> frames(kMotionParams, std::vector<float>(kMotionFrames));
    for (int p = 0; p < kMotionParams; ++p)
        for (int f = 0; f < kMotionFrames; ++f)
            frames[p][f] = static_cast<float>(5.0 * std::sin(p + f * 0.05));
    std::vector<float> values(kMotionParams, 0.0f);
    const int64_t starts[2] = {0, 100};
    // The older entry starts fading at 100, when the second one starts, so its fade ends that far
    // after 100.
    const int64_t end = 100 + int64_t{std::numeric_limits<int32_t>::max()};
    int64_t iteration = 0;
    for (auto _ : state)
    {
        const int64_t now = MotionClock(iteration++);
        for (int e = 0; e < 2; ++e)
        {
            // The 1000 is the fade-in time written in the motion's header.
            const float fadeIn = PlainEase(float(now - starts[e]) / 1000.0f);
            const float fadeOut =
                e == 0 ? PlainEase(float(end - now) / float(std::numeric_limits<int32_t>::max())) : 1.0f;
            const float weight = fadeIn * fadeOut;
            // Position in the looping motion, in frames: 250 ms after the start gives 7.5, so
            // frame 7 and a fraction of 0.5. The remainder with 10,000 wraps at the motion's
            // length.
            const double t = 30.0 * double((now - starts[e]) % 10000) / 1000.0;
            const int frame = int(t);
            const float fraction = float(t - frame);
            for (int p = 0; p < kMotionParams; ++p)
            {
                // Both indices are held at the last frame, so after frame 299 the curve stays at
                // its last value and does not blend back to the first.
                const float a = frames[p][std::min(frame, kMotionFrames - 1)];
                const float b = frames[p][std::min(frame + 1, kMotionFrames - 1)];
                // A step between frames of more than 40 percent of the parameter's range, here 8
                // of 20, counts as a jump and is not interpolated. These curves change by at most
                // 0.25 per frame, so the comparison costs time but never takes that branch.
                const float v = std::fabs(b - a) > 0.4f * 20.0f ? a : a + fraction * (b - a);
                // The entries are applied one after the other to the same array, so the second
                // blends over the first one's result; swapping them would change the values.
                values[p] = std::clamp(values[p] + (v - values[p]) * weight, -10.0f, 10.0f);
            }
        }
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * 2 * kMotionParams);
}
} // namespace

BENCHMARK(ParseMotionThroughTheLibrary)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParseMotionPlainStrtod)->Unit(benchmark::kMicrosecond);
BENCHMARK(UpdateMotionQueueThroughTheLibrary)->Unit(benchmark::kNanosecond);
BENCHMARK(UpdateMotionQueuePlainLoop)->Unit(benchmark::kNanosecond);
BENCHMARK(PhysicsThroughTheLibrary)->Unit(benchmark::kMicrosecond);
BENCHMARK(PhysicsPlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadSettingThroughTheLibrary)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadSettingWithNlohmann)->Unit(benchmark::kMicrosecond);

// The sample's frame with masks, against the same character without clip lists.
namespace
{
// Shared by both variants, which differ only in whether the character is built with clip lists.
// Each setup failure skips the benchmark with its own message before the loop begins.
void SampleFrame(benchmark::State& state, bool clipped)
{
    GetFiles(); // scripting with the library
    if (!StartCharacterDrawingForBenchmarks())
    {
        state.SkipWithError("the model's shaders do not compile");
        return;
    }
    const std::optional<W::PuppetData> character = SampleCharacter(clipped);
    if (!character)
    {
        state.SkipWithError("the sample's description is refused");
        return;
    }
    const std::vector<uint8_t> bytes = W::EncodeModel(*character);
    Ref<calvex::Array<uint8_t>> file = calvex::Array<uint8_t>::New(static_cast<int64_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), file->Elements());
    Ref<Puppet::EnginePuppetModel> model;
    // Keeps references to the five textures for as long as the model is drawn.
    std::vector<Ref<OrvelEngine::Texture2D>> textures;
    const Ref<calvex::String> headX = calvex::NewString("HeadAngleX"), eyeX = calvex::NewString("EyeBallX");
    try
    {
        calvex::InvocationScope invocation;
        model = Puppet::EnginePuppetModel::Load(file, Puppet::EnginePuppetModel::kQueued);
        for (int32_t i = 0; i < 5; ++i)
        {
            textures.push_back(MakeBenchmarkCharacterTexture());
            model->SetTexture(i, textures.back());
        }
    }
    catch (const calvex::ManagedThrow&)
    {
        state.SkipWithError("the sample's character does not load");
        return;
    }
    int32_t frame = 0;
    for (auto _ : state)
    {
        try
        {
            calvex::InvocationScope invocation;
            // Sweeps both parameters over a cycle of 60 frames: the head goes from -30 by one
            // degree per frame up to 29, then starts over. They change on every frame, so no
            // update finds its input unchanged.
            const float t = float(frame++ % 60) / 60.0f;
            model->SetParamFloat(headX, -30.0f + 60.0f * t);
            model->SetParamFloat(eyeX, -1.0f + 2.0f * t);
            model->Update();
            model->Draw();
        }
        catch (const calvex::ManagedThrow&)
        {
            // An exception ends the loop as well as marking the error; otherwise the remaining
            // frames would go on with a model that failed halfway.
            state.SkipWithError("a frame raised");
            break;
        }
        // The queued meshes go as a camera would take them; the next frame may reuse this one's mask texture.
        GetRendererScene().ClearIntermediateRenderers();
        GetTimeManager().Update();
    }
    state.SetItemsProcessed(state.iterations());
}

void SampleFrameWithMasks(benchmark::State& state)
{
    SampleFrame(state, true);
}
void SampleFrameWithoutClipLists(benchmark::State& state)
{
    SampleFrame(state, false);
}
} // namespace

BENCHMARK(SampleFrameWithMasks)->Unit(benchmark::kMicrosecond);
BENCHMARK(SampleFrameWithoutClipLists)->Unit(benchmark::kMicrosecond);

// The character's frame (char-core): CharacterModel.Update and Draw of the sample's character (without
// clip lists) on its component's plane, its main queue empty (so it runs the idle choice, the eye blink,
// the face, sway, breath and tilt every frame), against the same model's Update and Draw with the
// parameters the character writes set directly, on the recording device.
namespace
{
// Two models of the same sample: one inside the character, one driven directly. Being separate,
// neither run changes the parameters the other starts from, while the textures are shared.
struct CharacterFrame
{
    Ref<Puppet::CharacterModel> character;
    Ref<Puppet::EnginePuppetModel> peer;
    std::vector<Ref<OrvelEngine::Texture2D>> textures;
};

CharacterFrame* GetCharacterFrame()
{
    static CharacterFrame frame;
    // The peer is the last thing set, so a non-null peer means that all of the setup succeeded.
    // After a failure the function returns null, which both benchmarks turn into a skip.
    if (!frame.peer.IsNull())
        return &frame;
    GetFiles();
    if (!StartCharacterDrawingForBenchmarks())
        return nullptr;
    try
    {
        calvex::InvocationScope invocation;
        for (int32_t i = 0; i < 5; ++i)
            frame.textures.push_back(MakeBenchmarkCharacterTexture());
        const Ref<Puppet::EnginePuppetModel> model = SampleModel(frame.textures);
        if (model.IsNull())
            return nullptr;
        frame.character = MakeCharacter(model);
        frame.peer = SampleModel(frame.textures);
    }
    catch (const calvex::ManagedThrow&)
    {
        return nullptr;
    }
    return &frame;
}

void CharacterFrameThroughTheCharacter(benchmark::State& state)
{
    CharacterFrame* frame = GetCharacterFrame();
    if (frame == nullptr)
    {
        state.SkipWithError("the sample's character does not load");
        return;
    }
    const int64_t saved = Puppet::ModelClock::GetOverride();
    int64_t millis = 0;
    for (auto _ : state)
    {
        calvex::InvocationScope invocation;
        // Advances the clock by 33 ms per frame before the update, so the motion depends on the
        // iteration and not on the real speed. The saved override is restored after the loop.
        Puppet::ModelClock::SetOverride(millis += 33);
        frame->character->Update();
        frame->character->Draw();
        GetRendererScene().ClearIntermediateRenderers();
    }
    Puppet::ModelClock::SetOverride(saved);
    state.SetItemsProcessed(state.iterations());
}

void CharacterFramePuppetModelAlone(benchmark::State& state)
{
    CharacterFrame* frame = GetCharacterFrame();
    if (frame == nullptr)
    {
        state.SkipWithError("the sample's character does not load");
        return;
    }
    Puppet::PuppetModel& model = *frame->peer;
    // The order of the names fixes the meaning of index 0 to 4 in the writes below.
    const char* ids[] = {Puppet::kParamHeadAngleX, Puppet::kParamHeadAngleY, Puppet::kParamHeadAngleZ,
                         Puppet::kParamBodyAngleX, Puppet::kParamBreath};
    int32_t index[5];
    {
        calvex::InvocationScope invocation;
        for (int i = 0; i < 5; ++i)
            index[i] = model.GetParamIndex(calvex::NewString(ids[i]));
    }
    int64_t millis = 0;
    for (auto _ : state)
    {
        calvex::InvocationScope invocation;
        // Seconds times two pi, so dividing by a number inside the sine makes that number the
        // period in seconds: the first parameter swings by 7.5 to each side every 6.5345 s. The
        // last one is shifted to run from 0 to 1.
        const double tau = double(millis += 33) / 1000.0 * 2.0 * std::numbers::pi;
        model.SetParamFloat(index[0], float(7.5 * std::sin(tau / 6.5345)));
        model.SetParamFloat(index[1], float(4.0 * std::sin(tau / 3.5345)));
        model.SetParamFloat(index[2], float(5.0 * std::sin(tau / 5.5345)));
        model.SetParamFloat(index[3], float(2.0 * std::sin(tau / 15.5345)));
        model.SetParamFloat(index[4], float(0.5 * std::sin(tau / 3.2345) + 0.5));
        // The update must come after the five writes, or the frame would be drawn with the values
        // of the one before.
        model.Update();
        model.Draw();
        GetRendererScene().ClearIntermediateRenderers();
    }
    state.SetItemsProcessed(state.iterations());
}
} // namespace

BENCHMARK(CharacterFrameThroughTheCharacter)->Unit(benchmark::kMicrosecond);
BENCHMARK(CharacterFramePuppetModelAlone)->Unit(benchmark::kMicrosecond);
