/*
 * Tests a mesh filter and renderer through their script wrappers, comparing what scripts see with
 * the state of the native components. The fixture puts a recording graphics device in place before
 * it makes the game object, and gives the previous device back after the wrappers are dropped.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/Recording/RecordingGfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Mono/ScriptingObjectAPI.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Scripts/EngineAPI/Renderer.h"

#include <string>

namespace
{
using calvex::Ref;

// A game object with a mesh filter and renderer, seen from scripts.
class RendererScripts : public ScriptFixture
{
protected:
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
    void TearDown() override
    {
        scriptRenderer = nullptr;
        scriptFilter = nullptr;
        // m_Device is a member and dies with the fixture, so leaving it set would leave a dangling
        // device pointer behind.
        SetGfxDevice(m_Previous);
        ScriptFixture::TearDown();
    }

    RecordingGfxDevice m_Device{RecordingGfxDevice::Options{}};
    GfxDevice* m_Previous = nullptr;
    MeshFilter* filter = nullptr;
    MeshRenderer* renderer = nullptr;
    Ref<OrvelEngine::Renderer> scriptRenderer;
    Ref<OrvelEngine::MeshFilter> scriptFilter;
};

TEST_F(RendererScripts, SortingOrderIsKeptAsSixteenBitsAndMakesTheSortKey)
{
    ASSERT_TRUE(scriptRenderer);
    EXPECT_EQ(scriptRenderer->get_sortingOrder(), 0);
    EXPECT_EQ(scriptRenderer->get_sortingLayerID(), 0);
    // Too large for a signed 16-bit value, so it wraps: 40000 - 65536 = -25536.
    scriptRenderer->set_sortingOrder(40000);
    EXPECT_EQ(scriptRenderer->get_sortingOrder(), -25536);
    // The low half of the key is the order plus 32768, which makes unsigned keys sort like signed
    // orders: -25536 + 32768 = 7232 = 0x1C40, and -1 gives 0x7FFF. The upper half stays 0x8000
    // with layer ID 0.
    EXPECT_EQ(renderer->GetSortKey(), 0x80001C40u);
    scriptRenderer->set_sortingOrder(-1);
    EXPECT_EQ(renderer->GetSortKey(), 0x80007FFFu);
    // The new renderer's one slot is empty: no material.
    EXPECT_FALSE(scriptRenderer->get_sharedMaterial());
}

TEST_F(RendererScripts, ASetMeshReachesTheRendererAndNullClearsIt)
{
    ASSERT_TRUE(scriptFilter);
    Ref<OrvelEngine::Mesh> managed = calvex::New<OrvelEngine::Mesh>();
    auto* mesh = static_cast<Mesh*>(GetCachedPtrFromScriptingObject(managed.Get()));
    scriptFilter->set_mesh(managed);
    // The filter keeps an instance ID while the renderer caches a pointer, so both are checked.
    EXPECT_EQ(filter->GetSharedMesh(), mesh->GetInstanceID());
    EXPECT_EQ(renderer->GetCachedMesh(), mesh);
    EXPECT_EQ(scriptFilter->get_sharedMesh().Get(), managed.Get());
    // The renderer's cached pointer has to be cleared before the native mesh is destroyed below.
    scriptFilter->set_mesh(Ref<OrvelEngine::Mesh>());
    EXPECT_EQ(renderer->GetCachedMesh(), nullptr);
    EXPECT_FALSE(scriptFilter->get_sharedMesh());
    DestroyObjectInstance(mesh);
}
} // namespace
