/*
 * Follows an incoming RPC from its bit stream to a method of a managed script, then network
 * instantiation, and finally both between a server and two clients over loopback. The fixtures
 * build on each other: the first delivers calls directly to a cube with a view, the second adds a
 * prefab registered under a GUID, the third adds connected client managers. The scripts record
 * their calls in one list shared by the process, which the tests compare or count. The manager
 * slot is shared too, so it must hold the right manager whenever views are made or frames run.
 */
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkStatePacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/ScriptRPC.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Tests/Scripts/NetworkRPCScriptTestAssembly.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr uint32_t kViewNumber = 5;
// Number 60 is the first ID the instantiate calls hand out, so this addresses the view on the root
// of a clone.
constexpr NetworkViewID kCoinView{0, 60, NetworkViewID::kAllocatedID};

netkit::SystemAddress Address(uint16_t port)
{
    netkit::SystemAddress address;
    address.binaryAddress = 0x0100007F;
    address.port = port;
    return address;
}

// A call's payload: the view ID, the mode bits, then what write adds.
netkit::BitStream Payload(const std::function<void(NetworkStatePacker&, netkit::BitStream&)>& write,
                          uint8_t mode = 1, NetworkViewID viewID = NetworkViewID::MakeSceneID(kViewNumber))
{
    netkit::BitStream stream;
    WriteViewID(viewID, stream);
    // The mode takes three bits, so it must lie between 0 and 7, and what follows is not aligned
    // to a byte.
    stream.WriteBits(&mode, 3);
    // The packer writes into the same stream that the callback receives, so a callback may
    // alternate between the two and the bits stay in call order.
    NetworkStatePacker packer(stream, false);
    write(packer, stream);
    return stream;
}

// Scripts of "NetworkRPCTests.dll" on a cube with a view (scene ID 5), a
// network manager in its slot, and player 1 at 127.0.0.1:4001 in its table.
class ScriptRPC : public ScriptFixture
{
protected:
    // Googletest calls this once for each suite, and the two derived fixtures inherit it, so the
    // assembly load can run three times in one process.
    static void SetUpTestSuite()
    {
        ScriptFixture::SetUpTestSuite();
        calvex::LoadAssembly(NetworkRPCTests::GetNetworkRPCTestsAssemblyEntry());
    }

    void SetUp() override
    {
        ScriptFixture::SetUp();
        OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", "NetworkRPCTests.dll"});
        GetManagerTable().SetManager(kMonoManagerSlot, m_Manager);
        m_Network = Produce<NetworkManager>();
        // The manager must be in the slot before AddView below, because a view joins the lists of
        // the manager it finds there.
        GetManagerTable().SetManager(kNetworkManagerSlot, m_Network);
        NetworkPlayerRecord player;
        player.playerID = 1;
        player.address = Address(4001);
        m_Network->GetPlayerTable().push_back(player);
        m_Cube = MakeObject("Cube");
        m_View = AddView(*m_Cube, NetworkViewID::MakeSceneID(kViewNumber));
        // The list outlives each test, so entries left by an earlier one are dropped here.
        NetworkRPCTests::Calls().clear();
    }

    void TearDown() override
    {
        GetManagerTable().SetManager(kNetworkManagerSlot, nullptr);
        GetManagerTable().SetManager(kMonoManagerSlot, nullptr);
        ScriptFixture::TearDown();
    }

    template <typename T> T* Produce()
    {
        return static_cast<T*>(
            Object::RegisterWithNewInstanceID(ProduceObject<T>(kMemBaseObject, kCreationModeNormal)));
    }

    NetworkView* AddView(Orvel::GameObject& gameObject, const NetworkViewID& id)
    {
        std::string error;
        auto* view = static_cast<NetworkView*>(AddComponent(gameObject, NetworkView::kClassID, error));
        EXPECT_NE(view, nullptr) << error;
        view->SetSceneViewID(id);
        // Calls alone: no state passes, so rejoin the unsynchronised list.
        view->SetStateSynchronization(NetworkView::kSyncOff);
        view->RemoveFromManager();
        view->AddToManager();
        return view;
    }

