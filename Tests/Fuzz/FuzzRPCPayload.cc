// Feeds arbitrary bits as the payload of a remote procedure call to the
// receive callback of script calls: the view ID, the mode (a relay aimed at
// a player included) and the arguments, decoded for a script whose methods
// take every parameter form, arrays of each element type included, or a
// name it does not have. Every call ends in a logged refusal or a call of the
// method, never a read past the payload; a call that arrives as one player's
// relay runs nothing here.
#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/ScriptRPC.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Runtime/Transfer/TypeConversions.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Scripts/NetworkRPCScriptTestAssembly.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
const char* const kNames[] = {"Hit",   "Miss",    "Precise", "Info",      "Pose",  "Bytes",   "Bools", "Ints",
                              "Floats", "Players", "IDs",     "Vectors", "Rotations", "Texts", "Missing"};
constexpr size_t kNameCount = sizeof(kNames) / sizeof(kNames[0]);

netkit::SystemAddress Sender()
{
    netkit::SystemAddress address;
    address.binaryAddress = 0x0100007F;
    address.port = 4001;
    return address;
}

template <typename T> T* Produce()
{
    return static_cast<T*>(Object::RegisterWithNewInstanceID(ProduceObject<T>(kMemBaseObject, kCreationModeNormal)));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartQuietFuzzing();
    ExecuteInitializations();
    InitializeObjectRegistry();
    RegisterIncludedClasses();
    Object::SetUpClassRegistry();
    CreateMessageDispatchTable();
    Object::CallClassInitializers();
    BuildMessageDispatchTable();
    InitializeManagerTableClassIDs();
    RegisterDefaultTypeConversions();
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    RegisterIncludedInternalCalls();
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    calvex::LoadAssembly(NetworkRPCTests::GetNetworkRPCTestsAssemblyEntry());
    auto* scripts = Produce<MonoManager>();
    StringVector names(kMemTempAlloc);
    names.push_back(String("OrvelEngine.dll"));
    names.push_back(String("NetworkRPCTests.dll"));
    scripts->SetAssemblyNames(names);
    scripts->AfterLoad(0);
    GetManagerTable().SetManager(kMonoManagerSlot, scripts);

    auto* network = Produce<NetworkManager>();
    GetManagerTable().SetManager(kNetworkManagerSlot, network);
    NetworkPlayerRecord player;
    player.playerID = 1;
    player.address = Sender();
    network->GetPlayerTable().push_back(player);

    Orvel::GameObject* cube = CreateGameObject("Cube", {"Transform"});
    std::string error;
    auto* view = static_cast<NetworkView*>(AddComponent(*cube, NetworkView::kClassID, error));
    auto* behaviour = static_cast<MonoBehaviour*>(AddComponent(*cube, MonoBehaviour::kClassID, error));
    if (view == nullptr || behaviour == nullptr)
        std::abort();
    view->SetSceneViewID(NetworkViewID::MakeSceneID(1));
    view->SetStateSynchronization(NetworkView::kSyncOff);
    view->RemoveFromManager();
    view->AddToManager();
    auto* script = Produce<MonoScript>();
    script->Init("", "Target", "", "NetworkRPCTests.dll", false);
    script->AfterLoad(4);
    behaviour->SetScript(PPtr<MonoScript>(script->GetInstanceID()));
    if (behaviour->GetInstance() == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the method, the second how many bits of the last byte count.
    netkit::ProcedureCall call;
    call.name = kNames[data[0] % kNameCount];
    call.bits = data + 2;
    const uint32_t bytes = static_cast<uint32_t>(size - 2);
    const uint32_t cut = data[1] % 8;
    call.bitCount = bytes == 0 ? 0 : bytes * 8 - cut;
    call.sender = Sender();
    call.timestamp = 1000;
    ReceiveScriptRPC(call);
    NetworkRPCTests::Calls().clear();
    calvex::ScriptingFrameSafePoint();
    return 0;
}
