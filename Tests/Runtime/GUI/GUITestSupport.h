/*
 * Provides the fixture that GUI tests derive from, together with a fake screen of constant size.
 * SetUp installs platform hooks whose factory makes that screen, then sets up the scene and
 * finally the log capture; TearDown undoes this, with the meshes released after the scene. The
 * static helpers build parented canvases and elements, and Refresh brings their render data up to
 * date without batching. Log messages collect in a member that tests can search.
 */
#pragma once

#include "Runtime/GUI/Canvas.h"
#include "Runtime/GUI/CanvasGroup.h"
#include "Runtime/GUI/CanvasManager.h"
#include "Runtime/GUI/CanvasRenderer.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Player/PlayerPlatformHooks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scene/RectTransform.h"
#include "Runtime/Serialize/SerializedObjectCopy.h"
#include "Tests/Runtime/Core/Logging/LogTestSupport.h"
#include "Tests/Runtime/Scene/SceneTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A 320 x 240 screen.
class GUITestScreen : public ScreenManager
{
public:
    bool SetResolutionImmediate(int32_t, int32_t, bool, int32_t) override { return true; }
    int32_t GetWidth() const override { return 320; }
    int32_t GetHeight() const override { return 240; }
    void ApplyCursorLock(bool) override {}
    int32_t GetCursorLockState() const override { return 0; }
    void ApplyCursorVisible(bool) override {}
};

// The included classes, the scene probes and a 320 x 240 screen, with helpers
// that build canvas hierarchies: objects are parented without keeping their
// world pose; meshes are owned by the fixture.
class GUIFixture : public SceneFixture
{
protected:
    void SetUp() override
    {
        // Kept so that TearDown can put the previous hooks back; the hook table is global and
        // outlives the test.
        m_PreviousHooks = GetPlayerPlatformHooks();
        m_Hooks.makeScreenManager = []() -> ScreenManager* { return new GUITestScreen(); };
        SetPlayerPlatformHooks(&m_Hooks);
        // Has to come after the hooks are installed, since the screen manager is made through
        // their factory.
        CreateScreenManager();
        SceneFixture::SetUp();
        // The capture must be current before its static callbacks are registered, as they have no
        // other way to find this fixture's log.
        LogCapture::Current() = &m_Log;
        SetConsolePrintHook(&LogCapture::ConsoleHook);
        GetCallbackRegistry().logMessage.Register(&LogCapture::Callback);
    }
    void TearDown() override
    {
        // The callback goes first, so that no message reaches it once the current capture is null.
        GetCallbackRegistry().logMessage.Unregister(&LogCapture::Callback);
        SetConsolePrintHook(nullptr);
        LogCapture::Current() = nullptr;
        SceneFixture::TearDown();
        // Cleared after the scene is torn down, so that renderers still using a mesh are gone
        // before it is freed.
        m_Meshes.clear();
        DestroyScreenManager();
        SetPlayerPlatformHooks(m_PreviousHooks);
    }

    static void Parent(Orvel::GameObject* child, Orvel::GameObject* parent)
    {
        // A null parent leaves the child a root object, which lets the helpers below pass their
        // parent on unchecked.
        if (parent != nullptr)
            TransformOf(child).SetParentWithFlags(&TransformOf(parent), 0);
    }
    static Orvel::GameObject* MakeChild(const char* name, Orvel::GameObject* parent)
    {
        Orvel::GameObject* gameObject = MakeObject(name);
        Parent(gameObject, parent);
        return gameObject;
    }
    static UI::Canvas* MakeCanvas(const char* name, Orvel::GameObject* parent = nullptr,
                                  UI::CanvasRenderMode mode = UI::kScreenSpaceOverlay)
    {
        Orvel::GameObject* gameObject = CreateGameObject(name, {"RectTransform", "Canvas"});
        Parent(gameObject, parent);
        auto* canvas = static_cast<UI::Canvas*>(gameObject->FindComponentOfClass(UI::Canvas::kClassID));
        // Set after parenting, so a nested canvas receives its mode when it already has a parent,
        // and then reports the root's mode instead.
        canvas->SetRenderMode(mode);
        return canvas;
    }
    static UI::CanvasRenderer* MakeElement(const char* name, Orvel::GameObject* parent)
    {
        Orvel::GameObject* gameObject = CreateGameObject(name, {"RectTransform", "CanvasRenderer"});
        Parent(gameObject, parent);
        return static_cast<UI::CanvasRenderer*>(
            gameObject->FindComponentOfClass(UI::CanvasRenderer::kClassID));
    }
    static UI::RectTransform& RectOf(Orvel::Component* component)
    {
        // The object must have a RectTransform; one created with a plain Transform, such as a
        // camera, must not be passed.
        return *DynamicCastRectTransform(component->GetGameObject()->GetTransform());
    }