    MonoBehaviour* AddRPCScript(Orvel::GameObject& gameObject, const char* className)
    {
        auto* script = static_cast<MonoScript*>(Object::RegisterWithNewInstanceID(
            ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
        script->Init("", className, "", "NetworkRPCTests.dll", false);
        script->AfterLoad(4);
        return AddScript(gameObject, script);
    }

    // Delivers a call as the kit would: from player 1, sent at 2,500 ms.
    void Receive(const char* name, const netkit::BitStream& payload, uint16_t port = 4001)
    {
        netkit::ProcedureCall call;
        call.name = name;
        // The call only points at the payload's bits. That is enough because it is handled before
        // Receive returns, while the caller's stream still exists.
        call.bits = payload.GetData();
        // The exact bit count, not one rounded up to bytes, lets the reader notice a payload that
        // ends too early.
        call.bitCount = payload.GetNumberOfBitsUsed();
        call.sender = Address(port);
        call.timestamp = 2500;
        ReceiveScriptRPC(call);
    }

    // Taking the calls also empties the list, so each expectation sees only what ran since the
    // previous one.
    std::vector<std::string> TakeRPCCalls() { return std::exchange(NetworkRPCTests::Calls(), {}); }
    size_t Errors(const std::string& text) const
    {
        size_t count = 0;
        // Only entries logged as errors count; the same text in a warning or a plain message does
        // not.
        for (const ScriptLogEntry& entry : LogsContaining(text))
            count += entry.mode == kLogModeError ? 1 : 0;
        return count;
    }

    NetworkManager* m_Network = nullptr;
    Orvel::GameObject* m_Cube = nullptr;
    NetworkView* m_View = nullptr;
};

// Writes the arguments of the script method Hit: 7, 0.5 and "abc". The string goes straight into
// the stream, after the packer's values, and the order must be that of the method's parameters.
void WriteHit(NetworkStatePacker& packer, netkit::BitStream& stream)
{
    int32_t damage = 7;
    float scale = 0.5f;
    packer.SerializeInt(damage);
    packer.SerializeFloat(scale, 0.0f);
    netkit::EncodeString("abc", stream);
}

TEST_F(ScriptRPC, MarkedMethodsAreRegisteredByNameWhenTheirClassIsCached)
{
    AddRPCScript(*m_Cube, "Target");
    const std::set<std::string>& names = GetScriptRPCNames();
    // Texts is registered as well, although the array test shows that a call to it is refused even
    // with a count of 0. Being registered does not mean that the parameters can be received.
    for (const char* name : {"Hit", "Precise", "Ints", "Texts"})
        EXPECT_EQ(names.count(name), 1u) << name;
    // Miss exists on the script but lacks the RPC attribute, as the refusal test shows, so its
    // name must stay out of the set.
    EXPECT_EQ(names.count("Miss"), 0u);
}

TEST_F(ScriptRPC, ArgumentsAreDecodedInOrderWithTheSendersMessageInfo)
{
    AddRPCScript(*m_Cube, "Target");
    // The record for port 4001 gives "from 1", and the 2,500 ms timestamp reaches the script as
    // 2.5 seconds.
    Receive("Hit", Payload(WriteHit));
    EXPECT_EQ(TakeRPCCalls(), std::vector<std::string>{"Target.Hit 7 0.5 abc from 1 at 2.5"});

    // The payload carries no arguments here. Sender, time and view 5 are filled in from the call
    // and its header.
    Receive("Info", Payload([](NetworkStatePacker&, netkit::BitStream&) {}));
    EXPECT_EQ(TakeRPCCalls(), std::vector<std::string>{"Target.Info 1 at 2.5 view 5"});

    // A sender without a player record has no group enabled.
    Receive("Info", Payload([](NetworkStatePacker&, netkit::BitStream&) {}), 4009);
    EXPECT_TRUE(TakeRPCCalls().empty());

    Receive("Pose", Payload(
                        [](NetworkStatePacker& packer, netkit::BitStream&)
                        {
                            Vector3f position(1, 2, 3);
                            // This rotation is not of unit length on purpose of the check below:
                            // it must arrive as 0 0 0.5 1, without being normalised.
                            Quaternionf rotation(0, 0, 0.5f, 1);
                            NetworkViewID id{0, 77, 0};
                            int32_t player = 3;
                            bool flag = true;
                            packer.SerializeVector3(position, 0);
                            packer.SerializeQuaternion(rotation, 0);
                            packer.SerializeViewID(id);
                            packer.SerializeInt(player);
                            packer.SerializeBool(flag);
                        }));
    EXPECT_EQ(TakeRPCCalls(), std::vector<std::string>{"Target.Pose 1 2 3 / 0 0 0.5 1 / 0 77 0 / 3 / 1"});
    EXPECT_TRUE(Exceptions().empty());
}

// The raw element bytes of an array argument after its count.
template <typename T> void WriteArray(netkit::BitStream& stream, std::vector<T> values, int32_t count)
{
    // The count is a parameter of its own, separate from the number of values written, so that a
    // case can claim more or fewer elements than the stream holds.
    NetworkStatePacker packer(stream, false);
    packer.SerializeInt(count);
    stream.WriteBytes(values.data(), static_cast<uint32_t>(values.size() * sizeof(T)));
}

TEST_F(ScriptRPC, ArraysArriveAsRawElementsAndBadCountsAreMismatches)
{
    AddRPCScript(*m_Cube, "Target");
    struct Case
    {
        const char* method;
        std::function<void(netkit::BitStream&)> write;
        const char* expected; // null: a mismatch
    };
    // A count is in elements, not in words: three 32-bit values make one view ID, three floats one
    // vector and four floats one rotation. The refused counts include 0x7FFFFFFF ints, which would
    // take 8,589,934,588 bytes, so a size computed in 32 bits would overflow. The final case holds
    // a single bit, too little even for the count.
    const Case cases[] = {
        {"Bytes",
         [](netkit::BitStream& s) {
             WriteArray<uint8_t>(s, {1, 2, 255}, 3);
         },
         "Target.Bytes 3: 1 2 255"},
        {"Bools",
         [](netkit::BitStream& s) {
             WriteArray<uint8_t>(s, {1, 0}, 2);
         },
         "Target.Bools 2: 1 0"},
        {"Bools",
         [](netkit::BitStream& s) {
             // Any byte other than 0 must arrive as true, so 78 and 255 both show up as 1.
             WriteArray<uint8_t>(s, {78, 0, 255}, 3);
         },
         "Target.Bools 3: 1 0 1"},
        {"Ints",
         [](netkit::BitStream& s) {
             WriteArray<int32_t>(s, {-4, 9}, 2);
         },
         "Target.Ints 2: -4 9"},
        {"Floats", [](netkit::BitStream& s) { WriteArray<float>(s, {0.25f}, 1); }, "Target.Floats 1: 0.25"},
        {"Players",
         [](netkit::BitStream& s) {
             WriteArray<int32_t>(s, {2, 3}, 2);
         },
         "Target.Players 2: 2 3"},
        {"IDs",
         [](netkit::BitStream& s) {
             WriteArray<uint32_t>(s, {0, 8, 1}, 1);
         },
         "Target.IDs 1: 0/8/1"},
        {"Vectors",
         [](netkit::BitStream& s) {
             WriteArray<float>(s, {1, 2, 3}, 1);
         },
         "Target.Vectors 1: 1,2,3"},
        {"Rotations",
         [](netkit::BitStream& s) {
             WriteArray<float>(s, {0, 0, 0, 1}, 1);
         },
         "Target.Rotations 1: 0,0,0,1"},
        {"Ints", [](netkit::BitStream& s) { WriteArray<int32_t>(s, {}, 0); }, "Target.Ints 0:"},
        {"Ints", [](netkit::BitStream& s) { WriteArray<int32_t>(s, {1}, -1); }, nullptr},
        {"Ints",
         [](netkit::BitStream& s) {
             // Three ints need 12 bytes but only 8 follow, so the call is refused instead of
             // delivering a shorter array.
             WriteArray<int32_t>(s, {1, 2}, 3);
         },
         nullptr},
        {"Ints", [](netkit::BitStream& s) { WriteArray<int32_t>(s, {}, 0x7FFFFFFF); }, nullptr},
        {"Texts", [](netkit::BitStream& s) { WriteArray<uint8_t>(s, {}, 0); }, nullptr},
        {"Floats", [](netkit::BitStream& s) { s.WriteBit(true); }, nullptr},
    };
    for (const Case& c : cases)
    {
        // The log is cleared for each case, so an error count of 1 belongs to this case alone.
        m_Log.clear();
        Receive(c.method, Payload([&](NetworkStatePacker&, netkit::BitStream& s) { c.write(s); }));
        const std::vector<std::string> calls = TakeRPCCalls();
        if (c.expected != nullptr)
        {
            EXPECT_EQ(calls, std::vector<std::string>{c.expected}) << c.method;
            EXPECT_EQ(Errors("parameters didn't match"), 0u) << c.method;
        }
        else
        {
            EXPECT_TRUE(calls.empty()) << c.method;
            EXPECT_EQ(
                Errors(
                    "Failed to invoke arriving RPC method because the parameters didn't match the function "
                    "declaration. '" +
                    std::string(c.method) + "' of 'Target'."),
                1u)
                << c.method;
        }
    }
}

TEST_F(ScriptRPC, RefusalsNameTheirCause)
{
    AddRPCScript(*m_Cube, "Target");
    struct Case
    {
        const char* name;
        uint32_t view;
        const char* error;
    };
    // The payload is the one Hit accepts, so only the name or the view can cause the refusal. The
    // texts are matched letter for letter and must change together with the messages they quote.
    const Case cases[] = {
        {"Miss", kViewNumber, "does not have the RPC attribute"},
        {"Precise", kViewNumber, "parameters didn't match"},
        {"Nothing", kViewNumber, "does not exist in any script attached to'Cube'"},
        {"Hit", 99, "Could't invoke RPC function 'Hit' because the networkView"},
    };
    for (const Case& c : cases)
    {
        m_Log.clear();
        Receive(c.name, Payload(WriteHit, 1, NetworkViewID::MakeSceneID(c.view)));
        EXPECT_TRUE(TakeRPCCalls().empty()) << c.name;
        EXPECT_EQ(Errors(c.error), 1u) << c.name;
    }
    // Too few bits for the arguments.
    m_Log.clear();
    Receive("Hit", Payload(
                       [](NetworkStatePacker& packer, netkit::BitStream&)
                       {
                           // Only the first of Hit's three arguments is present. The method must
                           // not run with the one value that could be read.
                           int32_t damage = 7;
                           packer.SerializeInt(damage);
                       }));
    EXPECT_TRUE(TakeRPCCalls().empty());
    EXPECT_EQ(Errors("parameters didn't match"), 1u);
    // A managed exception is logged and counts as a failed call.
    Receive("Throw", Payload([](NetworkStatePacker&, netkit::BitStream&) {}));
    // The script records the call before it throws, so one entry and one exception are both
    // expected.
    EXPECT_EQ(TakeRPCCalls(), std::vector<std::string>{"Target.Throw"});
    EXPECT_EQ(Exceptions().size(), 1u);
}

TEST_F(ScriptRPC, AnEnumeratorResultRunsOnAsACoroutineOfTheScript)
{
    AddRPCScript(*m_Cube, "Target");
    Receive("Later", Payload(
                         [](NetworkStatePacker& packer, netkit::BitStream&)
                         {
                             int32_t value = 4;
                             packer.SerializeInt(value);
                         }));
    // The method runs up to its first yield while the call is being received; the next frame
    // resumes it, and the argument 4 is still there.
    EXPECT_EQ(TakeRPCCalls(), std::vector<std::string>{"Target.Later 4"});
    RunFrame();
    EXPECT_EQ(TakeRPCCalls(), std::vector<std::string>{"Target.Later+1 4"});
}

TEST_F(ScriptRPC, OnlyTheFirstScriptThatTakesTheCallRunsIt)
{
    AddRPCScript(*m_Cube, "Target");
    AddRPCScript(*m_Cube, "Backup");
    Receive("Hit", Payload(WriteHit));
    // The whole list is compared, so a run of Backup after Target would show up as a second entry.
    EXPECT_EQ(TakeRPCCalls(), std::vector<std::string>{"Target.Hit 7 0.5 abc from 1 at 2.5"});
}

TEST_F(ScriptRPC, ACallForADisabledGroupIsNeitherRelayedNorInvoked)
{
    AddRPCScript(*m_Cube, "Target");
    // Entry 0 is player 1, the sender. A mask of 0 turns off all 32 groups, so the view's group is
    // off whatever its number.
    m_Network->GetPlayerTable()[0].receiveGroupMask = 0;
    Receive("Hit", Payload(WriteHit));
    EXPECT_TRUE(TakeRPCCalls().empty());
    EXPECT_TRUE(m_Network->GetRPCBuffer().GetEntries().empty());
}

// An instantiate call's arguments: group 0, the GUID, the component index, a pose and the view IDs.
netkit::BitStream InstantiateCall(const NetworkPrefabGUID& guid, uint8_t index, std::vector<uint32_t> ids,
                                  int32_t count)
{
    // As with arrays, the count is separate from the IDs actually written, so a case can state a
    // wrong one. The fields must stay in this order, since nothing in the stream marks where one
    // ends.
    netkit::BitStream stream;
    NetworkStatePacker packer(stream, false);
    int32_t group = 0;
    packer.SerializeInt(group);
    for (uint32_t word : guid.data)
    {
        // The GUID's words are unsigned while SerializeInt takes a signed int; the cast keeps the
        // 32 bits as they are.
        int32_t value = static_cast<int32_t>(word);
        packer.SerializeInt(value);
    }
    // Index 255 addresses the prefab object itself; a lower value selects the component at that
    // index.
    packer.SerializeByte(index);
    Vector3f position(4, 5, 6);
    Quaternionf rotation(0, 0, 0, 1);
    packer.SerializeVector3(position, 0);
    packer.SerializeQuaternion(rotation, 0);
    packer.SerializeInt(count);
    for (uint32_t id : ids)
    {
        NetworkViewID viewID{0, id, NetworkViewID::kAllocatedID};
        packer.SerializeViewID(viewID);
    }
    return stream;
}

// "Coin": a prefab with two views (one on a child) and a script that hears OnNetworkInstantiate.
class NetworkInstantiate : public ScriptRPC
{
protected:
    void SetUp() override
    {
        ScriptRPC::SetUp();
        m_Coin = MakeObject("Coin");
        // The prefab's views carry only a default ID. The numbers of a clone's views come from the
        // instantiate call.
        AddView(*m_Coin, NetworkViewID{});
        AddRPCScript(*m_Coin, "Spawned");
        AddRPCScript(*m_Coin, "Target");
        Orvel::GameObject* child = MakeObject("Edge");
        Parent(child, m_Coin);
        AddView(*child, NetworkViewID{});
        // InstantiateFromMessage finds the prefab through this table, so a GUID missing from it
        // makes the call fail.
        m_Network->GetAssetToPrefab()[m_Guid] = PPtr<GameObject>(m_Coin->GetInstanceID());
    }

    // Walks the hierarchy depth first, an object's own views before those of its children. A
    // result of {60, 61} therefore means that the root has 60 and the child has 61.
    static std::vector<uint32_t> ViewNumbers(Orvel::GameObject& root)
    {
        std::vector<uint32_t> numbers;
        std::function<void(Transform&)> walk = [&](Transform& transform)
        {
            Orvel::GameObject& gameObject = transform.GetGameObjectRef();
            for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
                if (auto* view = ObjectCast<NetworkView>(gameObject.GetComponentAtIndex(i)))
                    numbers.push_back(view->GetViewID().m_ID);
            for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
                walk(transform.GetChild(i));
        };
        walk(*root.GetTransform());
        return numbers;
    }

    Orvel::GameObject* Instantiate(const netkit::BitStream& call)
    {
        // Reading moves the stream's position, so it is done on a copy and the caller's call stays
        // unread.
        netkit::BitStream stream = call;
        Object* clone = m_Network->InstantiateFromMessage(stream, Address(4001), 3000);
        if (auto* gameObject = ObjectCast<Orvel::GameObject>(clone))
            return gameObject;
        // When the call names a component, the result is that component of the clone, so its game
        // object is returned. A failed instantiation stays null.
        auto* component = ObjectCast<Orvel::Component>(clone);
        return component != nullptr ? component->GetGameObject() : nullptr;
    }

    Orvel::GameObject* m_Coin = nullptr;
    NetworkPrefabGUID m_Guid{{1, 2, 3, 4}};
};

TEST_F(NetworkInstantiate, TheCloneStandsAtThePoseWithTheCallsViewIDsAndItsScriptsAreTold)
{
    Orvel::GameObject* clone = Instantiate(InstantiateCall(m_Guid, 255, {60, 61}, 2));
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetName(), "Coin(Clone)");
    EXPECT_EQ(clone->GetTransform()->GetPosition(), Vector3f(4, 5, 6));
    EXPECT_EQ(ViewNumbers(*clone), (std::vector<uint32_t>{60, 61}));
    // The clone also carries a Target script, which adds nothing to the list; "from 1" is the
    // player found by port 4001.
    EXPECT_EQ(TakeRPCCalls(), std::vector<std::string>{"Spawned.OnNetworkInstantiate Coin(Clone) from 1"});
    EXPECT_EQ(Errors("non-matching number of view id's"), 0u);
}

TEST_F(NetworkInstantiate, MismatchesAndBadCallsAreLogged)
{
    struct Case
    {
        const char* what;
        netkit::BitStream call;
        bool made;
        const char* error;
    };
    const NetworkPrefabGUID unknown{{9, 9, 9, 9}};
    // Valid indexes run from 0 to this count minus 1, so the count itself is the first index out
    // of bounds. Reading it here keeps the case right if the prefab gains components.
    const size_t components = m_Coin->GetComponentCount();
    // A wrong number of IDs still makes the clone and logs an error, whereas a bad index, GUID or
    // count makes nothing. A count of 1000 with one ID present is refused as malformed.
    Case cases[] = {
        {"one ID for two views", InstantiateCall(m_Guid, 255, {60}, 1), true,
         "non-matching number of view id's"},
        {"three IDs for two views", InstantiateCall(m_Guid, 255, {60, 61, 62}, 3), true,
         "non-matching number of view id's"},
        {"component 1", InstantiateCall(m_Guid, 1, {60, 61}, 2), true, nullptr},
        {"index = component count", InstantiateCall(m_Guid, static_cast<uint8_t>(components), {60, 61}, 2),
         false, "component index is out of bounds"},
        {"unknown prefab", InstantiateCall(unknown, 255, {60, 61}, 2), false, "asset couldn't be found"},
        {"negative count", InstantiateCall(m_Guid, 255, {}, -1), false, "malformed view ID count"},
        {"count beyond the bits", InstantiateCall(m_Guid, 255, {60}, 1000), false, "malformed view ID count"},
    };
    for (Case& c : cases)
    {
        m_Log.clear();
        Orvel::GameObject* clone = Instantiate(c.call);
        EXPECT_EQ(clone != nullptr, c.made) << c.what;
        if (c.error != nullptr)
            EXPECT_EQ(Errors(c.error), 1u) << c.what;
        else
            EXPECT_TRUE(LogsContaining("Network.Instantiate").empty()) << c.what;
    }
}

// A server and two clients over loopback, each manager in the slot while it
// runs its frame, so the views a peer makes join that peer's lists.
class NetworkCallsOverLoopback : public NetworkInstantiate
{
protected:
    // All peers disconnect before the base fixture empties the slot. A client that never joined is
    // still null and is skipped.
    void TearDown() override
    {
        for (NetworkManager* manager : {m_Network, m_First, m_Second})
            if (manager != nullptr)
                manager->Disconnect(0, true);
        NetworkInstantiate::TearDown();
    }

