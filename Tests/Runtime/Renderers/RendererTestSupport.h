/*
 * Puts mesh renderers on game objects for tests, and turns their visibility messages into text
 * that a test can compare. The probe's log and action table are function statics shared by every
 * probe, so SetUp empties both, and TearDown drops the actions because their closures may refer to
 * locals of the finished test. Each mesh from MakeMesh is noted for destruction in TearDown,
 * followed by the materials still registered and then the base teardown. Game objects from
 * MakeRenderer are not noted here.
 */
#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Culling/RendererScene.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRegistration.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShadersRegistration.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

// Hears a renderer's visibility messages on its game object: each lands in
// the log as "visible <name>" or "invisible <name>", and an action under
// that entry may act on the game object.
class RendererMessageProbe : public Behaviour
{
public:
    static constexpr int32_t kClassID = 233;
    RendererMessageProbe(int32_t label, CreationMode mode) : Behaviour(label, mode) {}
    int32_t GetClassID() const override { return kClassID; }
    // Both manager hooks are empty, so the probe joins no manager and hears messages only through
    // the handlers registered for its class.
    void AddToManager() override {}
    void RemoveFromManager() override {}

    static std::vector<std::string>& Log()
    {
        static std::vector<std::string> log;
        return log;
    }
    static std::map<std::string, std::function<void()>>& Actions()
    {
        static std::map<std::string, std::function<void()>> actions;
        return actions;
    }
    // The cast holds because both handlers are registered for this class ID. A probe on an object
    // named "seen" produces "visible seen".
    static void Record(Object* receiver, const char* message)
    {
        const std::string entry = std::string(message) + " " +
                                  static_cast<RendererMessageProbe*>(receiver)->GetGameObject()->GetName();
        Log().push_back(entry);
        // The entry is logged before its action runs, so messages caused by the action come later
        // in the log. An entry without an action is only logged.
        if (auto action = Actions().find(entry); action != Actions().end())
            action->second();
    }
    static void Register()
    {
        Object::RegisterClass(kClassID, Behaviour::kClassID, "RendererMessageProbe",
                              sizeof(RendererMessageProbe), &ProduceObject<RendererMessageProbe>, false);
    }
    static void Initialize()
    {
        RegisterClassMessageHandler(
            kClassID, kBecameVisible, [](Object* o, int32_t, const MessageData&) { Record(o, "visible"); },
            0);
        RegisterClassMessageHandler(
            kClassID, kBecameInvisible,
            [](Object* o, int32_t, const MessageData&) { Record(o, "invisible"); }, 0);
    }
};

// Game objects with mesh filters and renderers in a fresh registry, and meshes as registered objects.
class RendererFixture : public CameraFixture
{
protected:
    void RegisterTestClasses() override
    {
        RegisterMeshSubsystem();
        RegisterShadersSubsystem();
        // Register describes the class and Initialize attaches its handlers; with the first alone,
        // messages would never reach Record.
        Object::AddClassRegistration(RendererMessageProbe::kClassID, &RendererMessageProbe::Register,
                                     &RendererMessageProbe::Initialize, nullptr, nullptr);
    }
    void SetUp() override
    {
        CameraFixture::SetUp();
        RendererMessageProbe::Log().clear();
        RendererMessageProbe::Actions().clear();
    }
    void TearDown() override
    {
        RendererMessageProbe::Actions().clear();
        // A test that destroys one of these meshes itself must clear m_Meshes first, or this loop
        // would destroy it a second time.
        for (Mesh* mesh : m_Meshes)
            DestroyObjectInstance(mesh);
        m_Meshes.clear();
        // Render nodes made the default material; it goes with this registry.
        dynamic_array<int32_t> materials(kMemTempAlloc);
        Object::FindInstanceIDsOfType(Orvel::Material::kClassID, materials, false);
        // Each ID is looked up again, so a material that is already gone is passed over.
        for (int32_t instanceID : materials)
            if (Object* material = Find(instanceID))
                DestroyObjectInstance(material);
        CleanupMaterialClass();
        CameraFixture::TearDown();
    }

    Mesh& MakeMesh(const char* name)
    {
        auto* mesh =
            static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        mesh->SetName(name);
        m_Meshes.push_back(mesh);
        return *mesh;
    }

    // A null mesh leaves the filter empty. The returned reference is to a component, so it ends
    // with its game object.
    static MeshRenderer& MakeRenderer(const char* name, const Mesh* mesh = nullptr, bool withProbe = false)
    {
        Orvel::GameObject* gameObject =
            withProbe
                ? CreateGameObject(name, {"Transform", "MeshFilter", "MeshRenderer", "RendererMessageProbe"})
                : CreateGameObject(name, {"Transform", "MeshFilter", "MeshRenderer"});
        auto* filter = static_cast<MeshFilter*>(gameObject->FindComponentOfClass(MeshFilter::kClassID));
        filter->SetMesh(mesh);
        return *static_cast<MeshRenderer*>(gameObject->FindComponentOfClass(MeshRenderer::kClassID));
    }

    std::vector<Mesh*> m_Meshes;
};
