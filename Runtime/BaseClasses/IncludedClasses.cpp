/*
 * Lists the classes built into the program and hands the callbacks of each one to Object.
 * RegisterIncludedClasses passes on one generated function per table row. When such a function
 * runs, it calls the class's own registration or, where the row has none, registers the base
 * through RegisterIncludedBase and then the bare ID, name and base. These two functions call each
 * other up the base chain, so a row without its own registration may stand before its base. Which
 * classes are already registered is asked of Object; no state is kept here.
 */
#include "Runtime/BaseClasses/IncludedClasses.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Scene/Transform.h"

#include <array>
#include <cstddef>
#include <utility>

namespace
{
// One table row; callbacks left out at the end of a row stay null. Name, base and abstract flag
// are used here only while registerClass is null, so editing them in a row that has its own
// registration does not change what gets registered.
struct IncludedClass
{
    int32_t classID;
    const char* name;
    // Has to be Object's ID or the ID of another row: for an unregistered ID that is neither,
    // RegisterIncludedBase finds nothing and returns without a message.
    int32_t baseClassID;
    bool isAbstract;
    ClassCallback registerClass = nullptr; // the class's own registration once it is implemented
    ClassCallback initialize = nullptr;
    ClassCallback postInitialize = nullptr;
    ClassCallback cleanup = nullptr;
};

// The persistent class IDs of this build; stored in files, never renumbered.
constexpr IncludedClass kIncludedClasses[] = {
    {1, "GameObject", 18, false, &Orvel::RegisterClass_GameObject, &Orvel::InitializeGameObjectClass, nullptr,
     &Orvel::CleanupGameObjectClass},
    {2, "Component", 18, false, &Orvel::RegisterClass_Component},
    {3, "LevelGameManager", 9, true, &RegisterClass_LevelGameManager},
    {4, "Transform", 2, false, &RegisterClass_Transform},
    {5, "TimeManager", 6, false, &RegisterClass_TimeManager},
    {6, "GlobalGameManager", 9, true, &RegisterClass_GlobalGameManager},
    {8, "Behaviour", 2, true, &RegisterClass_Behaviour, &InitializeBehaviourClass, nullptr,
     &CleanupBehaviourClass},
    {9, "GameManager", 0, true, &RegisterClass_GameManager},
    {11, "AudioManager", 6, false},
    {13, "InputManager", 6, false},
    {18, "EditorExtension", 0, false, &RegisterClass_EditorExtension},
    {19, "Physics2DSettings", 6, false},
    {20, "Camera", 8, false},
    {21, "Material", 130, false},
    {23, "MeshRenderer", 25, false},
    {25, "Renderer", 2, true},
    {27, "Texture", 130, true},
    {28, "Texture2D", 27, false},
    {30, "GraphicsSettings", 6, false},
    {33, "MeshFilter", 2, false},
    {43, "Mesh", 130, false},
    {47, "QualitySettings", 6, false},
    {48, "Shader", 49, false},
    {49, "TextAsset", 130, false, &RegisterClass_TextAsset},
    {50, "Rigidbody2D", 2, false},
    {53, "Collider2D", 8, true},
    {54, "Rigidbody", 2, false},
    {55, "PhysicsManager", 6, false},
    {56, "Collider", 2, true},
    {61, "BoxCollider2D", 53, false},
    {64, "MeshCollider", 56, false},
    {65, "BoxCollider", 56, false},
    {74, "AnimationClip", 207, false},
    {78, "TagManager", 6, false, &RegisterClass_TagManager},
    {81, "AudioListener", 180, false},
    {82, "AudioSource", 180, false},
    {83, "AudioClip", 271, false},
    {84, "RenderTexture", 27, false},
    {89, "Cubemap", 28, false},
    {92, "GUILayer", 8, false},
    {93, "RuntimeAnimatorController", 130, true},
    {94, "ScriptMapper", 6, false},
    {95, "Animator", 320, false},
    {98, "DelayedCallManager", 6, false, &RegisterClass_DelayedCallManager},
    {104, "RenderSettings", 3, false},
    {108, "Light", 8, false},
    {111, "Animation", 8, false},
    {114, "MonoBehaviour", 8, false, &RegisterClass_MonoBehaviour, &InitializeMonoBehaviourClass, nullptr,
     &CleanupMonoBehaviourClass},
    {115, "MonoScript", 49, false, &RegisterClass_MonoScript},
    {116, "MonoManager", 6, false, &RegisterClass_MonoManager},
    {117, "Texture3D", 27, false},
    {124, "FlareLayer", 8, false},
    {128, "Font", 130, false},
    {129, "PlayerSettings", 6, false},
    {130, "NamedObject", 18, true, &RegisterClass_NamedObject},
    {131, "GUITexture", 133, false},
    {133, "GUIElement", 8, true},
    {141, "BuildSettings", 6, false},
    {142, "AssetBundle", 130, false},
    {147, "ResourceManager", 6, false},
    {148, "NetworkView", 8, false},
    {149, "NetworkManager", 6, false, &RegisterClass_NetworkManager},
    {150, "PreloadData", 130, false, &RegisterClass_PreloadData},
    {155, "MasterServerInterface", 6, false, &RegisterClass_MasterServerInterface},
    {157, "LightmapSettings", 3, false},
    {180, "AudioBehaviour", 8, true},
    {207, "Motion", 130, true},
    {212, "SpriteRenderer", 25, false},
    {213, "Sprite", 130, false},
    {222, "CanvasRenderer", 2, false},
    {223, "Canvas", 8, false},
    {224, "RectTransform", 4, false},
    {225, "CanvasGroup", 8, false},
    {258, "LightProbes", 130, false},
    {271, "SampleClip", 130, false},
    {300, "RuntimeInitializeOnLoadManager", 6, false},
    {301, "CloudWebServicesManager", 6, false},
    {303, "OrvelAnalyticsManager", 6, false},
    {310, "OrvelConnectSettings", 6, false},
    {320, "DirectorPlayer", 8, true},
};
constexpr size_t kIncludedClassCount = sizeof(kIncludedClasses) / sizeof(kIncludedClasses[0]);
// Adding or removing a row stops the build until this number is changed too; the count in the
// header's comment must be updated by hand.
static_assert(kIncludedClassCount == 80);

// Declared ahead because the dependency is circular: the template below calls it, while its body
// needs the function table made from that template.
void RegisterIncludedBase(int32_t baseClassID);

// Runs the class's own registration, or, for a class that has no native
// implementation yet, registers its ID, name and base.
template <size_t kIndex> void RegisterIncludedClass()
{
    constexpr const IncludedClass& entry = kIncludedClasses[kIndex];
    // Checked at compile time for every row, since MakeRegisterFunctions instantiates each index;
    // the highest ID in the table is 320.
    static_assert(entry.classID < kClassIDMatrixWidth);
    if (entry.registerClass != nullptr)
    {
        entry.registerClass();
        return;
    }
    // The base goes first. For Cubemap (89) this asks for 28, which asks for 27, which asks for
    // 130; if none is registered yet, NamedObject's own registration runs first, then Texture,
    // Texture2D and Cubemap are registered in that order.
    RegisterIncludedBase(entry.baseClassID);
    Object::RegisterClass(entry.classID, entry.baseClassID, entry.name, 0,
                          entry.isAbstract ? &ProduceNothing : nullptr, entry.isAbstract);
}

// A ClassCallback takes no arguments, so the row index is bound as a template argument instead,
// giving one function per row in row order.
template <size_t... kIndices> constexpr auto MakeRegisterFunctions(std::index_sequence<kIndices...>)
{
    return std::array<ClassCallback, sizeof...(kIndices)>{&RegisterIncludedClass<kIndices>...};
}

// Element i serves row i of kIncludedClasses; both loops below index the two arrays together.
constexpr auto kRegisterFunctions = MakeRegisterFunctions(std::make_index_sequence<kIncludedClassCount>());

void RegisterIncludedBase(int32_t baseClassID)
{
    // An ID that is already registered ends the recursion. Without this test, siblings such as
    // Texture2D and Texture3D would each register Texture again.
    if (baseClassID < 0 || Object::ClassIDToClassInfo(baseClassID) != nullptr)
        return;
    // Object has no row in the table, so the loop below would never find it.
    if (baseClassID == Object::kClassID)
    {
        Object::RegisterObjectClass();
        return;
    }
    for (size_t i = 0; i < kIncludedClassCount; ++i)
    {
        // IDs are unique in the table, so at most one row matches; its function may re-enter this
        // one for the next base up.
        if (kIncludedClasses[i].classID == baseClassID)
            kRegisterFunctions[i]();
    }
}
} // namespace

void RegisterIncludedClasses()
{
    for (size_t i = 0; i < kIncludedClassCount; ++i)
    {
        const IncludedClass& entry = kIncludedClasses[i];
        // The generated function is passed, not entry.registerClass, which is null for the rows
        // that rely on the fallback. The other callbacks go through as the row has them, null
        // included.
        Object::AddClassRegistration(entry.classID, kRegisterFunctions[i], entry.initialize,
                                     entry.postInitialize, entry.cleanup);
    }
}