    // A quad of size w x h at (x, y) in sub-meshes of 6 indices each, repeated.
    Mesh& MakeQuadMesh(float x, float y, float w, float h, uint32_t subMeshes = 1)
    {
        // Held by pointer so that references returned earlier stay valid when the vector grows.
        m_Meshes.push_back(std::make_unique<Mesh>());
        Mesh& mesh = *m_Meshes.back();
        const Vector3f positions[4] = {{x, y, 0}, {x, y + h, 0}, {x + w, y + h, 0}, {x + w, y, 0}};
        mesh.SetVertices(positions, 4);
        mesh.SetSubMeshCount(subMeshes);
        // Two triangles that share the diagonal from corner 0 to corner 2. The sub-meshes all use
        // these indices and so cover the same area.
        const uint32_t indices[6] = {0, 1, 2, 2, 3, 0};
        for (uint32_t i = 0; i < subMeshes; ++i)
            mesh.SetTriangles(indices, 6, i);
        mesh.RecalculateBounds();
        return mesh;
    }

    // What a batch update does before batching: rebuild, sync, then the same for the nested canvases.
    static void Refresh(UI::Canvas* canvas)
    {
        canvas->RebuildRenderData();
        UI::GetCanvasManagerPtr()->SyncDirtyRenderers(canvas);
        // Canvases that override sorting are not on this list and need a Refresh of their own.
        for (UI::Canvas* nested : canvas->GetNestedCanvases())
            Refresh(nested);
    }

    // A group on the object; the ignore-parent switch has no setter and is loaded as a file would.
    static UI::CanvasGroup* AddGroup(Orvel::GameObject* gameObject, float alpha, bool ignoreParents = false)
    {
        auto* group = Add<UI::CanvasGroup>(*gameObject);
        group->SetAlpha(alpha);
        if (ignoreParents)
        {
            dynamic_array<uint8_t> bytes(kMemTempAlloc);
            // Written after the alpha is set, so that reading the bytes back keeps it.
            EXPECT_TRUE(WriteObjectToVector(*group, bytes, 0));
            // The last field before the closing alignment pad.
            bytes[bytes.size() - 2] = 1;
            EXPECT_TRUE(ReadObjectFromVector(*group, bytes, 0));
            // Guards the byte offset above: if the serialized layout changes, the wrong byte is
            // patched and this fails.
            EXPECT_TRUE(group->GetIgnoreParentGroups());
        }
        return group;
    }

    size_t CountLogged(LogType type, const std::string& message) const
    {
        size_t count = 0;
        // Matches part of a message and counts a logged message once, however often the text
        // occurs in it.
        for (const std::string& logged : m_Log.Messages(type))
            count += logged.find(message) != std::string::npos ? 1 : 0;
        return count;
    }

    LogCapture m_Log;

private:
    // The global hook pointer refers to this member, so the hooks must be replaced before the
    // fixture is destroyed.
    PlayerPlatformHooks m_Hooks{};
    const PlayerPlatformHooks* m_PreviousHooks = nullptr;
    std::vector<std::unique_ptr<Mesh>> m_Meshes;
};
