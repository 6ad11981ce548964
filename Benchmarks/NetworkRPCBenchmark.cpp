// A script call arriving over the network against the least it needs: the
// whole receive path (view lookup, group check, the argument arena, decoding
// by parameter type, the invocation) delivering Hit(int, float, string,
// Vector3), and the same bits unpacked with the packer alone into values a
// direct managed call takes. And a state update's latency from a server's
// peer to a client's on loopback, directly and through the relay proxy's
// stand-in (a figure only).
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
#include "Samples/Check/NetPeerServices.h"
#include "Scripts/EngineAPI/Network/NetworkClasses.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

namespace
{
// GetScene builds one scripted object and one encoded call, shared by the first two benchmarks:
// DeliverHit hands the bits to ReceiveScriptRPC, while UnpackAndCallDirectly decodes the same bits
// itself and invokes the method. Both end in Receiver::Hit, whose effect is the growth of this
// total. The state update benchmarks use peers of their own, set up a link and leave the timing to
// SendAndAwait, which has one message under way at a time. Their set-up steps depend on each
// other, so a failed one skips the benchmark with an error.
int64_t s_Total = 0;

// The name given to r.Method is what ties the parts together: the call's name in DeliverHit and
// the FindMethod lookup must both spell it the same way.
class Receiver : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Receiver, OrvelEngine::MonoBehaviour)
    {
        r.Method("Hit", &Receiver::Hit).Attr<OrvelEngine::RPC>();
    }
    void Hit(int32_t damage, float scale, calvex::Ref<calvex::String> text, OrvelEngine::Vector3 at)
    {
        // Uses an integer, a float, the string and the vector, so each kind of argument affects
        // the result. The encoded call adds 7 + 1 + 1 = 9: the damage, 0.5 + 1 truncated to 1, and
        // 1 for a string that is not null.
        s_Total += damage + static_cast<int64_t>(scale + at.x) + (text.IsNull() ? 0 : 1);
    }
};

void RegisterBenchAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<Receiver>("", "Receiver");
}

// Gives the same address to player 1's record and to the delivered call, so the call's sender
// matches a known player.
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
    // A bit offset, not a byte offset: the view ID and a 3-bit mode come before the arguments.
    uint32_t argumentsAt = 0;
};

