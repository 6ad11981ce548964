/*
 * Maps the names of the engine's built-in resources to objects in the default resources file.
 * RegisterResources turns the fixed table into entries with instance IDs and sorts them; Find then
 * searches them by name and class for both GetResource and GetResourceInstanceID. The single
 * manager is made and destroyed by the registered start-up and cleanup callbacks, so its accessors
 * are useful only between the two. UnloadAllResources destroys the objects found and empties the
 * entries.
 */
#include "Runtime/Player/Settings/BuiltinResourceManager.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Serialize/PersistentManager.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int32_t kShader = 48, kTexture2D = 28, kMaterial = 21, kFont = 128, kMesh = 43;
constexpr int32_t kMonoBehaviour = 114, kMonoScript = 115;

// Each row holds the local ID in the file, the name and the class ID. A name alone is not a key:
// "Arial.ttf" is listed as a texture, a material and a font. Names are matched byte for byte,
// folder and case included, so changing one here breaks callers that ask for it. Row order does
// not matter, as the entries are sorted on registration.
constexpr BuiltinResourceEntry kBuiltinResources[] = {
    {17, "Internal-ErrorShader.shader", kShader},
    {62, "Camera-DepthNormalTexture.shader", kShader},
    {64, "Internal-PrePassCollectShadows.shader", kShader},
    {65, "Internal-CombineDepthNormals.shader", kShader},
    {66, "Internal-BlitCopy.shader", kShader},
    {68, "Internal-Clear.shader", kShader},
    {69, "Internal-Colored.shader", kShader},
    {102, "Internal-Flare.shader", kShader},
    {105, "Internal-Halo.shader", kShader},
    {9000, "Internal-GUITextureClip.shader", kShader},
    {9001, "Internal-GUITextureClipText.shader", kShader},
    {9002, "Internal-GUITexture.shader", kShader},
    {9003, "Internal-GUITextureBlit.shader", kShader},
    {10101, "Font.shader", kShader},
    {10753, "Sprites-Default.shader", kShader},
    {10770, "Internal-CubeBlend.shader", kShader},
    {10771, "Internal-CubeCopy.shader", kShader},
    {10772, "Internal-CubeBlur.shader", kShader},
    {10780, "Internal-DeferredShading.shader", kShader},
    {10781, "Internal-PrePassLighting.shader", kShader},
    {10782, "Normal-Diffuse.shader", kShader},
    {10783, "Normal-VertexLit.shader", kShader},
    {10784, "Unlit-Texture.shader", kShader},
    {10790, "UI/UI-Default.shader", kShader},
    {10850, "Unlit-Color.shader", kShader},
    {10851, "Internal-GIDebugTextureUV.shader", kShader},
    {10852, "Internal-GIDebugUV1sAsPositions.shader", kShader},
    {10001, "Soft.psd", kTexture2D},
    {10103, "Arial.ttf", kTexture2D},
    {10401, "EscToExit_back.png", kTexture2D},
    {10402, "EscToExit_text.png", kTexture2D},
    {10411, "WarningSign.psd", kTexture2D},
    {11001, "GameSkin/box.png", kTexture2D},
    {11002, "GameSkin/button active.png", kTexture2D},
    {11003, "GameSkin/button hover.png", kTexture2D},
    {11004, "GameSkin/button on hover.png", kTexture2D},
    {11005, "GameSkin/button on.png", kTexture2D},
    {11006, "GameSkin/button.png", kTexture2D},
    {11007, "GameSkin/horizontal scrollbar thumb.png", kTexture2D},
    {11008, "GameSkin/horizontal scrollbar.png", kTexture2D},
    {11009, "GameSkin/horizontalslider.png", kTexture2D},
    {11010, "GameSkin/slider thumb active.png", kTexture2D},
    {11011, "GameSkin/slider thumb.png", kTexture2D},
    {11012, "GameSkin/slidert humb hover.png", kTexture2D},
    {11013, "GameSkin/toggle active.png", kTexture2D},
    {11014, "GameSkin/toggle hover.png", kTexture2D},
    {11015, "GameSkin/toggle on hover.png", kTexture2D},
    {11016, "GameSkin/toggle on.png", kTexture2D},
    {11017, "GameSkin/toggle on active.png", kTexture2D},
    {11018, "GameSkin/toggle.png", kTexture2D},
    {11019, "GameSkin/vertical scrollbar thumb.png", kTexture2D},
    {11020, "GameSkin/vertical scrollbar.png", kTexture2D},
    {11021, "GameSkin/verticalslider.png", kTexture2D},
    {11022, "GameSkin/window on.png", kTexture2D},
    {11023, "GameSkin/window.png", kTexture2D},
    {11024, "GameSkin/textfield.png", kTexture2D},
    {11025, "GameSkin/textfield on.png", kTexture2D},
    {11026, "GameSkin/textfield hover.png", kTexture2D},
    {10100, "Arial.ttf", kMaterial},
    {10754, "Sprites-Default.mat", kMaterial},
    {10102, "Arial.ttf", kFont},
    {10202, "Cube.fbx", kMesh},
    {10206, "New-Cylinder.fbx", kMesh},
    {10207, "New-Sphere.fbx", kMesh},
    {10208, "New-Capsule.fbx", kMesh},
    {10209, "New-Plane.fbx", kMesh},
    {10210, "Quad.fbx", kMesh},
    {10211, "icosphere.fbx", kMesh},
    {10212, "icosahedron.fbx", kMesh},
    {10213, "pyramid.fbx", kMesh},
    {10200, "Sphere.fbx", kMesh},
    {10203, "Cylinder.fbx", kMesh},
    {10204, "Plane.fbx", kMesh},
    {10205, "Capsule.fbx", kMesh},
    {11000, "GameSkin/GameSkin.guiskin", kMonoBehaviour},
    {11998, "DeveloperConsole", kMonoScript},
    {11999, "UserAuthorizationDialog", kMonoScript},
    {12001, "GUISkin", kMonoScript},
};

