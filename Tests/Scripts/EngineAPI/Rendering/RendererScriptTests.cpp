/*
 * Drives renderers, mesh filters and meshes through their script wrappers and checks the native
 * objects behind them. A fixture puts a recording graphics device in place, builds one game object
 * with a mesh filter and a mesh renderer, and holds both the native pointers and the script
 * wrappers. The tests usually write through one side and read through the other, so a value lost
 * between the two shows up. Native meshes and materials made on the way are listed in one shared
 * vector, which teardown empties of live objects before the earlier device comes back.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Scripts/EngineAPI/Rendering/Renderer.h"
#include "Scripts/EngineAPI/Rendering/SortingLayer.h"

#include <string>
#include <vector>

namespace
{
using calvex::Ref;

// A game object with a mesh filter and renderer, seen from scripts.
class RendererScripts : public ScriptFixture
{
protected:
    // The recording device becomes current before the components exist, so graphics work they
    // start goes to it. The fatal assertion stops the set-up before a wrapper is made from a null
    // renderer; the test body is then skipped, but TearDown still runs.
    void SetUp() override
    {
        ScriptFixture::SetUp();
        m_Previous = PeekGfxDevice();
        SetGfxDevice(&m_Device);
        Orvel::GameObject* gameObject = MakeObject("Drawn");
        std::string error;
        filter = static_cast<MeshFilter*>(AddComponentByName(*gameObject, "MeshFilter", &error));
        renderer = static_cast<MeshRenderer*>(AddComponentByName(*gameObject, "MeshRenderer", &error));
        ASSERT_NE(renderer, nullptr) << error;
        scriptRenderer = Ref<OrvelEngine::Renderer>(
            static_cast<OrvelEngine::Renderer*>(GetOrCreateScriptingObject(renderer)));
        scriptFilter = Ref<OrvelEngine::MeshFilter>(
            static_cast<OrvelEngine::MeshFilter*>(GetOrCreateScriptingObject(filter)));
    }
    // The made objects go while the recording device is still current. The wrappers are dropped
    // before the base fixture shuts down, and the earlier device is put back before m_Device, a
    // member, is destructed with the fixture.
    void TearDown() override
    {
        for (Object* object : m_Made)
            DestroyObjectInstance(object);
        scriptRenderer = nullptr;
        scriptFilter = nullptr;
        SetGfxDevice(m_Previous);
        ScriptFixture::TearDown();
    }

    // The material is listed in m_Made, so teardown destroys it and a test must not do so itself.
    Orvel::Material* MakeMaterial(const char* name)
    {
        Orvel::Material* material = Orvel::Material::CreateMaterial(nullptr, 0);
        material->SetName(name);
        m_Made.push_back(material);
        return material;
    }
    Ref<OrvelEngine::Material> Wrap(Orvel::Material* material)
    {
        return Ref<OrvelEngine::Material>(
            static_cast<OrvelEngine::Material*>(GetOrCreateScriptingObject(material)));
    }
    // A script mesh named name: a unit quad at x, with UVs and two triangles.
    Ref<OrvelEngine::Mesh> MakeQuad(const char* name, float x)
    {
        Ref<OrvelEngine::Mesh> managed = calvex::New<OrvelEngine::Mesh>();
        // The native mesh is listed straight away, which makes it m_Made.back() until something
        // else is added. The naming below and the sub-mesh check at the end of the combine test
        // both rely on that.
        m_Made.push_back(GetCachedPtrFromScriptingObject(managed.Get()));
        m_Made.back()->SetName(name);
        auto corners = OrvelEngine::Mesh::Vector3s::New(4);
        // The corners run round the quad: x = 2 gives (2,0), (3,0), (3,1), (2,1). They are set
        // before the triangles, so the indices 0 to 3 name vertices that already exist.
        const OrvelEngine::Vector3 at[] = {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}};
        for (uint32_t i = 0; i < 4; ++i)
            (*corners)[i] = at[i];
        managed->set_vertices(corners);
        auto triangles = OrvelEngine::Mesh::Ints::New(6);
        // Both triangles share the diagonal from corner 0 to corner 2.
        const int32_t indices[] = {0, 1, 2, 0, 2, 3};
        for (uint32_t i = 0; i < 6; ++i)
            (*triangles)[i] = indices[i];
        managed->set_triangles(triangles);
        return managed;
    }
    // The mode is a bit mask: an entry counts if it shares at least one bit with it. Messages keep
    // the order in which they were logged, and entries from earlier calls are included unless the
    // caller clears m_Log first.
    std::vector<std::string> Messages(uint32_t mode) const
    {
        std::vector<std::string> messages;
        for (const ScriptLogEntry& entry : m_Log)
            if (entry.mode & mode)
                messages.push_back(entry.message);
        return messages;
    }

    // Native objects that teardown destroys. List each one once, and leave out those a test
    // destroys itself, or they would be destroyed twice.
    std::vector<Object*> m_Made;
    RecordingGfxDevice m_Device{RecordingGfxDevice::Options{}};
    GfxDevice* m_Previous = nullptr;
    MeshFilter* filter = nullptr;
    MeshRenderer* renderer = nullptr;
    Ref<OrvelEngine::Renderer> scriptRenderer;
    Ref<OrvelEngine::MeshFilter> scriptFilter;
};

// The order is cut to a signed 16-bit number, so 40000 reads back as 40000 - 65536 = -25536. In
// the sort key it fills the low half with 32768 added: -25536 gives 7232 = 0x1C40 and -1 gives
// 32767 = 0x7FFF. That shift lets an unsigned comparison of keys order negative values before
// positive ones. The upper half stays 0x8000 because the layer is not touched.
TEST_F(RendererScripts, SortingOrderIsKeptAsSixteenBitsAndMakesTheSortKey)
{
    ASSERT_TRUE(scriptRenderer);
    EXPECT_EQ(scriptRenderer->get_sortingOrder(), 0);
    EXPECT_EQ(scriptRenderer->get_sortingLayerID(), 0);
    scriptRenderer->set_sortingOrder(40000);
    EXPECT_EQ(scriptRenderer->get_sortingOrder(), -25536);
    EXPECT_EQ(renderer->GetSortKey(), 0x80001C40u);
    scriptRenderer->set_sortingOrder(-1);
    EXPECT_EQ(renderer->GetSortKey(), 0x80007FFFu);
    // The new renderer's one slot is empty: no material.
    EXPECT_FALSE(scriptRenderer->get_sharedMaterial());
}

TEST_F(RendererScripts, SharedMaterialsRefuseANullArrayAndAnEmptyOneLeavesNone)
{
    // Slot 0 is filled first so that the refused null array has something it could wrongly remove.
    renderer->SetMaterial(PPtr<Orvel::Material>(MakeMaterial("Paint")->GetInstanceID()), 0);
    EXPECT_EQ(Raised([&] { scriptRenderer->set_sharedMaterials(nullptr); }),
              "System.NullReferenceException: material array is null");
    EXPECT_EQ(renderer->GetMaterialCount(), 1) << "unchanged";
    scriptRenderer->set_sharedMaterials(calvex::Array<Ref<OrvelEngine::Material>>::New(0));
    EXPECT_EQ(renderer->GetMaterialCount(), 0);
    EXPECT_FALSE(scriptRenderer->get_sharedMaterial());
    // Layer 0 and an unknown layer both answer 0, so the value alone cannot tell a caller whether
    // the layer exists.
    EXPECT_EQ(OrvelEngine::SortingLayer::GetLayerValueFromID(0), 0);
    EXPECT_EQ(OrvelEngine::SortingLayer::GetLayerValueFromID(12345), 0) << "no such layer";
}

TEST_F(RendererScripts, ASetMeshReachesTheRendererAndNullClearsIt)
{
    ASSERT_TRUE(scriptFilter);
    // This mesh stays out of m_Made because the test destroys it on its last line, once the filter
    // and the renderer have let go of it.
    Ref<OrvelEngine::Mesh> managed = calvex::New<OrvelEngine::Mesh>();
    auto* mesh = static_cast<Mesh*>(GetCachedPtrFromScriptingObject(managed.Get()));
    scriptFilter->set_mesh(managed);
    EXPECT_EQ(filter->GetSharedMesh(), mesh->GetInstanceID());
    // Only the filter was given the mesh; the renderer on the same game object has to pick it up
    // from there.
    EXPECT_EQ(renderer->GetCachedMesh(), mesh);
    EXPECT_EQ(scriptFilter->get_sharedMesh().Get(), managed.Get());
    scriptFilter->set_mesh(Ref<OrvelEngine::Mesh>());
    EXPECT_EQ(renderer->GetCachedMesh(), nullptr);
    EXPECT_FALSE(scriptFilter->get_sharedMesh());
    DestroyObjectInstance(mesh);
}

TEST_F(RendererScripts, MaterialMakesSlotZeroPrivateOnceAndSharedMaterialsReplaceTheList)
{
    Orvel::Material* paint = MakeMaterial("Paint");
    renderer->SetMaterial(PPtr<Orvel::Material>(paint->GetInstanceID()), 0);
    // The first read copies the material in slot 0 and puts the copy in its place. The copy is a
    // new native object, so it is listed for teardown below.
    Ref<OrvelEngine::Material> own = scriptRenderer->get_material();
    ASSERT_TRUE(own);
    auto* instance = static_cast<Orvel::Material*>(GetCachedPtrFromScriptingObject(own.Get()));
    m_Made.push_back(instance);
    EXPECT_NE(instance, paint);
    EXPECT_STREQ(instance->GetName(), "Paint (Instance)");
    EXPECT_EQ(renderer->GetMaterial(0).GetInstanceID(), instance->GetInstanceID());
    EXPECT_EQ(scriptRenderer->get_material().Get(), own.Get()) << "the private copy is made once";
    // After the copy, the shared getter answers the private material too, since both read the same
    // slot.
    EXPECT_EQ(scriptRenderer->get_sharedMaterial().Get(), own.Get());

    Orvel::Material* ink = MakeMaterial("Ink");
    // Element 1 is never assigned and stays null, which tests a gap in the middle of the list.
    auto materials = calvex::Array<Ref<OrvelEngine::Material>>::New(3);
    (*materials)[0] = Wrap(ink);
    (*materials)[2] = Wrap(paint);
    scriptRenderer->set_sharedMaterials(materials);
    ASSERT_EQ(renderer->GetMaterialCount(), 3);
    EXPECT_EQ(renderer->GetMaterial(0).GetInstanceID(), ink->GetInstanceID());
    EXPECT_EQ(renderer->GetMaterial(1).GetInstanceID(), 0) << "a null element empties its slot";
    EXPECT_EQ(renderer->GetMaterial(2).GetInstanceID(), paint->GetInstanceID());
    scriptRenderer->set_sharedMaterials(calvex::Array<Ref<OrvelEngine::Material>>::New(0));
    EXPECT_EQ(renderer->GetMaterialCount(), 0);

    // With no slot left the instance starts from no material and the list grows to hold it.
    Ref<OrvelEngine::Material> fresh = scriptRenderer->get_material();
    ASSERT_TRUE(fresh);
    m_Made.push_back(GetCachedPtrFromScriptingObject(fresh.Get()));
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    // Comparing instance IDs shows that the new instance really sits in slot 0 and was not merely
    // returned.
    EXPECT_EQ(renderer->GetMaterial(0).GetInstanceID(), fresh->GetInstanceID());
}

// Reading the filter's mesh, unlike its shared mesh, replaces what the filter holds with a mesh of
// its own. The second row expects "Drawn" because that is the name SetUp gave the game object.
TEST_F(RendererScripts, MeshGivesTheFilterItsOwnCopyOnceAndTheRendererDrawsIt)
{
    const struct
    {
        const char* name;
        bool shared;
        const char* copyName;
    } cases[] = {
        {"a shared quad is copied", true, "quad Instance"},
        {"no mesh gives a fresh one named after the filter", false, "Drawn"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<OrvelEngine::Mesh> quad = MakeQuad("quad", 0);
        // On the second pass this also takes away the private mesh left by the first, so the
        // getter has to start from nothing.
        scriptFilter->set_mesh(c.shared ? quad : Ref<OrvelEngine::Mesh>());
        Ref<OrvelEngine::Mesh> own = scriptFilter->get_mesh();
        ASSERT_TRUE(own);
        auto* copy = static_cast<Mesh*>(GetCachedPtrFromScriptingObject(own.Get()));
        m_Made.push_back(copy);
        EXPECT_NE(own.Get(), quad.Get());
        EXPECT_STREQ(copy->GetName(), c.copyName);
        // The copy has the quad's 4 vertices, while the fresh mesh starts with 0.
        EXPECT_EQ(own->get_vertexCount(), c.shared ? 4 : 0);
        EXPECT_EQ(quad->get_vertexCount(), 4) << "the shared mesh is left as it was";
        EXPECT_EQ(filter->GetSharedMesh(), copy->GetInstanceID());
        EXPECT_EQ(renderer->GetCachedMesh(), copy);
        EXPECT_EQ(scriptFilter->get_mesh().Get(), own.Get()) << "the filter's own mesh is not copied again";
    }
}

TEST_F(RendererScripts, CombineMeshesMergesTheInstancesAndLogsWhatItSkipsOrRefuses)
{
    Ref<OrvelEngine::Mesh> left = MakeQuad("left", 0);
    Ref<OrvelEngine::Mesh> right = MakeQuad("right", 2);
    OrvelEngine::Matrix4x4 identity{};
    // Elements 0, 5, 10 and 15 are the diagonal of the flat 16-element matrix; the rest were
    // zeroed by the braces.
    for (int i = 0; i < 4; ++i)
        identity.m[i * 5] = 1;
    auto instance = [&](const Ref<OrvelEngine::Mesh>& mesh, int32_t subMesh)
    {
        OrvelEngine::CombineInstance combine;
        combine.set_mesh(mesh);
        combine.m_SubMeshIndex = subMesh;
        combine.m_Transform = identity;
        return combine;
    };
    // Each quad adds 4 vertices and 6 indices, so two give 8 and 12. The first x tells whose
    // vertices come first: 0 for left, 2 for right, and 5 for the target's own quad. The bad
    // sub-mesh row therefore expects 2, because left is dropped and right leads.
    const struct
    {
        const char* name;
        std::vector<OrvelEngine::CombineInstance> inputs;
        int32_t vertices, indices;
        float firstX;
        std::vector<std::string> errors, warnings;
    } cases[] = {
        {"two quads", {instance(left, 0), instance(right, 0)}, 8, 12, 0, {}, {}},
        {"a null mesh is skipped",
         {instance(left, 0), instance(Ref<OrvelEngine::Mesh>(), 0)},
         4,
         6,
         0,
         {},
         {"Combine mesh instance 1 is null."}},
        {"a bad sub-mesh is skipped",
         {instance(left, 3), instance(right, 0)},
         4,
         6,
         2,
         {},
         {"Submesh index 3 is invalid for mesh left."}},
        // The second input becomes the output itself below.
        {"the output among the inputs leaves it unchanged",
         {instance(left, 0), instance(right, 0)},
         4,
         6,
         5,
         {"Cannot combine into a mesh that is also in the CombineInstances input: output"},
         {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto combine = calvex::Array<OrvelEngine::CombineInstance>::New(int64_t(c.inputs.size()));
        for (uint32_t i = 0; i < c.inputs.size(); ++i)
            (*combine)[i] = c.inputs[i];
        // The target starts with a quad of its own, so a merge that appended would give 12
        // vertices in the first row, not 8.
        Ref<OrvelEngine::Mesh> target = MakeQuad("output", 5);
        // Only the refused row expects an error, so a filled error list also marks the row whose
        // second input must be the target. The target is made anew on each pass and cannot be
        // written into the table.
        if (!c.errors.empty())
            (*combine)[1].set_mesh(target);
        // Clearing here, after the inputs are ready, leaves only what CombineMeshes itself logs.
        m_Log.clear();
        target->CombineMeshes(combine, true, true);
        EXPECT_EQ(Messages(kLogModeError), c.errors);
        EXPECT_EQ(Messages(kLogModeWarning), c.warnings);
        EXPECT_EQ(target->get_vertexCount(), c.vertices);
        EXPECT_EQ(int32_t(target->get_triangles()->Length()), c.indices);
        EXPECT_EQ((*target->get_vertices())[0].x, c.firstX);
    }
    // An instance answers its mesh through the engine, and none for a destroyed one.
    OrvelEngine::CombineInstance combine = instance(left, 0);
    EXPECT_EQ(combine.get_mesh().Get(), left.Get());
    EXPECT_FALSE(instance(Ref<OrvelEngine::Mesh>(), 0).get_mesh());
    // The wrapper outlives its native mesh here. The mesh is left out of m_Made because the next
    // line destroys it.
    Ref<OrvelEngine::Mesh> gone = calvex::New<OrvelEngine::Mesh>();
    DestroyObjectInstance(GetCachedPtrFromScriptingObject(gone.Get()));
    EXPECT_EQ(instance(gone, 0).m_MeshInstanceID, 0) << "a destroyed mesh is stored as none";

    // The form with only the instances merges them into one sub-mesh.
    auto both = calvex::Array<OrvelEngine::CombineInstance>::New(2);
    (*both)[0] = instance(left, 0);
    (*both)[1] = instance(right, 0);
    // This must stay the last mesh made, because the final check finds its native object through
    // m_Made.back().
    Ref<OrvelEngine::Mesh> merged = MakeQuad("merged", 7);
    merged->CombineMeshes(both);
    EXPECT_EQ(merged->get_vertexCount(), 8);
    EXPECT_EQ(merged->get_triangles()->Length(), 12u);
    EXPECT_EQ(static_cast<Mesh*>(m_Made.back())->GetSubMeshCount(), 1u);
}
} // namespace
