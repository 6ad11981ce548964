/*
 * Tests the script-side Mesh by calling its members and checking what they answer, what they log
 * and what the native mesh then holds. MakeQuad supplies a fresh four-corner mesh, and most tests
 * run a table of cases on it: clear the log, make the call, compare the errors, inspect the mesh.
 * Refused input must leave a message and the old data. The fixture runs on a recording device,
 * while one test switches to a real GL ES device, draws a mesh and reads pixels back. Native
 * meshes go into m_Made, which TearDown destroys, so a test that destroys one itself has to remove
 * it from there.
 */
#include "Tests/Runtime/Graphics/Device/GLES/UniformColourPrograms.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"
#include "Tests/Scripts/EngineAPI/ReflectedMethodCall.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/ChannelAssigns.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GLES/GlslGpuProgramGLES.h"
#include "Runtime/Graphics/Device/GpuProgramParameters.h"
#include "Runtime/Graphics/Device/GpuProgramSource.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Graphics/DeviceSupport/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Scripts/EngineAPI/Rendering/Mesh.h"
#include "Tests/Runtime/Core/Memory/ConsoleCapture.h"
#include "Tests/Runtime/Graphics/Device/GLES/GLTestScreen.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
using calvex::Ref;
using ScriptMesh = OrvelEngine::Mesh;

// A script array of the values.
template <class T> Ref<calvex::Array<T>> ArrayOf(const std::vector<T>& values)
{
    // The script array is made at full length and then filled by index.
    auto array = calvex::Array<T>::New(int64_t(values.size()));
    for (uint32_t i = 0; i < values.size(); ++i)
        (*array)[i] = values[i];
    return array;
}

template <class T> Ref<calvex::List<T>> ListOf(const std::vector<T>& values)
{
    // Grows by Add, so the list's backing array may be longer than its count, as it is for lists
    // that scripts build.
    Ref<calvex::List<T>> list = calvex::List<T>::New();
    for (const T& value : values)
        list->Add(value);
    return list;
}

const char* const kOutOfBounds =
    " is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.";

std::string OutOfBounds(const char* channel)
{
    return std::string("Mesh.") + channel + kOutOfBounds;
}

