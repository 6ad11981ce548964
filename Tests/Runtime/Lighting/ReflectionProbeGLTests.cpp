/*
 * Renders a real-time reflection probe inside a closed room of six coloured walls and reads back
 * the middle of each cube face to see that it shows the wall on that side. SetUp puts a script
 * mapper with the filter shaders and the quality settings into the global manager table and then
 * builds the room; TearDown undoes this in a fixed order. The test registers the probe, requests a
 * render and processes the request before it reads the cube. Everything runs once per device
 * level.
 */
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Lighting/ReflectionProbes.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRegistration.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShadersRegistration.h"
#include "Tests/Runtime/Camera/CameraGLTestSupport.h"
#include "Tools/OrvelBuild/BuiltinShaders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{
constexpr int32_t kResolution = 16;

// The colour of the wall each cube face looks at (+x -x +y -y +z -z).
constexpr uint8_t kWallColours[6][3] = {
    {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}, {0, 255, 255},
};

std::string WallShaderSource(const uint8_t (&rgb)[3])
{
    char colour[64];
    // For example, {255, 0, 0} gives vec4(255.0, 0.0, 0.0, 255.0) / 255.0, opaque red. The longest
    // text is 40 characters, which fits the buffer.
    std::snprintf(colour, sizeof(colour), "vec4(%d.0, %d.0, %d.0, 255.0) / 255.0", rgb[0], rgb[1], rgb[2]);
    // Each source holds both stages, picked by VERTEX or FRAGMENT, and starts with its #version
    // line because GLSL allows nothing but comments and white space before it.
    const std::string es3 =
        std::string("#version 300 es\n#ifdef VERTEX\nin vec4 in_POSITION0;\nuniform mat4 "
                    "glstate_matrix_mvp;\nvoid main() { gl_Position = glstate_matrix_mvp * "
                    "in_POSITION0; }\n#endif\n#ifdef FRAGMENT\nprecision mediump float;\nout "
                    "vec4 fragColor;\nvoid main() { fragColor = ") +
        colour + "; }\n#endif\n";
    const std::string es2 =
        std::string("#version 100\n#ifdef VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 "
                    "glstate_matrix_mvp;\nvoid main() { gl_Position = glstate_matrix_mvp * "
                    "_glesVertex; }\n#endif\n#ifdef FRAGMENT\nprecision mediump float;\nvoid "
                    "main() { gl_FragColor = ") +
        colour + "; }\n#endif\n";
    const auto program = [](const char* type, const char* binds, const std::string& a, const std::string& b)
    {
        return std::string("Program \"") + type + "\" { SubProgram \"gles3 \" { " + binds + "\"" + a +
               "\" } SubProgram \"gles \" { " + binds + "\"" + b + "\" } }\n";
    };
    // Cull Off shows a wall from both sides, so MakeRoom need not turn the quads' front faces
    // inwards.
    return "Shader \"Tests/Wall\" {\nSubShader {\n    Pass {\n        Cull Off\n" +
           program("vp", "Bind \"vertex\" vertex ", es3, es2) + program("fp", "", es3, es2) + "    }\n}\n}\n";
}

