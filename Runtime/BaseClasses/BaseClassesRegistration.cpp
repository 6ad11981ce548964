#include "Runtime/BaseClasses/BaseClassesRegistration.h"

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/TagManager.h"

#include <array>
#include <cstddef>
#include <utility>

namespace
{
struct CoreClass
{
    int32_t classID;
    const char* name;
    int32_t baseClassID;
    bool isAbstract;
    ClassCallback registerClass = nullptr; // the class's own registration once it is implemented
    ClassCallback initialize = nullptr;
    ClassCallback postInitialize = nullptr;
    ClassCallback cleanup = nullptr;
};

// The core's classes, and the classes of this build whose subsystem has not
// arrived yet (registered by ID, name and base). A subsystem that implements
// one of them takes its row and registers it itself. A placeholder's base is a
// core class or another row; one deriving from a subsystem's class belongs to
// that subsystem (RegisterPlaceholderClass). The IDs are stored in files and
// never renumbered.
constexpr CoreClass kCoreClasses[] = {
    {1, "GameObject", 18, false, &Orvel::RegisterClass_GameObject, &Orvel::InitializeGameObjectClass, nullptr,
     &Orvel::CleanupGameObjectClass},
    {2, "Component", 18, false, &Orvel::RegisterClass_Component},
    {3, "LevelGameManager", 9, true, &RegisterClass_LevelGameManager},
    {6, "GlobalGameManager", 9, true, &RegisterClass_GlobalGameManager},
    {8, "Behaviour", 2, true, &RegisterClass_Behaviour, &InitializeBehaviourClass, nullptr,
     &CleanupBehaviourClass},
    {9, "GameManager", 0, true, &RegisterClass_GameManager},
    {18, "EditorExtension", 0, false, &RegisterClass_EditorExtension},
    {78, "TagManager", 6, false, &RegisterClass_TagManager},
    {130, "NamedObject", 18, true, &RegisterClass_NamedObject},
};
constexpr size_t kCoreClassCount = sizeof(kCoreClasses) / sizeof(kCoreClasses[0]);

void RegisterCoreBase(int32_t baseClassID);

// Runs the class's own registration, or, for a class that has no native
// implementation yet, registers its ID, name and base.
template <size_t kIndex> void RegisterCoreClass()
{
    constexpr const CoreClass& entry = kCoreClasses[kIndex];
    static_assert(entry.classID < kClassIDMatrixWidth);
    if (entry.registerClass != nullptr)
    {
        entry.registerClass();
        return;
    }
    RegisterCoreBase(entry.baseClassID);
    RegisterPlaceholderClass(entry.classID, entry.name, entry.baseClassID, entry.isAbstract);
}

template <size_t... kIndices> constexpr auto MakeRegisterFunctions(std::index_sequence<kIndices...>)
{
    return std::array<ClassCallback, sizeof...(kIndices)>{&RegisterCoreClass<kIndices>...};
}

constexpr auto kRegisterFunctions = MakeRegisterFunctions(std::make_index_sequence<kCoreClassCount>());

void RegisterCoreBase(int32_t baseClassID)
{
    if (baseClassID < 0 || Object::ClassIDToClassInfo(baseClassID) != nullptr)
        return;
    if (baseClassID == Object::kClassID)
    {
        Object::RegisterObjectClass();
        return;
    }
    for (size_t i = 0; i < kCoreClassCount; ++i)
    {
        if (kCoreClasses[i].classID == baseClassID)
            kRegisterFunctions[i]();
    }
}
} // namespace

void RegisterPlaceholderClass(int32_t classID, const char* name, int32_t baseClassID, bool isAbstract)
{
    Object::RegisterClass(classID, baseClassID, name, 0, isAbstract ? &ProduceNothing : nullptr, isAbstract);
}

void RegisterBaseClassesSubsystem()
{
    for (size_t i = 0; i < kCoreClassCount; ++i)
    {
        const CoreClass& entry = kCoreClasses[i];
        Object::AddClassRegistration(entry.classID, kRegisterFunctions[i], entry.initialize,
                                     entry.postInitialize, entry.cleanup);
    }
}