// Scripts' mesh calls on the recording device.
class MeshScripts : public ScriptFixture
{
protected:
    // The previous device is remembered before the recording one becomes current, so that TearDown
    // can put it back.
    void SetUp() override
    {
        ScriptFixture::SetUp();
        m_Previous = PeekGfxDevice();
        m_Device = OrvelNew<RecordingGfxDevice>(kMemGfxDevice, RecordingGfxDevice::Options{});
        SetGfxDevice(m_Device);
    }
    void TearDown() override
    {
        // Meshes are destroyed while the recording device is still current. The previous device is
        // then restored before the recording one is deleted, so the current device never points to
        // freed memory.
        for (Mesh* mesh : m_Made)
            DestroyObjectInstance(mesh);
        SetGfxDevice(m_Previous);
        OrvelDelete(m_Device, kMemGfxDevice);
        ScriptFixture::TearDown();
    }
    // A new script mesh named "quad" with four corners, their UVs and two triangles.
    Ref<ScriptMesh> MakeQuad()
    {
        // The script constructor also makes the native mesh, which is recorded at once for
        // clean-up. The vertices have to be set first: UVs must match their number, and triangles
        // may refer only to vertices that exist.
        Ref<ScriptMesh> managed = calvex::New<ScriptMesh>();
        auto* mesh = static_cast<Mesh*>(GetCachedPtrFromScriptingObject(managed.Get()));
        m_Made.push_back(mesh);
        mesh->SetName("quad");
        managed->set_vertices(Vectors3({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
        managed->set_uv(Vectors2({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
        managed->set_triangles(Ints({0, 1, 2, 0, 2, 3}));
        return managed;
    }
    static Ref<ScriptMesh::Vector3s> Vectors3(const std::vector<OrvelEngine::Vector3>& values)
    {
        auto array = ScriptMesh::Vector3s::New(int64_t(values.size()));
        for (uint32_t i = 0; i < values.size(); ++i)
            (*array)[i] = values[i];
        return array;
    }
    static Ref<ScriptMesh::Vector2s> Vectors2(const std::vector<OrvelEngine::Vector2>& values)
    {
        auto array = ScriptMesh::Vector2s::New(int64_t(values.size()));
        for (uint32_t i = 0; i < values.size(); ++i)
            (*array)[i] = values[i];
        return array;
    }
    static Ref<ScriptMesh::Ints> Ints(const std::vector<int32_t>& values)
    {
        auto array = ScriptMesh::Ints::New(int64_t(values.size()));
        for (uint32_t i = 0; i < values.size(); ++i)
            (*array)[i] = values[i];
        return array;
    }
    // Flattens the vectors so that a whole channel can be compared with one list of numbers: four
    // corners give 12 floats.
    static std::vector<float> Floats(const Ref<ScriptMesh::Vector3s>& array)
    {
        std::vector<float> out;
        for (uint32_t i = 0; i < array->Length(); ++i)
            out.insert(out.end(), {(*array)[i].x, (*array)[i].y, (*array)[i].z});
        return out;
    }
    static std::vector<float> Floats(const Ref<ScriptMesh::Vector2s>& array)
    {
        std::vector<float> out;
        for (uint32_t i = 0; i < array->Length(); ++i)
            out.insert(out.end(), {(*array)[i].x, (*array)[i].y});
        return out;
    }
    static std::vector<int32_t> Values(const Ref<ScriptMesh::Ints>& array)
    {
        // Copies the elements out, so the result does not depend on the script array staying
        // alive.
        return std::vector<int32_t>(array->Elements(), array->Elements() + array->Length());
    }
    // Picks the error entries out of the log by their mode bit, so other kinds of message do not
    // disturb the comparisons.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> errors;
        for (const ScriptLogEntry& entry : m_Log)
            if (entry.mode & kLogModeError)
                errors.push_back(entry.message);
        return errors;
    }

    // Newest last: back() is the native mesh of the latest MakeQuad call.
    std::vector<Mesh*> m_Made;

private:
    GfxDevice* m_Previous = nullptr;
    RecordingGfxDevice* m_Device = nullptr;
};

TEST_F(MeshScripts, SettersAndGettersRoundTripAndRefuseBadArraysWithTheirMessages)
{
    const std::vector<float> kCorners = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const std::vector<float> kUVs = {0, 0, 1, 0, 1, 1, 0, 1};
    const std::vector<int32_t> kTriangles = {0, 1, 2, 0, 2, 3};
    // vertexCount and triangles are the state expected after the call. In the refused cases they
    // equal the untouched quad.
    const struct
    {
        const char* name;
        std::function<void(ScriptMesh&)> call;
        const char* error; // nullptr: none
        uint32_t vertexCount;
        std::vector<int32_t> triangles;
    } cases[] = {
        {"the quad as set", [](ScriptMesh&) {}, nullptr, 4, kTriangles},
        {"triangles past the vertices",
         [](ScriptMesh& m) {
             // The quad has vertices 0 to 3, so index 4 is the first one out of range.
             m.set_triangles(Ints({0, 1, 4}));
         },
         "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, "
         "VertexCount: 4",
         4, kTriangles},
        {"triangles not in threes",
         [](ScriptMesh& m) {
             m.set_triangles(Ints({0, 1}));
         },
         "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.", 4,
         kTriangles},
        {"no triangles", [](ScriptMesh& m) { m.set_triangles(Ints({})); }, nullptr, 4, {}},
        {"UVs of another length",
         [](ScriptMesh& m) {
             m.set_uv(Vectors2({{0, 0}}));
         },
         "Mesh.uv is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.",
         4, kTriangles},
        {"fewer vertices than the triangles use",
         [](ScriptMesh& m) {
             // The triangles still refer to vertices up to 3, so shrinking to one vertex is
             // refused and all four stay.
             m.set_vertices(Vectors3({{0, 0, 0}}));
         },
         "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the "
         "triangles array.",
         4, kTriangles},
        {"65536 vertices", [](ScriptMesh& m) { m.set_vertices(ScriptMesh::Vector3s::New(65536)); },
         "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", 4, kTriangles},
        {"65535 vertices", [](ScriptMesh& m) { m.set_vertices(ScriptMesh::Vector3s::New(65535)); }, nullptr,
         65535, kTriangles},
    };
    // The last two cases mark the limit from both sides: 65536 vertices are refused and the quad
    // stays, while 65535 are accepted without a message.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<ScriptMesh> mesh = MakeQuad();
        // Cleared after the quad is built, so that only messages from the call under test are
        // compared.
        m_Log.clear();
        c.call(*mesh);
        EXPECT_EQ(Errors(), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
        EXPECT_EQ(mesh->get_vertexCount(), int32_t(c.vertexCount));
        EXPECT_EQ(Values(mesh->get_triangles()), c.triangles);
        // Skipped for the one case that really replaces the vertices. For the others this shows
        // that a refused call left positions and UVs as they were.
        if (c.vertexCount == 4)
        {
            EXPECT_EQ(Floats(mesh->get_vertices()), kCorners);
            EXPECT_EQ(Floats(mesh->get_uv()), kUVs);
        }
    }
}

TEST_F(MeshScripts, ANonReadableMeshAnswersEmptyWithItsMessagesButStillCountsItsVertices)
{
    using OrvelEngine::Vector3;
    Ref<ScriptMesh> managed = MakeQuad();
    // Set while the mesh is still readable, because the setter is refused afterwards. The channel
    // mask at the end of the test relies on it.
    managed->set_normals(Vectors3({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}));
    Mesh* mesh = m_Made.back();
    // The mesh is made unreadable only after it is filled. AfterLoad then runs as it would for a
    // mesh that was loaded in this state.
    mesh->SetReadable(false);
    mesh->AfterLoad(0);
    const auto vertices = [](const char* what)
    { return std::string("Not allowed to access ") + what + " on mesh 'quad'"; };
    const auto call = [](const char* what)
    { return std::string("Not allowed to call ") + what + " on mesh 'quad'"; };
    const struct
    {
        // Setters use the comma operator to return 0 after the call, so getters and setters fit
        // one table and both must answer 0.
        std::function<uint32_t()> call; // the length of what it answers (0 for setters)
        std::string error;              // empty: silent
    } cases[] = {
        {[&] { return managed->get_vertices()->Length(); }, vertices("vertices")},
        {[&] {
             // One vertex would be too few for the triangles, yet the expected message is about
             // access: readability is checked before the input.
             return managed->set_vertices(Vectors3({{0, 0, 0}})), 0u;
         },
         vertices("vertices")},
        {[&] { return managed->SetVertices(ListOf(std::vector<Vector3>{})), 0u; }, vertices("vertices")},
        {[&] { return managed->get_normals()->Length(); }, vertices("normals")},
        {[&] { return managed->SetNormals(ListOf(std::vector<Vector3>{})), 0u; }, vertices("normals")},
        {[&] { return managed->get_tangents()->Length(); }, vertices("tangents")},
        {[&] { return managed->set_tangents(ScriptMesh::Vector4s::New(0)), 0u; }, vertices("tangents")},
        {[&] { return managed->get_uv()->Length(); }, vertices("uv")},
        {[&] { return managed->get_uv2()->Length(); }, vertices("uv")},
        {[&] { return managed->set_uv(Vectors2({})), 0u; }, vertices("uv")},
        {[&] { return managed->SetUVs(0, ListOf(std::vector<OrvelEngine::Vector2>{})), 0u; }, vertices("uv")},
        {[&] { return managed->get_colors()->Length(); }, vertices("colors")},
        {[&] { return managed->set_colors(ScriptMesh::Colors::New(0)), 0u; }, vertices("colors")},
        {[&] { return managed->get_colors32()->Length(); }, vertices("colors")},
        {[&] { return managed->SetColors(ListOf(std::vector<OrvelEngine::Color32>{})), 0u; },
         vertices("colors")},
        {[&] { return managed->get_triangles()->Length(); }, vertices("triangles")},
        {[&] { return managed->set_triangles(Ints({})), 0u; }, vertices("triangles")},
        {[&] { return managed->SetTriangles(ListOf(std::vector<int32_t>{}), 0), 0u; },
         call("SetTriangles()")},
        {[&] { return managed->GetIndices(0)->Length(); }, call("GetIndices()")},
        {[&] { return managed->RecalculateBounds(), 0u; }, call("RecalculateBounds()")},
        {[&] { return managed->MarkDynamic(), 0u; }, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.error);
        m_Log.clear();
        // Getters answer with an empty array and not with null, since Length() is called on the
        // result.
        EXPECT_EQ(c.call(), 0u);
        EXPECT_EQ(Errors(), c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        for (const ScriptLogEntry& entry : m_Log)
            EXPECT_EQ(entry.instanceID, 0) << "the message names the mesh; the entry names no object";
    }
    // From here on, the refused calls must have changed nothing, and calls that need no vertex
    // data still work.
    EXPECT_EQ(managed->get_vertexCount(), 4);
    // The quad runs from 0 to 1 in x, so half its width is 0.5.
    EXPECT_EQ(managed->get_bounds().m_Extents.x, 0.5f);
    // Two triangles of three indices: the refused SetTriangles calls with empty input did not
    // remove them.
    EXPECT_EQ(mesh->GetSubMesh(0).range.indexCount, 6u);
    EXPECT_EQ(mesh->GetChannelMask() & (1u << kVertexChannelNormal), 1u << kVertexChannelNormal);
    // MarkDynamic logged nothing above, but it had no effect either.
    EXPECT_FALSE(mesh->IsDynamic());
}

TEST_F(MeshScripts, CallsOnADestroyedMeshRaiseNullReference)
{
    Ref<ScriptMesh> managed = MakeQuad();
    DestroyObjectInstance(m_Made.back());
    // Removed from the list because it is already destroyed. TearDown would otherwise destroy it
    // twice.
    m_Made.pop_back();
    // Inputs are empty or minimal, because the missing native mesh must be noticed whatever the
    // arguments are.
    const std::vector<std::function<void()>> calls = {
        [&] { managed->get_vertices(); },
        [&] { managed->set_vertices(Vectors3({})); },
        [&] { managed->get_uv(); },
        [&] { managed->set_uv(Vectors2({})); },
        [&] { managed->get_triangles(); },
        [&] { managed->set_triangles(Ints({})); },
        [&] { managed->get_vertexCount(); },
        [&] { managed->Clear(); },
        [&] { managed->get_normals(); },
        [&] { managed->SetNormals(ListOf(std::vector<OrvelEngine::Vector3>{})); },
        [&] { managed->get_tangents(); },
        [&] { managed->get_uv2(); },
        [&] { managed->SetUVs(1, ListOf(std::vector<OrvelEngine::Vector2>{})); },
        [&] { managed->get_bounds(); },
        [&] { managed->get_colors(); },
        [&] { managed->set_colors32(ScriptMesh::Colors32::New(0)); },
        [&] { managed->RecalculateBounds(); },
        [&] { managed->SetTriangles(ListOf(std::vector<int32_t>{}), 0); },
        [&] { managed->GetIndices(0); },
        [&] { managed->MarkDynamic(); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(Raised(call), "System.NullReferenceException: ");
    EXPECT_EQ(Raised([&] { managed->Optimize(); }), "<nothing raised>")
        << "Optimize does nothing, with or without a mesh";
}

// Every channel call of the table on the quad: what it logs and what the
// mesh then answers.
TEST_F(MeshScripts, ChannelCallsOfTheTableRoundTripAndRefuseBadInputWithTheirMessages)
{
    using OrvelEngine::Color;
    using OrvelEngine::Color32;
    using OrvelEngine::Vector2;
    using OrvelEngine::Vector3;
    using OrvelEngine::Vector4;
    // The four entries of each table differ, so a wrong index or a swapped component shows up in
    // the checks.
    const std::vector<Vector3> kNormals = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
    const std::vector<Vector4> kTangents = {{1, 0, 0, 1}, {0, 1, 0, -1}, {0, 0, 1, 1}, {1, 0, 0, -1}};
    // Includes values such as 0.1 that a byte cannot hold exactly, so a colour stored as bytes
    // would be noticed on reading back.
    const std::vector<Color> kColors = {
        {0.5f, 0, 1, 0.25f}, {1, 1, 1, 1}, {0, 0, 0, 0}, {0.1f, 0.2f, 0.3f, 0.4f}};
    const std::vector<Color32> kColors32 = {{1, 2, 3, 4}, {255, 0, 128, 7}, {9, 9, 9, 9}, {0, 0, 0, 255}};
    // These helpers read a channel back through the script getters, so each check covers a setter
    // and its getter together.
    auto normals = [](ScriptMesh& m)
    {
        auto a = m.get_normals();
        return std::vector<Vector3>(a->Elements(), a->Elements() + a->Length());
    };
    auto tangents = [](ScriptMesh& m)
    {
        auto a = m.get_tangents();
        return std::vector<Vector4>(a->Elements(), a->Elements() + a->Length());
    };
    auto colors32 = [](ScriptMesh& m)
    {
        // Four bytes per colour in the order r, g, b, a: index 3 is the first alpha and index 12
        // the red of the fourth colour.
        auto a = m.get_colors32();
        std::vector<uint8_t> bytes;
        for (uint32_t i = 0; i < a->Length(); ++i)
            bytes.insert(bytes.end(), {(*a)[i].r, (*a)[i].g, (*a)[i].b, (*a)[i].a});
        return bytes;
    };
    auto colors = [](ScriptMesh& m)
    {
        auto a = m.get_colors();
        std::vector<float> values;
        for (uint32_t i = 0; i < a->Length(); ++i)
            values.insert(values.end(), {(*a)[i].r, (*a)[i].g, (*a)[i].b, (*a)[i].a});
        return values;
    };
    auto uv2 = [](ScriptMesh& m) { return Floats(m.get_uv2()); };

    const struct
    {
        const char* name;
        std::function<void(ScriptMesh&)> call;
        std::string error; // empty: none
        std::function<void(ScriptMesh&)> check;
    } cases[] = {
        {"normals round trip", [&](ScriptMesh& m) { m.set_normals(ArrayOf(kNormals)); }, "",
         [&](ScriptMesh& m)
         {
             EXPECT_EQ(Floats(m.get_normals()).size(), 12u);
             EXPECT_EQ(normals(m)[1].y, 1);
         }},
        {"normals of another length keep the old ones",
         [&](ScriptMesh& m)
         {
             // The first call succeeds and the second one, with one normal for four vertices, is
             // refused. The z of 1 read afterwards comes from the first.
             m.set_normals(ArrayOf(kNormals));
             m.set_normals(ArrayOf(std::vector<Vector3>{{1, 0, 0}}));
         },
         OutOfBounds("normals"), [&](ScriptMesh& m) { EXPECT_EQ(normals(m)[0].z, 1); }},
        {"empty normals remove the channel",
         [&](ScriptMesh& m)
         {
             // An empty array is not a wrong length: it removes the channel without a message.
             m.set_normals(ArrayOf(kNormals));
             m.set_normals(ArrayOf(std::vector<Vector3>{}));
         },
         "", [&](ScriptMesh& m) { EXPECT_EQ(m.get_normals()->Length(), 0u); }},
        {"normals from a list", [&](ScriptMesh& m) { m.SetNormals(ListOf(kNormals)); }, "",
         [&](ScriptMesh& m) { EXPECT_EQ(normals(m)[3].z, -1); }},
        {"tangents round trip with their sign", [&](ScriptMesh& m) { m.set_tangents(ArrayOf(kTangents)); },
         "",
         [&](ScriptMesh& m)
         {
             // The w of a tangent carries a sign and must survive next to x, y and z.
             EXPECT_EQ(tangents(m)[1].w, -1);
             EXPECT_EQ(tangents(m)[2].z, 1);
         }},
        {"tangents of another length",
         [&](ScriptMesh& m) {
             m.SetTangents(ListOf(std::vector<Vector4>{{1, 0, 0, 1}}));
         },
         OutOfBounds("tangents"), [&](ScriptMesh& m) { EXPECT_EQ(m.get_tangents()->Length(), 0u); }},
        {"float colours read back exactly and round as bytes",
         [&](ScriptMesh& m) { m.set_colors(ArrayOf(kColors)); }, "",
         [&](ScriptMesh& m)
         {
             // Floats come back unchanged: index 15 is the alpha of the fourth colour, 0.4. As
             // bytes they are rounded: 0.5 * 255 = 127.5 becomes 128, and 0.25 * 255 = 63.75
             // becomes 64.
             EXPECT_EQ(colors(m)[0], 0.5f);
             EXPECT_EQ(colors(m)[15], 0.4f);
             EXPECT_EQ(colors32(m)[0], 128);
             EXPECT_EQ(colors32(m)[3], 64);
         }},
        {"byte colours from an array and a list",
         [&](ScriptMesh& m)
         {
             m.set_colors32(ArrayOf(kColors32));
             // The list holds the colours in reverse, so the checks can tell that it replaced the
             // array.
             m.SetColors(ListOf(std::vector<Color32>(kColors32.rbegin(), kColors32.rend())));
         },
         "",
         [&](ScriptMesh& m)
         {
             // After the reversal the first colour is {0, 0, 0, 255}, so byte 3 is 255. The fourth
             // is {1, 2, 3, 4}, so byte 12 is 1. Read as a float, the alpha of 255 is 1.0.
             EXPECT_EQ(colors32(m)[3], 255);
             EXPECT_EQ(colors32(m)[12], 1);
             EXPECT_EQ(colors(m)[3], 1.0f);
         }},
        {"colours of another length",
         [&](ScriptMesh& m)
         {
             // The empty array is accepted silently. Five colours for four vertices are then
             // refused, so one error is expected and no colours remain.
             m.set_colors(ArrayOf(std::vector<Color>{}));
             m.set_colors32(ArrayOf(std::vector<Color32>(5)));
         },
         OutOfBounds("colors"), [&](ScriptMesh& m) { EXPECT_EQ(m.get_colors()->Length(), 0u); }},
        {"a second texture set from a list",
         [&](ScriptMesh& m) {
             // SetUVs counts texture sets from 0, so set 1 is what get_uv2 returns.
             m.SetUVs(1, ListOf(std::vector<Vector2>{{1, 2}, {3, 4}, {5, 6}, {7, 8}}));
         },
         "",
         [&](ScriptMesh& m) {
             EXPECT_EQ(uv2(m), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
         }},
        {"three-component texture coordinates read back as two",
         [&](ScriptMesh& m) {
             // The third component is 9 throughout, so it would stand out if the getter did not
             // leave it off.
             m.SetUVs(0, ListOf(std::vector<Vector3>{{1, 2, 9}, {3, 4, 9}, {5, 6, 9}, {7, 8, 9}}));
         },
         "",
         [&](ScriptMesh& m) {
             EXPECT_EQ(Floats(m.get_uv()), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
         }},
        {"texture coordinates of another length",
         [&](ScriptMesh& m) {
             // The message names the set as scripts know it: set 1 is reported as uv2.
             m.SetUVs(1, ListOf(std::vector<Vector4>{{1, 2, 3, 4}}));
         },
         OutOfBounds("uv2"), [&](ScriptMesh& m) { EXPECT_EQ(m.get_uv2()->Length(), 0u); }},
        {"vertices from a list with spare capacity",
         [&](ScriptMesh& m)
         {
             auto list = ListOf(std::vector<Vector3>{{2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}, {9, 9, 9}});
             // Leaves five elements in the backing array but a count of 4. The setter must go by
             // the count: taking the whole array would add the vertex (9, 9, 9).
             list->_size = 4;
             m.SetVertices(list);
         },
         "",
         [&](ScriptMesh& m)
         {
             EXPECT_EQ(m.get_vertexCount(), 4);
             EXPECT_EQ(Floats(m.get_vertices())[0], 2);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from a new quad, so no case depends on the one before it.
        Ref<ScriptMesh> mesh = MakeQuad();
        m_Log.clear();
        c.call(*mesh);
        EXPECT_EQ(Errors(), c.error.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
        c.check(*mesh);
    }
}

// Index, bounds and whole-mesh calls of the table.
TEST_F(MeshScripts, IndexBoundsAndClearCallsOfTheTableFollowTheMeshWithTheirMessages)
{
    using OrvelEngine::Vector3;
    // Centre first, then the extents, which are half the size along each axis.
    auto bounds = [](ScriptMesh& m)
    {
        const OrvelEngine::Bounds b = m.get_bounds();
        return std::vector<float>{b.m_Center.x,  b.m_Center.y,  b.m_Center.z,
                                  b.m_Extents.x, b.m_Extents.y, b.m_Extents.z};
    };
    // The quad covers 0 to 1 in x and y and is flat in z, so centre and extents are both (0.5,
    // 0.5, 0).
    const std::vector<float> kQuadBounds = {0.5f, 0.5f, 0, 0.5f, 0.5f, 0};
    const struct
    {
        const char* name;
        std::function<void(ScriptMesh&)> call;
        const char* error; // nullptr: none
        std::function<void(ScriptMesh&, Mesh&)> check;
    } cases[] = {
        {"bounds of the quad", [](ScriptMesh&) {}, nullptr,
         [&](ScriptMesh& m, Mesh&) { EXPECT_EQ(bounds(m), kQuadBounds); }},
        {"moved vertices keep the bounds until they are recalculated",
         [&](ScriptMesh& m) {
             // The same number of vertices as before, so UVs and triangles stay valid and only the
             // positions change.
             m.set_vertices(Vectors3({{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}}));
         },
         nullptr,
         [&](ScriptMesh& m, Mesh&)
         {
             EXPECT_EQ(bounds(m), kQuadBounds);
             // The vertices now span 0 to 4 and 0 to 2, so recalculating gives the centre (2, 1,
             // 0) and the extents (2, 1, 0). Until then the old bounds are returned.
             m.RecalculateBounds();
             EXPECT_EQ(bounds(m), (std::vector<float>{2, 1, 0, 2, 1, 0}));
         }},
        {"triangles of a list into sub-mesh 0",
         [](ScriptMesh& m) {
             m.SetTriangles(ListOf(std::vector<int32_t>{3, 2, 1}), 0);
         },
         nullptr,
         [](ScriptMesh& m, Mesh&) {
             // The three new indices replace the quad's six.
             EXPECT_EQ(Values(m.GetIndices(0)), (std::vector<int32_t>{3, 2, 1}));
         }},
        {"a null list sets no indices",
         [](ScriptMesh& m) { m.SetTriangles(Ref<calvex::List<int32_t>>(), 0); }, nullptr,
         [](ScriptMesh& m, Mesh&) { EXPECT_EQ(m.GetIndices(0)->Length(), 0u); }},
        {"triangles into a sub-mesh that does not exist",
         [](ScriptMesh& m) {
             // The quad has sub-mesh 0 alone, so index 1 is the first invalid one. The check
             // confirms that no sub-mesh is added and the six old indices stay.
             m.SetTriangles(ListOf(std::vector<int32_t>{0, 1, 2}), 1);
         },
         "Failed setting triangles. Submesh index is out of bounds.",
         [](ScriptMesh& m, Mesh&) { EXPECT_EQ(m.GetIndices(0)->Length(), 6u); }},
        {"triangles of a list past the vertices",
         [](ScriptMesh& m) {
             m.SetTriangles(ListOf(std::vector<int32_t>{0, 1, 4}), 0);
         },
         "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: 3, "
         "VertexCount: 4",
         [](ScriptMesh& m, Mesh&) { EXPECT_EQ(m.GetIndices(0)->Length(), 6u); }},
        {"indices of a sub-mesh that does not exist",
         [](ScriptMesh& m) { EXPECT_EQ(m.GetIndices(1)->Length(), 0u); },
         "Failed getting indices. Submesh index is out of bounds.", [](ScriptMesh&, Mesh&) {}},
        {"clear keeping the layout", [](ScriptMesh& m) { m.Clear(); }, nullptr,
         [](ScriptMesh& m, Mesh& native)
         {
             EXPECT_EQ(m.get_vertexCount(), 0);
             // Plain Clear removes the vertices but keeps the channels the quad had, positions and
             // the first UV set, along with one empty sub-mesh.
             EXPECT_EQ(native.GetChannelMask(),
                       (1u << kVertexChannelPosition) | (1u << kVertexChannelTexCoord0));
             EXPECT_EQ(native.GetSubMeshCount(), 1u);
             EXPECT_EQ(m.get_triangles()->Length(), 0u);
         }},
        {"clear dropping the layout", [](ScriptMesh& m) { m.Clear(false); }, nullptr,
         [](ScriptMesh& m, Mesh& native)
         {
             EXPECT_EQ(m.get_vertexCount(), 0);
             // Passing false drops the channels too. The one sub-mesh is still there.
             EXPECT_EQ(native.GetChannelMask(), 0u);
             EXPECT_EQ(native.GetSubMeshCount(), 1u);
         }},
        {"marked dynamic", [](ScriptMesh& m) { m.MarkDynamic(); }, nullptr,
         [](ScriptMesh&, Mesh& native) { EXPECT_TRUE(native.IsDynamic()); }},
        {"optimize changes nothing", [](ScriptMesh& m) { m.Optimize(); }, nullptr,
         [](ScriptMesh& m, Mesh&) {
             EXPECT_EQ(Values(m.get_triangles()), (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
         }},
        {"the bare bounds wrapper answers as the property", [](ScriptMesh&) {}, nullptr,
         [&](ScriptMesh& m, Mesh&)
         {
             OrvelEngine::Bounds b{};
             // An instance call: the mesh is passed as the object, and the bounds are written
             // through the address given as the argument.
             CallReflected(calvex::ClassOf<ScriptMesh>(), "INTERNAL_get_bounds", &m, {&b});
             EXPECT_TRUE(SameBytes(b, m.get_bounds()));
         }},
        {"a second set of the same triangles keeps the sub-mesh and its bounds",
         [&](ScriptMesh& m) {
             // The same two triangles with other corners first, so the index order changes but the
             // covered area does not.
             m.set_triangles(Ints({2, 1, 0, 3, 2, 0}));
         },
         nullptr,
         [&](ScriptMesh& m, Mesh& native)
         {
             EXPECT_EQ(Values(m.get_triangles()), (std::vector<int32_t>{2, 1, 0, 3, 2, 0}));
             EXPECT_EQ(native.GetSubMeshCount(), 1u);
             EXPECT_EQ(native.GetSubMesh(0).localAABB.GetMax(), (Vector3f{1, 1, 0}));
             EXPECT_EQ(bounds(m), kQuadBounds);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<ScriptMesh> mesh = MakeQuad();
        m_Log.clear();
        c.call(*mesh);
        EXPECT_EQ(Errors(), c.error ? std::vector<std::string>{c.error} : std::vector<std::string>{});
        // MakeQuad has just recorded this case's native mesh, so back() belongs to the script mesh
        // passed beside it.
        c.check(*mesh, *m_Made.back());
    }
}

// A mesh made by script calls, uploaded and drawn by Mesa's GL ES device
// into a 32 x 32 screen.
TEST_F(MeshScripts, AMeshBuiltByScriptCallsDrawsOnTheGLESDevice)
{
    constexpr int32_t kSize = 32;
    GLTestScreen screen;
    ASSERT_TRUE(screen.Start(3, kSize, kSize));
    GraphicsCaps caps;
    GfxDeviceGLES* device = nullptr;
    {
        // Keeps the output of device creation off the console. The capture ends with this block,
        // so later messages are printed as usual.
        ConsoleCapture quiet;
        device = OrvelNew<GfxDeviceGLES>(kMemGfxDevice, caps);
        ASSERT_TRUE(device->Init(4));
    }
    // The fixture's device is set aside and made current again at the end, because TearDown
    // expects to find it there.
    GfxDevice* recording = PeekGfxDevice();
    SetGfxDevice(device);
    screen.Show(*device);
    device->BeginFrame();
    device->SetViewport(GfxRect{0, 0, kSize, kSize});
    // With all three matrices set to identity, vertex positions are already clip coordinates: x
    // from -1 to 0 is the left half of the screen.
    device->SetViewMatrix(Matrix4x4f().SetIdentity());
    device->SetProjectionMatrix(Matrix4x4f().SetIdentity());
    device->SetWorldMatrix(Matrix4x4f().SetIdentity());
    device->Clear(kGfxClearColor, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);

    {
        // The left half of the screen, UVs running 0 to 1 across it.
        Ref<ScriptMesh> managed = calvex::New<ScriptMesh>();
        // Not recorded in m_Made: this mesh is destroyed at the end of the block, while the GLES
        // device that holds its buffers is still current.
        auto* mesh = static_cast<Mesh*>(GetCachedPtrFromScriptingObject(managed.Get()));
        managed->set_vertices(Vectors3({{-1, -1, 0}, {-1, 1, 0}, {0, 1, 0}, {0, -1, 0}}));
        managed->set_uv(Vectors2({{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
        managed->set_triangles(Ints({0, 1, 2, 0, 2, 3}));

        GpuProgramCreationRecord record("Test/MeshUV");
        const GpuProgramSource source{kUVColourES3, std::strlen(kUVColourES3)};
        auto program = std::make_unique<GlslGpuProgramGLES>(device->GetWrapper(), source, record, nullptr);
        ASSERT_TRUE(program->IsSupported());
        std::vector<uint8_t> values;
        GpuProgramParameters* params = record.GetParams();
        // The parameters may be missing. In that case the stage below gets a null value pointer as
        // well.
        if (params != nullptr)
            params->PrepareValues(nullptr, nullptr, device->GetBuiltinParamValues(), values, 0, nullptr,
                                  nullptr);
        // Stages without a program stay null. Slot 1 alone is filled, and program, parameters and
        // values must all use the same slot.
        GpuProgram* stagePrograms[kShaderStageCount] = {};
        const GpuProgramParameters* stageParams[kShaderStageCount] = {};
        const uint8_t* stageValues[kShaderStageCount] = {};
        stagePrograms[1] = program.get();
        stageParams[1] = params;
        stageValues[1] = params != nullptr ? values.data() : nullptr;
        device->SetShadersThreadable(stagePrograms, stageParams, stageValues);

        MeshBuffers buffers;
        // Asks for just the two channels that the program reads.
        ASSERT_TRUE(
            mesh->GetMeshBuffers(buffers, (1u << kVertexChannelPosition) | (1u << kVertexChannelTexCoord0)));
        const DrawBuffersRange range = mesh->GetDrawRange(0, false);
        device->DrawBuffers(buffers.indexBuffer, buffers.streams, buffers.streamCount, &range, 1,
                            buffers.declaration, record.GetChannelAssigns());
        // The device takes over the program and destroys it. release() keeps the unique_ptr from
        // deleting it a second time.
        device->DestroyGpuProgram(program.release());
        DestroyObjectInstance(mesh);
    }

    // Pixel centres: u = (x + 0.5) / 16 on the left half, v = (y + 0.5) / 32.
    for (auto [x, y] : {std::pair{1, 1}, std::pair{8, 16}, std::pair{14, 29}, std::pair{4, 24}})
    {
        const std::array<int, 4> pixel = screen.ReadPixel(x, y);
        // The program writes u to red and v to green. For pixel (8, 16), u = 8.5 / 16 * 255 =
        // 135.5 and v = 16.5 / 32 * 255 = 131.5, which come out as 135 and 131 after the rounding
        // here.
        const int u = int((x + 0.5f) / 16 * 255 + 0.5f), v = int((y + 0.5f) / 32 * 255 + 0.5f);
        // A difference of 2 steps out of 255 is allowed for interpolation and rounding on the
        // device.
        EXPECT_LE(std::abs(pixel[0] - u), 2) << x << "," << y;
        EXPECT_LE(std::abs(pixel[1] - v), 2) << x << "," << y;
        EXPECT_EQ(pixel[2], 0);
    }
    EXPECT_EQ(screen.ReadPixel(24, 16), (std::array<int, 4>{0, 0, 0, 255})) << "the right half stays clear";
    // Takes no device argument, so it has to run while the GLES device is current. The recording
    // device is put back only afterwards.
    DestroyGfxDevice();
    SetGfxDevice(recording);
}
} // namespace

namespace
{
TEST_F(MeshScripts, SetUVsRaisesForANullListAndAnUnknownDimensionChangesNothing)
{
    Ref<ScriptMesh> managed = MakeQuad();
    const Mesh& mesh = *m_Made.back();
    EXPECT_EQ(Raised([&] { managed->SetUVs(1, Ref<calvex::List<OrvelEngine::Vector2>>()); }),
              "System.NullReferenceException: Object reference not set to an instance of an object");
    // Taken before the direct call, so that the comparison shows whether a channel was added.
    const uint32_t channels = mesh.GetChannelMask();
    using Body = void (*)(calvex::MObject*, calvex::ArrayBase*, int32_t, int32_t, int32_t);
    // The script method always passes a valid dimension, so the native function is looked up by
    // its signature and called directly. The pointer type has to match it: the mesh object first,
    // then the array and three integers.
    const auto body = reinterpret_cast<Body>(
        calvex::ResolveInternalCall(
            "OrvelEngine.Mesh::SetUVsInternal(System.Array,System.Int32,System.Int32,System.Int32)")
            .function);
    ASSERT_NE(body, nullptr);
    // Twenty floats are four vertices of five components each, so the length fits and the
    // dimension of 5 is the only thing wrong.
    auto values = calvex::Array<float>::New(20);
    body(managed.Get(), values.Get(), 1, 5, 4);
    EXPECT_EQ(mesh.GetChannelMask(), channels) << "no second UV set";
    // The unknown dimension is ignored without a message, unlike a wrong length, which is logged.
    EXPECT_TRUE(LogsContaining("uv").empty());
}
} // namespace
