// A script call arriving over the network against the least it needs: the
// whole receive path (view lookup, group check, the argument arena, decoding
// by parameter type, the invocation) delivering Hit(int, float, string,
// Vector3), and the same bits unpacked with the packer alone into values a
// direct managed call takes.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/EngineValueTypes.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingMethods.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkStatePacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/ScriptRPC.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Scripts/EngineAPI/Network/NetworkClasses.h"

#include <benchmark/benchmark.h>

namespace
{
int64_t s_Total = 0;

class Receiver : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Receiver, OrvelEngine::MonoBehaviour)
    {
        r.Method("Hit", &Receiver::Hit).Attr<OrvelEngine::RPC>();
    }
    void Hit(int32_t damage, float scale, calvex::Ref<calvex::String> text, OrvelEngine::Vector3 at)
    {
        s_Total += damage + static_cast<int64_t>(scale + at.x) + (text.IsNull() ? 0 : 1);
    }
};

void RegisterBenchAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<Receiver>("", "Receiver");
}

netkit::SystemAddress Sender()
{
    netkit::SystemAddress address;
    address.binaryAddress = 0x0100007F;
    address.port = 4001;
    return address;
}

struct Scene
{
    MonoBehaviour* script = nullptr;
    netkit::BitStream payload;
    uint32_t argumentsAt = 0;
};

// A manager with player 1, a view (scene ID 1) whose object holds the script, and the call's bits.
Scene& GetScene()
{
    static Scene scene = []
    {
        static const calvex::AssemblyEntry bench{"NetworkRPCBench.dll", &RegisterBenchAssembly};
        StartScriptingForBenchmarks(&bench);
        auto* network = static_cast<NetworkManager*>(Object::RegisterWithNewInstanceID(
            ProduceObject<NetworkManager>(kMemBaseObject, kCreationModeNormal)));
        GetManagerTable().SetManager(kNetworkManagerSlot, network);
        NetworkPlayerRecord player;
        player.playerID = 1;
        player.address = Sender();
        network->GetPlayerTable().push_back(player);
        Orvel::GameObject* object = CreateGameObjectWithTransform("Target");
        std::string error;
        auto* view = static_cast<NetworkView*>(AddComponent(*object, NetworkView::kClassID, error));
        view->SetSceneViewID(NetworkViewID::MakeSceneID(1));
        view->SetStateSynchronization(NetworkView::kSyncOff);
        view->RemoveFromManager();
        view->AddToManager();
        Scene made;
        made.script = static_cast<MonoBehaviour*>(AddComponent(*object, MonoBehaviour::kClassID, error));
        made.script->SetScript(
            PPtr<MonoScript>(MakeBenchmarkScript("Receiver", "NetworkRPCBench.dll")->GetInstanceID()));
        WriteViewID(NetworkViewID::MakeSceneID(1), made.payload);
        const uint8_t mode = 0;
        made.payload.WriteBits(&mode, 3);
        made.argumentsAt = made.payload.GetNumberOfBitsUsed();
        NetworkStatePacker packer(made.payload, false);
        int32_t damage = 7;
        float scale = 0.5f;
        Vector3f at(1, 2, 3);
        packer.SerializeInt(damage);
        packer.SerializeFloat(scale, 0);
        netkit::EncodeString("abc", made.payload);
        packer.SerializeVector3(at, 0);
        return made;
    }();
    return scene;
}

void DeliverHit(benchmark::State& state)
{
    Scene& scene = GetScene();
    netkit::ProcedureCall call;
    call.name = "Hit";
    call.bits = scene.payload.GetData();
    call.bitCount = scene.payload.GetNumberOfBitsUsed();
    call.sender = Sender();
    for (auto _ : state)
        ReceiveScriptRPC(call);
    benchmark::DoNotOptimize(s_Total);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(DeliverHit)->Unit(benchmark::kMicrosecond);

void UnpackAndCallDirectly(benchmark::State& state)
{
    Scene& scene = GetScene();
    ScriptingMethodPtr method = scene.script->FindMethod("Hit");
    for (auto _ : state)
    {
        netkit::BitStream stream;
        stream.WriteBits(scene.payload.GetData(), scene.payload.GetNumberOfBitsUsed(), false);
        stream.SetReadOffset(scene.argumentsAt);
        NetworkStatePacker packer(stream, true);
        int32_t damage = 0;
        float scale = 0;
        std::string text;
        Vector3f at;
        packer.SerializeInt(damage);
        packer.SerializeFloat(scale, 0);
        netkit::DecodeString(text, stream);
        packer.SerializeVector3(at, 0);
        calvex::Ref<calvex::MObject> managed(NewScriptingStringWithLength(text.data(), text.size()));
        void* arguments[] = {&damage, &scale, managed.Get(), &at};
        ScriptingExceptionPtr exception = nullptr;
        InvokeScriptingMethod(method, scene.script->GetInstance(), arguments, &exception, 0);
    }
    benchmark::DoNotOptimize(s_Total);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(UnpackAndCallDirectly)->Unit(benchmark::kMicrosecond);
} // namespace