    static void Use(NetworkManager* manager) { GetManagerTable().SetManager(kNetworkManagerSlot, manager); }

    // Runs frames of all existing peers in one thread until done() holds or five seconds pass.
    // done() is tested before each round, so a condition that already holds runs no frame. On
    // success the slot is given back to the server.
    template <typename Done> bool Pump(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            for (NetworkManager* manager : {m_Network, m_First, m_Second})
                if (manager != nullptr)
                {
                    Use(manager);
                    manager->NetworkUpdate();
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Use(m_Network);
        return true;
    }

    NetworkManager* Join()
    {
        Use(nullptr);
        auto* client = Produce<NetworkManager>();
        // Each manager has its own prefab table, so a client needs the same GUID entry before it
        // can carry out a buffered instantiation.
        client->GetAssetToPrefab()[m_Guid] = PPtr<GameObject>(m_Coin->GetInstanceID());
        // The server is started with port 0, so the client asks it for the port it really has.
        EXPECT_EQ(client->Connect("127.0.0.1", m_Network->GetOwnPort(), ""), 0);
        (m_First == nullptr ? m_First : m_Second) = client;
        // Pump updates only the managers kept in the members, so the client has to be stored there
        // first, or it would get no frames and the connection would never complete. There is room
        // for two clients.
        EXPECT_TRUE(Pump([&] { return client->GetPeerType() == kNetworkClient; }));
        return client;
    }

    // Hands the call straight to the client's peer, addressed to the server. Nothing runs on the
    // calling client, so the recorded calls come from the receivers only.
    static bool Call(NetworkManager* from, const char* name, const netkit::BitStream& arguments)
    {
        return from->GetPeer().CallProcedure(name, arguments, netkit::RELIABLE_ORDERED,
                                             from->GetServerAddress(), false, GetNetworkTime());
    }

    size_t CountCalls(const std::string& prefix) const
    {
        size_t count = 0;
        // rfind with position 0 matches only at the start of a line. All peers share the list, and
        // the sender's number tells them apart: the server sees a client's number, while a client
        // sees 0 for what the server passes on.
        for (const std::string& call : NetworkRPCTests::Calls())
            count += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return count;
    }

    NetworkManager* m_First = nullptr;
    NetworkManager* m_Second = nullptr;
};

TEST_F(NetworkCallsOverLoopback, ALaterPlayerGetsTheBufferedInstantiationAndCallsReachThePlayersTheyAddress)
{
    // The fixture's made-up player 1 must go, so that the first client to join can become player
    // 1.
    m_Network->GetPlayerTable().clear();
    ASSERT_TRUE(m_Network->InitializeServer(2, 0, "127.0.0.1"));
    NetworkManager* first = Join();
    const netkit::BitStream instantiate = InstantiateCall(m_Guid, 255, {60, 61}, 2);
    ASSERT_TRUE(Call(first, "__RPCNetworkInstantiate", instantiate));
    ASSERT_TRUE(Pump([&] { return CountCalls("Spawned.OnNetworkInstantiate Coin(Clone) from 1") == 1; }));
    const std::vector<RPCBufferEntry>& buffer = m_Network->GetRPCBuffer().GetEntries();
    ASSERT_EQ(buffer.size(), 1u);
    // The sizes are compared first, so that the memcmp below stays within both streams.
    ASSERT_EQ(buffer[0].arguments.GetNumberOfBitsUsed(), instantiate.GetNumberOfBitsUsed());
    EXPECT_EQ(
        std::memcmp(buffer[0].arguments.GetData(), instantiate.GetData(), instantiate.GetNumberOfBytesUsed()),
        0);

    NetworkManager* second = Join();
    // The joining client receives the stored call from the server, hence "from 0". The first
    // player only sent the call and makes no clone.
    ASSERT_TRUE(Pump([&] { return CountCalls("Spawned.OnNetworkInstantiate Coin(Clone) from 0") == 1; }));
    NetworkRPCTests::Calls().clear();

    // Receivers 1 from the first player: the server runs it and passes it on to the second.
    ASSERT_TRUE(Call(first, "Hit", Payload(WriteHit, 1, kCoinView)));
    ASSERT_TRUE(Pump([&] { return CountCalls("Target.Hit") == 2; }));
    EXPECT_EQ(CountCalls("Target.Hit 7 0.5 abc from 1"), 1u);
    EXPECT_EQ(CountCalls("Target.Hit 7 0.5 abc from 0"), 1u);
    NetworkRPCTests::Calls().clear();

    // Receivers 3 with the relay bit for player 2: relayed, not run on the server.
    const netkit::BitStream aimed = Payload(
        [](NetworkStatePacker& packer, netkit::BitStream& stream)
        {
            // In mode 3 the target stands between the mode bits and the arguments: one bit, then
            // the player number in 32 bits. Hit's own arguments can only be read correctly after
            // these 33 bits.
            stream.WriteBit(true);
            stream.WriteNetworkOrder(uint32_t{2});
            WriteHit(packer, stream);
        },
        3, kCoinView);
    ASSERT_TRUE(Call(first, "Hit", aimed));
    ASSERT_TRUE(Pump([&] { return CountCalls("Target.Hit") == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    Pump([] { return true; });
    EXPECT_EQ(CountCalls("Target.Hit"), 1u);
    EXPECT_EQ(CountCalls("Target.Hit 7 0.5 abc from 0"), 1u);

    // Destroying view 60 from the first player removes the server's clone and the second player's.
    netkit::BitStream destroy;
    WriteViewID(NetworkViewID{0, 60, NetworkViewID::kAllocatedID}, destroy);
    ASSERT_TRUE(Call(first, "__RPCNetworkDestroy", destroy));
    const auto clonesLeft = [&]
    {
        size_t count = 0;
        // Only the server and the second client are searched, because the first client never made
        // a clone.
        for (NetworkManager* manager : {m_Network, second})
        {
            Use(manager);
            RunFrame();
            // The lists are circular and the head holds no view, so a walk ends on coming back to
            // it, and an empty list ends at once. Both lists are searched, whichever one a clone's
            // view has joined. The prefab's own views do not have number 60 and are not counted.
            const NetworkViewLink& head = manager->GetUnsynchronizedViews();
            for (const NetworkViewLink* link = head.next; link != &head; link = link->next)
                count += link->view->GetViewID().m_ID == 60 ? 1 : 0;
            const NetworkViewLink& synced = manager->GetSynchronizedViews();
            for (const NetworkViewLink* link = synced.next; link != &synced; link = link->next)
                count += link->view->GetViewID().m_ID == 60 ? 1 : 0;
        }
        return count;
    };
    // The condition switches the slot itself. That does not disturb Pump, which sets the slot
    // before each update and gives it back to the server at the end.
    ASSERT_TRUE(Pump([&] { return clonesLeft() == 0; }));
}
} // namespace