// A manager with player 1, a view (scene ID 1) whose object holds the script, and the call's bits.
Scene& GetScene()
{
    // The static initialiser runs once, on the first call. The benchmark library may enter a
    // function several times while it settles the iteration count, and scripting and the manager
    // must not be set up again each time.
    static Scene scene = []
    {
        // Static because its address goes to the scripting start-up, while the lambda's other
        // locals end with it.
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
        // The component was created before it had its scene ID, so it is taken out of the manager
        // and added again with that ID in place.
        view->RemoveFromManager();
        view->AddToManager();
        Scene made;
        made.script = static_cast<MonoBehaviour*>(AddComponent(*object, MonoBehaviour::kClassID, error));
        made.script->SetScript(
            PPtr<MonoScript>(MakeBenchmarkScript("Receiver", "NetworkRPCBench.dll")->GetInstanceID()));
        // The order is part of the format: view ID, mode, then the arguments in the order of Hit's
        // parameters. UnpackAndCallDirectly reads them back in that order.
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
        // The string is encoded straight into the stream between two packer calls, so it lands
        // between the float and the vector.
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
    // The call only points at the payload's bits; they stay valid because the scene is static.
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
    // Looked up once, outside the loop, so this side pays for decoding and invoking but not for
    // finding the method by name on each call.
    ScriptingMethodPtr method = scene.script->FindMethod("Hit");
    for (auto _ : state)
    {
        netkit::BitStream stream;
        stream.WriteBits(scene.payload.GetData(), scene.payload.GetNumberOfBitsUsed(), false);
        // Skips the view ID and the mode, which only the full receive path interprets.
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
        // Value types are passed by the address of the local and the string as the object itself.
        // Hit takes its own vector type, so that type and Vector3f must have the same layout.
        void* arguments[] = {&damage, &scale, managed.Get(), &at};
        ScriptingExceptionPtr exception = nullptr;
        InvokeScriptingMethod(method, scene.script->GetInstance(), arguments, &exception, 0);
    }
    benchmark::DoNotOptimize(s_Total);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(UnpackAndCallDirectly)->Unit(benchmark::kMicrosecond);

// The next packet of a first byte, waiting up to 2 s; null when none came.
std::unique_ptr<netkit::Packet> Await(netkit::Peer& peer, uint8_t id)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // Packets with another first byte are consumed and lost, so callers must wait for IDs in the
    // order in which they arrive. The thread yields only when the queue is empty.
    while (std::chrono::steady_clock::now() < deadline)
        if (std::unique_ptr<netkit::Packet> packet = peer.Receive())
        {
            if (!packet->data.empty() && packet->data[0] == id)
                return packet;
        }
        else
            std::this_thread::yield();
    return nullptr;
}

// A state update of the cube's size: 127, a 16-bit view ID and three floats.
const uint8_t kStateUpdate[] = {127, 0, 4, 0x3f, 0x80, 0, 0, 0x40, 0, 0, 0, 0x40, 0x40, 0, 0};

void SendAndAwait(benchmark::State& state, netkit::Peer& from, netkit::Peer& to,
                  const netkit::BitStream& message, const netkit::SystemAddress& target)
{
    for (auto _ : state)
    {
        // The next update is sent only after this one arrived, so the time per iteration is one
        // delivery, not throughput. The sending is unreliable: a lost update costs the full wait
        // in Await and then ends the benchmark.
        from.Send(message, netkit::UNRELIABLE_SEQUENCED, target, false);
        // Both routes deliver 127 as the first byte; a relayed update leaves the server behind its
        // 134 header but reaches the client without it.
        if (Await(to, 127) == nullptr)
        {
            state.SkipWithError("an update did not arrive");
            return;
        }
    }
}

void StateUpdateDirect(benchmark::State& state)
{
    netkit::Peer server;
    netkit::Peer client;
    // The order of the conditions matters: the server's port can be read only after its Startup,
    // and the acceptance can come only after Connect. The first failure stops the rest.
    if (!server.Startup(4, 0, "127.0.0.1") || !client.Startup(1, 0, "127.0.0.1") ||
        !client.Connect("127.0.0.1", server.GetOwnAddress().port, "") ||
        Await(client, netkit::ID_CONNECTION_REQUEST_ACCEPTED) == nullptr)
    {
        state.SkipWithError("no link");
        return;
    }
    const std::unique_ptr<netkit::Packet> incoming = Await(server, netkit::ID_NEW_INCOMING_CONNECTION);
    netkit::BitStream update;
    update.WriteBytes(kStateUpdate, sizeof(kStateUpdate));
    SendAndAwait(state, server, client, update, incoming->systemAddress);
}
BENCHMARK(StateUpdateDirect)->Unit(benchmark::kMicrosecond);

// The server asks the proxy for relaying (136), the client names the server (132); the proxy's 135 tells
// the server the client's address, and each update goes to the proxy behind its 134 header.
void StateUpdateThroughRelayProxy(benchmark::State& state)
{
    RelayProxyStandIn proxy;
    netkit::Peer server;
    netkit::Peer client;
    // Unlike the direct case, the server is itself a client of the proxy here, and both peers
    // connect to the proxy's port.
    if (!proxy.Start() || !server.Startup(4, 0, "127.0.0.1") || !client.Startup(1, 0, "127.0.0.1") ||
        !server.Connect("127.0.0.1", proxy.Port(), "") ||
        Await(server, netkit::ID_CONNECTION_REQUEST_ACCEPTED) == nullptr)
    {
        state.SkipWithError("no link to the proxy");
        return;
    }
    netkit::BitStream relay;
    relay.WriteUInt8(136);
    relay.WriteNetworkOrder(uint32_t{1});
    server.Send(relay, netkit::RELIABLE_ORDERED, proxy.Address(), false);
    netkit::SystemAddress serverAddress;
    // The client has to name the server by address, so it is built from the port the server was
    // really given.
    netkit::ResolveAddress("127.0.0.1", server.GetOwnAddress().port, serverAddress);
    // The server's registration is confirmed before the client connects, so the server is already
    // known to the proxy when the client names it.
    if (Await(server, 136) == nullptr || !client.Connect("127.0.0.1", proxy.Port(), "") ||
        Await(client, netkit::ID_CONNECTION_REQUEST_ACCEPTED) == nullptr)
    {
        state.SkipWithError("the proxy did not answer");
        return;
    }
    netkit::BitStream init;
    init.WriteUInt8(132);
    init.WriteNetworkOrder(uint32_t{1});
    netkit::WriteInvertedAddress(init, serverAddress);
    init.WriteBit(false);
    init.WriteBit(false);
    init.WriteNetworkOrder(uint32_t{1});
    client.Send(init, netkit::RELIABLE_ORDERED, proxy.Address(), false);
    const std::unique_ptr<netkit::Packet> joined = Await(server, 135);
    // With no packet the stream is built empty, and the test below checks for that before reading
    // anything.
    netkit::BitStream in(joined != nullptr ? joined->data.data() : nullptr,
                         joined != nullptr ? joined->data.size() : 0);
    netkit::SystemAddress clientAddress;
    // The eight ignored bits are the message's ID byte; the client's address follows it.
    if (joined == nullptr || !in.IgnoreBits(8) || !netkit::ReadInvertedAddress(in, clientAddress))
    {
        state.SkipWithError("the proxy did not pass the client on");
        return;
    }
    // Built once and sent unchanged in every iteration: the header byte, the client's address,
    // then the same 15 bytes that the direct benchmark sends.
    netkit::BitStream update;
    update.WriteUInt8(134);
    netkit::WriteInvertedAddress(update, clientAddress);
    update.WriteBytes(kStateUpdate, sizeof(kStateUpdate));
    SendAndAwait(state, server, client, update, proxy.Address());
}
BENCHMARK(StateUpdateThroughRelayProxy)->Unit(benchmark::kMicrosecond);
} // namespace