// Served before the table is registered.
constexpr const char* kEarlyNames[] = {
    "Internal-Halo.shader", "Internal-GUITexture.shader", "Soft.psd",
    "UI/UI-Default.shader", "UI/UI-DefaultFont.shader",   "Normal-Diffuse.shader"};

// Orders by name, then by class ID, so the three "Arial.ttf" entries stand as 21, 28, 128. The
// sort and the binary search must both use this order, or Find would miss entries that exist.
bool Less(const BuiltinResourceManager::Resource& entry, const char* name, int32_t classID)
{
    const int order = std::strcmp(entry.name, name);
    return order < 0 || (order == 0 && entry.classID < classID);
}

BuiltinResourceManager* s_Manager = nullptr;

void CreateBuiltinResourceManager(void*)
{
    // The memory label has to match the one given to OrvelDelete in the cleanup callback.
    s_Manager = OrvelNew<BuiltinResourceManager>(kMemResource);
}

void DestroyBuiltinResourceManager(void*)
{
    OrvelDelete(s_Manager, kMemResource);
    // Reset so that GetBuiltinResourceManagerPtr answers null after cleanup instead of a dangling
    // pointer.
    s_Manager = nullptr;
}

// Constructed during static initialisation, which hooks the two callbacks up without a call from
// elsewhere in this code.
InitializeAndCleanupRegistration s_Registration(&CreateBuiltinResourceManager,
                                                &DestroyBuiltinResourceManager);
} // namespace

const BuiltinResourceEntry* GetBuiltinResourceTable(size_t& count)
{
    count = sizeof(kBuiltinResources) / sizeof(kBuiltinResources[0]);
    return kBuiltinResources;
}

BuiltinResourceManager& GetBuiltinResourceManager()
{
    // Needs the manager to exist; code that may run before start-up or after cleanup should take
    // the pointer form and test it.
    return *s_Manager;
}

