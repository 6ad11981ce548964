/*
 * Sends a script's state from one network view to another without a real connection. The script's
 * callback lists its values on a stream, and the same callback serves both directions: it fills
 * the stream on the sending view and is filled from it on the receiving one. The fixture builds
 * two identical objects and carries the packed bytes between them, keeping the last sent state as
 * the reference for the next delta. The test then follows a first full state, an unchanged state
 * and a single changed value.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Network/NetworkBindings.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkStatePacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/GameObjectUtility.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Scripts/EngineAPI/Network/NetworkClasses.h"

#include <string>
#include <vector>

// "NetworkStateScriptTests.dll": a script whose state a network view packs
// through its "OnSerializeNetworkView".
namespace NetworkStateScriptTests
{
namespace E = OrvelEngine;

class StatePacker : public E::MonoBehaviour
{
    CALVEX_CLASS(StatePacker, E::MonoBehaviour);

public:
    // The order of these calls is the layout of the state, so sender and receiver agree only
    // because both run this same method. Serialize takes its argument by reference and either
    // reads it or overwrites it, depending on the stream's direction.
    void OnSerializeNetworkView(calvex::Ref<E::BitStream> stream, E::NetworkMessageInfo)
    {
        ++calls;
        stream->Serialize(count);
        stream->Serialize(speed);
        stream->Serialize(spot);
        stream->Serialize(label);
        // Held on purpose beyond the callback, so the test can use the stream after its packer is
        // gone.
        kept = stream;
    }

    int32_t count = 0;
    float speed = 0.0f;
    E::Vector3 spot{};
    calvex::Ref<calvex::String> label;
    // Counts runs of the callback, which shows that the script was asked even when nothing was
    // sent.
    int32_t calls = 0;
    calvex::Ref<E::BitStream> kept;
};

// The two managed references are registered as named fields, the plain values through Native, and
// the callback under the name by which the view finds it.
void StatePacker::Reflect(calvex::ClassBuilder<StatePacker>& r)
{
    r.Field("label", &StatePacker::label, calvex::FA::Public);
    r.Field("kept", &StatePacker::kept, calvex::FA::Public);
    r.Native(&StatePacker::count);
    r.Native(&StatePacker::speed);
    r.Native(&StatePacker::spot);
    r.Native(&StatePacker::calls);
    r.Method("OnSerializeNetworkView", &StatePacker::OnSerializeNetworkView);
}

void RegisterAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<StatePacker>("", "StatePacker");
}
} // namespace NetworkStateScriptTests

namespace
{
using calvex::Ref;
using NetworkStateScriptTests::StatePacker;
namespace E = OrvelEngine;
constexpr const char* kAssembly = "NetworkStateScriptTests.dll";

// Two views observing a script each, as the server's and a client's copy of one object.
class NetworkScriptState : public ScriptFixture
{
protected:
    static void SetUpTestSuite()
    {
        // Registered ahead of the base set-up, so the network calls are already listed when it
        // runs.
        AddInternalCallRegistration(&RegisterNetworkBindings);
        ScriptFixture::SetUpTestSuite();
        // An image loaded earlier in the process is kept and not loaded a second time.
        if (calvex::FindImage(kAssembly) == nullptr)
            calvex::LoadAssembly(
                calvex::AssemblyEntry{kAssembly, &NetworkStateScriptTests::RegisterAssembly});
    }
    void SetUp() override
    {
        ScriptFixture::SetUp();
        OpenAssemblies({"OrvelEngine.dll", kAssembly});
        m_Network = static_cast<NetworkManager*>(
            Object::Produce(NetworkManager::kClassID, 0, kMemBaseObject, kCreationModeNormal));
        GetManagerTable().SetManager(kNetworkManagerSlot, m_Network);
    }
    void TearDown() override
    {
        // Objects with their views go first, while the network manager they belong to still
        // exists; the slot is emptied after the manager is destroyed.
        for (Orvel::GameObject* object : m_Objects)
            DestroyGameObjectHierarchyImmediate(*object);
        DestroyObjectInstance(m_Network);
        GetManagerTable().SetManager(kNetworkManagerSlot, nullptr);
        ScriptFixture::TearDown();
    }
    // A view (scene ID 2, reliable delta) observing a new StatePacker; the script's instance in packer.
    NetworkView* MakeView(StatePacker*& packer)
    {
        Orvel::GameObject* object = MakeObject("Stats");
        m_Objects.push_back(object);
        auto* script = static_cast<MonoScript*>(Object::RegisterWithNewInstanceID(
            ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
        script->Init("", "StatePacker", "", kAssembly, false);
        script->AfterLoad(4);
        MonoBehaviour* behaviour = AddScript(*object, script);
        // ASSERT macros need a function returning void, so this helper can only use EXPECT.
        EXPECT_NE(behaviour, nullptr);
        packer = static_cast<StatePacker*>(behaviour->GetInstance());
        std::string error;
        auto* view = static_cast<NetworkView*>(AddComponent(*object, NetworkView::kClassID, error));
        EXPECT_NE(view, nullptr) << error;
        view->SetStateSynchronization(NetworkView::kSyncReliableDelta);
        // Both views get the same ID, as two copies of one object on different machines would
        // have.
        view->SetSceneViewID(NetworkViewID::MakeSceneID(2));
        // The view refers to the script component by instance ID; this is what makes it call the
        // script's callback when packing.
        view->SetObserved(PPtr<Orvel::Component>(behaviour->GetInstanceID()));
        return view;
    }
    // The state as the sender packs it, moved past its header as the dispatcher does, into the receiver.
    static bool Deliver(NetworkView& from, NetworkView& to, std::vector<uint8_t>& sent, uint8_t messageID)
    {
        netkit::BitStream message;
        std::vector<uint8_t> reference;
        // The state of the previous message, empty before the first one. PackState compares
        // against it and writes the new state into reference.
        const std::vector<uint8_t> previous = sent;
        // False means there was nothing to send; sent then stays at the last state that did go
        // out.
        if (!from.PackState(message, &reference, &previous, messageID))
            return false;
        sent = std::move(reference);
        // A fresh stream over the same bytes, so reading starts at the beginning.
        netkit::BitStream received(message.GetData(), message.GetNumberOfBytesUsed());
        uint8_t id = 0;
        uint64_t time = 0;
        NetworkViewID viewID;
        // Each read moves the stream on, so their order must follow the header: a byte, the time,
        // the message ID, the view ID. The second byte overwrites the first in id, so the check
        // below concerns the message ID alone.
        EXPECT_TRUE(received.ReadUInt8(id) && received.ReadNetworkOrder(time) && received.ReadUInt8(id) &&
                    ReadViewID(viewID, received));
        EXPECT_EQ(id, messageID);
        to.UnpackState(received, NetworkMessageInfo{}, messageID);
        return true;
    }

    NetworkManager* m_Network = nullptr;
    std::vector<Orvel::GameObject*> m_Objects;
};

TEST_F(NetworkScriptState, AScriptsValuesTravelThroughItsViewAndOnlyChangesGoOut)
{
    StatePacker* server = nullptr;
    StatePacker* client = nullptr;
    NetworkView* serverView = MakeView(server);
    NetworkView* clientView = MakeView(client);
    ASSERT_NE(server, nullptr);
    ASSERT_NE(client, nullptr);
    server->count = 42;
    server->speed = 2.5f;
    server->spot = E::Vector3{1.0f, -2.0f, 3.5f};
    server->label = calvex::NewString(std::string_view("first"));

    // Starts empty and is passed to each Deliver, so every later message is a difference from the
    // one before.
    std::vector<uint8_t> sent;
    ASSERT_TRUE(Deliver(*serverView, *clientView, sent, NetworkView::kInitialStateMessage));
    EXPECT_EQ(client->count, 42);
    EXPECT_EQ(client->speed, 2.5f);
    EXPECT_EQ(client->spot.z, 3.5f);
    ASSERT_FALSE(client->label.IsNull());
    EXPECT_EQ(client->label->ToUtf8(), "first");
    EXPECT_TRUE(clientView->HasReceivedInitialState());

    // Unchanged against what went out: nothing to send, though the script ran.
    const int32_t calls = server->calls;
    // The view cannot know whether values changed without running the script, so the callback
    // count rises by one although no message results.
    EXPECT_FALSE(Deliver(*serverView, *clientView, sent, NetworkView::kStateUpdateMessage));
    EXPECT_EQ(server->calls, calls + 1);

    // One value changed: the update carries it, the client keeps the rest from its reference.
    server->speed = -0.75f;
    // Only speed differs from the reference. The callback still reads all four values on the
    // client, and count and label come out as 42 and "first" from the state received earlier.
    ASSERT_TRUE(Deliver(*serverView, *clientView, sent, NetworkView::kStateUpdateMessage));
    EXPECT_EQ(client->speed, -0.75f);
    EXPECT_EQ(client->count, 42);
    EXPECT_EQ(client->label->ToUtf8(), "first");

    // A stream kept past the call holds no packer any more.
    ASSERT_FALSE(server->kept.IsNull());
    // The view detaches its packer after the callback, so a stream that a script has kept cannot
    // reach it.
    EXPECT_EQ(GetBitStreamPacker(server->kept.Get()), nullptr);
    int32_t value = 1;
    // With no packer attached, the call raises instead of writing anywhere.
    EXPECT_NE(Raised([&] { server->kept->Serialize(value); }), "<nothing raised>");
}
} // namespace