// A registered real-time box probe in the middle of a room of six flat
// walls, each its own colour, rendered by the manager on the OpenGL ES
// device of Mesa's software rasteriser with the built-in copy and cube filters.
class ReflectionProbeGL : public CameraGLFixture, public ::testing::WithParamInterface<int32_t>
{
protected:
    ReflectionProbeGL() : CameraGLFixture(8, 8) {}
    int32_t DeviceLevel() const override { return GetParam(); }
    void RegisterTestClasses() override
    {
        RegisterMeshSubsystem();
        RegisterShadersSubsystem();
    }
    void SetUp() override
    {
        // Saved before the base SetUp, which can fail: TearDown still runs then and puts this
        // mapper back.
        m_PreviousMapper = GetManagerTable().GetManager(kScriptMapperSlot);
        CameraGLFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_Mapper = static_cast<ScriptMapper*>(
            Object::Produce(ScriptMapper::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        GetManagerTable().SetManager(kScriptMapperSlot, m_Mapper);
        // Resource Internal-BlitCopy.shader, for example, is registered as Hidden/BlitCopy;
        // sources other than these four are passed over.
        for (const BuiltinShaderSource& builtin : GetBuiltinShaderSources())
            for (const char* name : {"BlitCopy", "CubeBlend", "CubeCopy", "CubeBlur"})
                if (std::string(builtin.resourceName) == std::string("Internal-") + name + ".shader")
                    m_Mapper->AddShader(PPtr<Shader>(LoadShader(builtin.source)->GetInstanceID()),
                                        (std::string("Hidden/") + name).c_str());
        m_Quality = static_cast<QualitySettings*>(
            ProduceObject<QualitySettings>(kMemBaseObject, kCreationModeNormal));
        m_Quality->Reset();
        // Real-time probes are turned on at every level, so the test does not depend on which one
        // is current.
        for (QualitySetting& level : m_Quality->m_QualitySettings)
            level.realtimeReflectionProbes = true;
        GetManagerTable().SetManager(kQualitySettingsSlot, m_Quality);
        MakeRoom();
    }
    void TearDown() override
    {
        // The probe manager goes first, while the device and the other managers are still there.
        // Each slot is cleared or restored before its object is destroyed, so the table does not
        // point at a dead one, and the null checks cover a SetUp that stopped early.
        m_Probes.reset();
        GetManagerTable().SetManager(kQualitySettingsSlot, nullptr);
        if (m_Quality != nullptr)
            DestroyObjectInstance(m_Quality);
        GetManagerTable().SetManager(kScriptMapperSlot, m_PreviousMapper);
        if (m_Mapper != nullptr)
            DestroyObjectInstance(m_Mapper);
        if (m_Mesh != nullptr)
            DestroyObjectInstance(m_Mesh);
        DestroyMaterialsAndShaders();
        CleanupMaterialClass();
        CameraGLFixture::TearDown();
    }
    // Walls 10 wide at distance 5 around (1, 2, 3), the probe's position.
    void MakeRoom()
    {
        m_Mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        const Vector3f positions[4] = {
            {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
        ASSERT_TRUE(m_Mesh->SetVertices(positions, 4));
        const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
        ASSERT_TRUE(m_Mesh->SetTriangles(indices, 6, 0));
        m_Mesh->CreateMesh();
        // In the order of kWallColours and of the cube faces, so one index selects wall, colour
        // and face.
        const Vector3f normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        for (int32_t face = 0; face < 6; ++face)
        {
            Orvel::GameObject* wall = CreateGameObject("Wall", {"Transform", "MeshFilter", "MeshRenderer"});
            Transform& transform = *wall->GetTransform();
            // The quad's plane is xy: turn its z onto the wall's axis.
            const Vector3f& n = normals[face];
            // A quarter turn about y takes z to the x axis, and one about x takes it to the y
            // axis. Opposite walls share a turn, as either side of a quad will do.
            const Quaternionf turn = n.x != 0.0f   ? AxisAngleToQuaternion(Vector3f(0, 1, 0), 1.5707963f)
                                     : n.y != 0.0f ? AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707963f)
                                                   : Quaternionf::Identity();
            // The +x wall lands at (6, 2, 3) and, scaled to 10, spans y from -3 to 7 and z from -2
            // to 8, so its edges meet the neighbouring walls.
            transform.SetPositionAndRotation(kCentre + n * 5.0f, turn);
            transform.SetLocalScale(Vector3f(10, 10, 10));
            static_cast<MeshFilter*>(wall->FindComponentOfClass(MeshFilter::kClassID))->SetMesh(m_Mesh);
            auto* renderer = static_cast<MeshRenderer*>(wall->FindComponentOfClass(MeshRenderer::kClassID));
            Orvel::Material* material =
                Orvel::Material::CreateMaterial(LoadShader(WallShaderSource(kWallColours[face])), 0);
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(PPtr<Orvel::Material>(material->GetInstanceID()), 0);
        }
    }
    // The centre texel of level 0 of one face of a cube render texture.
    std::array<uint8_t, 4> CentreTexel(RenderTexture& cube, int32_t face)
    {
        std::array<uint8_t, 4> texel{};
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        // The six face targets are consecutive values in the order +x -x +y -y +z -z, so face 3 is
        // -y.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                               GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face),
                               GLTextureForID(cube.GetTextureID()), 0);
        EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
        glReadPixels(kResolution / 2, kResolution / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        // These GL calls went past the device, so it must not rely on state it remembers from
        // before them.
        m_Device->InvalidateState();
        return texel;
    }

    static inline const Vector3f kCentre{1, 2, 3};
    GameManager* m_PreviousMapper = nullptr;
    ScriptMapper* m_Mapper = nullptr;
    QualitySettings* m_Quality = nullptr;
    Mesh* m_Mesh = nullptr;
    std::unique_ptr<ReflectionProbes> m_Probes = std::make_unique<ReflectionProbes>();
};

TEST_P(ReflectionProbeGL, EachFaceOfARenderedBoxProbeShowsTheWallItFaces)
{
    ReflectionProbe probe;
    probe.mode = 1;
    probe.resolution = kResolution;
    probe.position = kCentre;
    // The walls are 5 away and the room's corners about 8.7, well between the clip planes.
    probe.nearClip = 0.1f;
    probe.farClip = 100.0f;
    probe.clearFlags = 2;
    probe.hdr = false;
    m_Probes->RegisterProbe(probe);
    m_Probes->RequestProbeRender(probe, 2, false);
    {
        ConsoleCapture console;
        EXPECT_TRUE(m_Probes->ProcessProbeRenderRequests());
        // Matches both Error and error, wherever they stand in the console text.
        EXPECT_EQ(console.Text().find("rror"), std::string::npos) << console.Text();
    }
    auto* cube = ObjectCast<RenderTexture>(DereferenceInstanceID(probe.realtimeTexture));
    ASSERT_NE(cube, nullptr);
    ASSERT_TRUE(cube->IsCreated());
    for (int32_t face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        const std::array<uint8_t, 4> texel = CentreTexel(*cube, face);
        // Alpha is left out, and a difference of one step in 255 is allowed for rounding.
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(texel[size_t(channel)], kWallColours[face][channel], 1) << channel;
    }
    // The probe is a local and the manager lives until TearDown, so it is taken out before it goes
    // out of scope.
    m_Probes->UnregisterProbe(probe);
}

INSTANTIATE_TEST_SUITE_P(BothLevels, ReflectionProbeGL, ::testing::Values(2, 1),
                         [](const ::testing::TestParamInfo<int32_t>& info)
                         { return info.param == 2 ? std::string("GLES3") : std::string("GLES2"); });
} // namespace