BuiltinResourceManager* GetBuiltinResourceManagerPtr()
{
    return s_Manager;
}

// Appends to the entries without clearing them, so registering again calls for UnloadAllResources
// first.
void BuiltinResourceManager::RegisterResources()
{
    // Set before the loop because RegisterResource combines this path with each local ID to get
    // the instance ID.
    m_FilePath = "Library/orvel default resources";
    m_AllowAllNames = true;
    for (const BuiltinResourceEntry& entry : kBuiltinResources)
        RegisterResource(entry.localID, entry.name, entry.classID);
    // Sorted once after the last entry is added; Find gives wrong answers on an unsorted list.
    std::sort(m_Resources.begin(), m_Resources.end(),
              [](const Resource& a, const Resource& b) { return Less(a, b.name, b.classID); });
}

// Without a persistent manager the entry is still added, but with instance ID 0, which GetResource
// treats as not loadable. The manager must therefore exist before registration, since the ID is
// not looked up again later.
void BuiltinResourceManager::RegisterResource(int64_t localID, const char* name, int32_t classID)
{
    PersistentManager* manager = GetPersistentManager();
    const int32_t instanceID =
        manager != nullptr ? manager->InstanceIDForPathAndLocalID(m_FilePath.c_str(), localID) : 0;
    m_Resources.push_back(Resource{name, classID, localID, instanceID});
}

// The returned pointer points into m_Resources, so it is good only until the entries change.
const BuiltinResourceManager::Resource* BuiltinResourceManager::Find(int32_t classID, const char* name) const
{
    // The 0 is a dummy value: the comparison ignores it and uses the captured name and class.
    const Resource* found =
        std::lower_bound(m_Resources.begin(), m_Resources.end(), 0,
                         [&](const Resource& entry, int) { return Less(entry, name, classID); });
    // The search yields the first entry not below the key, which may be a different one. Asking
    // for "Arial.ttf" as a mesh (43) stops at the font entry (128), and this test turns that into
    // null.
    if (found == m_Resources.end() || found->classID != classID || std::strcmp(found->name, name) != 0)
        return nullptr;
    return found;
}

Object* BuiltinResourceManager::GetResource(int32_t classID, const char* name)
{
    // While m_AllowAllNames is false, a name outside the early list answers null without logging;
    // a listed name goes on to the lookup and logs an error if that fails.
    if (!m_AllowAllNames && std::none_of(std::begin(kEarlyNames), std::end(kEarlyNames),
                                         [&](const char* early) { return std::strcmp(early, name) == 0; }))
        return nullptr;
    const Resource* entry = Find(classID, name);
    Object* object =
        entry != nullptr && entry->instanceID != 0 ? DereferenceInstanceID(entry->instanceID) : nullptr;
    // The loaded object's own class is checked too, so a caller may cast the result to the class
    // it asked for.
    if (object != nullptr && object->IsDerivedFrom(classID))
        return object;
    const String message = String("The resource ") + name + " could not be loaded from the resource file!";
    ORVEL_LOG_ERROR(message.c_str());
    return nullptr;
}

// Neither loads the object nor logs, and the early-name rule does not apply; 0 stands for an
// unknown resource as well as one registered without an ID.
int32_t BuiltinResourceManager::GetResourceInstanceID(int32_t classID, const char* name) const
{
    const Resource* entry = Find(classID, name);
    return entry != nullptr ? entry->instanceID : 0;
}

// Objects handed out by GetResource are destroyed here, so pointers to them must not be kept past
// this call.
void BuiltinResourceManager::UnloadAllResources()
{
    for (const Resource& entry : m_Resources)
    {
        if (Object* object = GetInstanceIDMap()->FindObject(entry.instanceID))
            DestroyObjectInstance(object);
    }
    // Cleared only after the loop, which needs the entries for their instance IDs.
    m_Resources.clear();
    // Back to the state before registration: with the table gone, every other
    // name would only log that it is missing from the file.
    m_AllowAllNames = false;
}
