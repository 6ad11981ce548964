// The network manager's remote calls: relaying, the call buffer, sends to one
// player and the four built-in procedures (network instantiation and
// destruction, view-ID batches).
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkStatePacker.h"
#include "Runtime/Network/ScriptRPC.h"
#include "Runtime/Scene/CloneObject.h"
#include "Runtime/Scene/DestroyObject.h"
#include "Runtime/Scene/Transform.h"

#include <vector>

namespace
{
// The call name travels with the call and picks the handler on the receiving side, so these four
// strings are part of the protocol: both ends must use the same spelling.
constexpr const char* kInstantiateRPC = "__RPCNetworkInstantiate";
constexpr const char* kRequestViewIDBatchRPC = "__RPCRequestViewIDBatch";
constexpr const char* kReceiveViewIDBatchRPC = "__RPCReceiveViewIDBatch";
constexpr const char* kDestroyRPC = "__RPCNetworkDestroy";
// Stands for the game object itself in an instantiate call. Other values are component indices, so
// a component at index 255 cannot be named.
constexpr uint8_t kComponentIndexGameObject = 255;
// The fewest bits a packed view ID takes.
constexpr uint32_t kShortestViewIDBits = 16;

// Copies the call's bits into a stream of its own, so a handler can read the arguments, rewind and
// pass the same bits on. The bit count is kept, not rounded up to bytes.
netkit::BitStream CallBits(const netkit::ProcedureCall& call)
{
    netkit::BitStream stream;
    stream.WriteBits(call.bits, call.bitCount, false);
    return stream;
}

// Gives the views of the hierarchy, in component order and depth first, the
// next IDs; count ends as the IDs left over, or -1 when views were left over.
void AssignViewIDsRecursively(Transform& transform, const std::vector<NetworkViewID>& ids, int32_t& count)
{
    Orvel::GameObject& gameObject = transform.GetGameObjectRef();
    for (size_t i = 0; i < gameObject.GetComponentCount() && count >= 0; ++i)
    {
        auto* view = ObjectCast<NetworkView>(gameObject.GetComponentAtIndex(i));
        if (view == nullptr)
            continue;
        // Tested only once a view is found, so a list that fits exactly ends at 0. The -1 goes
        // back through the reference and stops the loops of the outer calls too.
        if (count == 0)
        {
            count = -1;
            return;
        }
        // Counts down while indexing up: with three IDs, count 3 gives ids[0], count 2 gives
        // ids[1] and count 1 gives ids[2]. The shared count carries the position across the
        // recursion.
        view->SetViewID(ids[ids.size() - static_cast<size_t>(count)]);
        --count;
    }
    for (size_t i = 0; i < transform.GetChildrenCount() && count >= 0; ++i)
        AssignViewIDsRecursively(transform.GetChild(i), ids, count);
}

// Calls the instantiate method of the scripts on this object first, then goes down to the
// children. InstantiateFromMessage runs it last, when the views have their IDs and the clones are
// awake.
void SendOnNetworkInstantiate(Transform& transform, const netkit::SystemAddress& sender, uint64_t timestamp)
{
    Orvel::GameObject& gameObject = transform.GetGameObjectRef();
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        auto* script = ObjectCast<MonoBehaviour>(gameObject.GetComponentAtIndex(i));
        if (script == nullptr)
            continue;
        // A script component without an instance has nothing to call. It is logged and skipped,
        // and the remaining components and children still get their call.
        if (script->GetInstance() == nullptr)
        {
            LogNetworkError(&gameObject,
                            "Network instantiated object, %s, has a missing script component attached",
                            gameObject.GetName());
            continue;
        }
        ScriptingMethodPtr method = script->GetMethod(kSlotNetworkInstantiate);
        if (method.method == nullptr)
            continue;
        netkit::BitStream empty;
        InvokeRPCMethod(*script, method, empty, sender, NetworkViewID{}, timestamp, nullptr);
    }
    for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
        SendOnNetworkInstantiate(transform.GetChild(i), sender, timestamp);
}
} // namespace

void NetworkManager::RegisterRPC(const std::string& name, netkit::ProcedureHandler handler)
{
    m_Peer->RegisterProcedure(name, std::move(handler));
}

// The lambdas capture this and are handed to the peer, which the manager owns. The script RPC
// names share one handler, and only names known at the time of this call are registered.
void NetworkManager::RegisterBuiltInRPCs()
{
    RegisterRPC(kInstantiateRPC,
                [this](const netkit::ProcedureCall& call) { ReceiveNetworkInstantiate(call); });
    RegisterRPC(kRequestViewIDBatchRPC,
                [this](const netkit::ProcedureCall& call) { ReceiveRequestViewIDBatch(call); });
    RegisterRPC(kReceiveViewIDBatchRPC,
                [this](const netkit::ProcedureCall& call) { ReceiveViewIDBatch(call); });
    RegisterRPC(kDestroyRPC, [this](const netkit::ProcedureCall& call) { ReceiveNetworkDestroy(call); });
    for (const std::string& name : GetScriptRPCNames())
        RegisterRPC(name, &ReceiveScriptRPC);
}

// The common way out for calls to a player, so callers need not care whether the player is
// proxied. False means the call could not be encoded or the peer refused the send.
bool NetworkManager::SendCall(const NetworkPlayerRecord& player, const std::string& name,
                              const netkit::BitStream& arguments, uint64_t timestamp)
{
    if (!player.proxied)
        return m_Peer->CallProcedure(name, arguments, netkit::RELIABLE_ORDERED, player.address, false,
                                     timestamp);
    // The relay proxy gets a complete call packet behind a small header. It must therefore be
    // encoded here, timestamp included, instead of by CallProcedure.
    netkit::BitStream call;
    if (!netkit::EncodeCallPacket(name, arguments, timestamp, call))
        return false;
    netkit::BitStream wrapped;
    wrapped.WriteUInt8(NetworkView::kRelayHeaderMessage);
    // Two addresses are in play: the header names the player the call is meant for, while the
    // packet itself is sent to the proxy's address.
    WriteInvertedAddress(wrapped, player.address);
    wrapped.WriteBytes(call.GetData(), call.GetNumberOfBytesUsed());
    return m_Peer->Send(wrapped, netkit::RELIABLE_ORDERED, m_ProxyAddress, false);
}

void NetworkManager::RelayRPC(const std::string& name, int32_t mode, const NetworkViewID& viewID,
                              int32_t group, uint64_t timestamp, const netkit::SystemAddress& sender,
                              const netkit::BitStream& stream)
{
    // The low two bits choose the receivers and bit 4 asks for buffering. Mode 6 is 2 + 4: send to
    // the others and buffer. Mode 4 has receivers 0, so it is buffered without being broadcast.
    const int32_t receivers = mode & 3;
    if (m_DebugLevel >= 2)
        LogNetworkFull(this, "Relay RPC - name: %s - mode %d - sender %s", name.c_str(), receivers,
                       sender.ToString().c_str());
    if (m_PeerType != kNetworkServer)
        return;
    if (receivers == 1 || receivers == 2)
        BroadcastRPC(name, stream, sender, timestamp, group);
    // The entry is filed under the sender's player ID, view and group, which are the three things
    // RemoveRPCs later matches on.
    if ((mode & 4) != 0)
        AddRPCToBuffer(name, FindPlayerID(sender), viewID, group, stream);
}

void NetworkManager::BroadcastRPC(const std::string& name, const netkit::BitStream& stream,
                                  const netkit::SystemAddress& except, std::optional<uint64_t> timestamp,
                                  int32_t group)
{
    // By index: a send may run handlers that change the table.
    for (size_t i = 0; i < m_Players.size(); ++i)
    {
        // A copy, not a reference: if a handler adds or removes players during the send, the
        // vector may move its elements, and the record is still needed for the log line.
        const NetworkPlayerRecord record = m_Players[i];
        if (record.address == except || !MaySendToPlayer(record.address, group) || record.disconnecting)
            continue;
        // A relayed call keeps its sender's timestamp; without one, the time is read anew for each
        // player. A failed send is logged and the loop goes on to the next player.
        if (!SendCall(record, name, stream, timestamp.value_or(GetNetworkTime())))
            LogNetworkError(this,
                            record.proxied ? "Couldn't send RPC function '%s' through proxy\n"
                                           : "Couldn't send RPC function '%s'\n",
                            name.c_str());
    }
}

// Sends to one chosen player, stamped with the present time. Unlike BroadcastRPC it looks neither
// at the group nor at the disconnecting flag.
void NetworkManager::SendRPCToPlayer(const std::string& name, const netkit::BitStream& stream,
                                     NetworkPlayer player)
{
    const auto found = std::find_if(m_Players.begin(), m_Players.end(),
                                    [&](const NetworkPlayerRecord& r) { return r.playerID == player; });
    if (found == m_Players.end())
    {
        LogNetworkError(this, "Couldn't relay RPC call '%s' because the player %d is not connected",
                        name.c_str(), player);
        return;
    }
    if (found->proxied)
        LogNetworkFull(this, "Server sending proxied relay specific target RPC '%s' to %s", name.c_str(),
                       found->address.ToString().c_str());
    if (!SendCall(*found, name, stream, GetNetworkTime()))
        LogNetworkError(this, "Couldn't relay RPC call '%s'", name.c_str());
}

void NetworkManager::AddRPCToBuffer(const std::string& name, NetworkPlayer player,
                                    const NetworkViewID& viewID, int32_t group,
                                    const netkit::BitStream& stream)
{
    // The call's bits exactly: a later player receives it as its sender sent it.
    RPCBufferEntry entry{name, viewID, player, group, {}};
    entry.arguments.WriteBits(stream.GetData(), stream.GetNumberOfBitsUsed(), false);
    m_RPCBuffer.Add(std::move(entry));
    LogNetworkInfo(this, "Added RPC '%s' to buffer.", name.c_str());
}

void NetworkManager::SendBufferedRPCs(const NetworkPlayerRecord& player)
{
    // Read once, so all buffered calls carry the same time: that of the replay, not of the
    // original call. The buffer entries hold no timestamp.
    const uint64_t timestamp = GetNetworkTime();
    for (const RPCBufferEntry& entry : m_RPCBuffer.GetEntries())
        if (!SendCall(player, entry.name, entry.arguments, timestamp))
            ORVEL_LOG_ERROR(player.proxied ? "Couldn't send buffered RPCs to proxied client"
                                           : "Couldn't send buffered RPCs to client");
}

// Works in two roles. A client only sends the request and leaves its own buffer alone; otherwise
// the entries are removed here. ReceiveRemoveRPCs ends in this same method on the server.
void NetworkManager::RemoveRPCs(NetworkPlayer player, const NetworkViewID& viewID, uint32_t groupMask)
{
    if (m_PeerType == kNetworkClient)
    {
        netkit::BitStream message;
        message.WriteUInt8(kRemoveRPCsMessage);
        // Player -1 (any) travels as 0xFFFFFFFF and becomes -1 again through the cast in
        // ReceiveRemoveRPCs. The order player, view ID, mask must match the reads there.
        message.WriteNetworkOrder(static_cast<uint32_t>(player));
        WriteViewID(viewID, message);
        message.WriteNetworkOrder(groupMask);
        if (m_Peer->Send(message, netkit::RELIABLE_ORDERED, m_UseProxy ? m_ProxyAddress : m_ServerAddress,
                         false))
            LogNetworkInfo(this, "Sent remove RPCs player command to server");
        else
            LogNetworkError(this, "Failed to send remove RPCs command to network");
        return;
    }
    const std::vector<RPCBufferEntry> removed = m_RPCBuffer.Remove(player, viewID, groupMask);
    for (const RPCBufferEntry& entry : removed)
        LogNetworkInfo(this, "RPC %s with %s, player ID %d and group %d, removed from RPC buffer.",
                       entry.name.c_str(), entry.viewID.ToString().c_str(), entry.playerID, entry.group);
    LogNetworkInfo(this, "%d RPC function were removed with RemoveRPC", static_cast<int32_t>(removed.size()));
}

void NetworkManager::ReceiveRemoveRPCs(const netkit::Packet& packet)
{
    // Only a server keeps a buffer; on a client the request would go back to the server.
    if (m_PeerType != kNetworkServer)
    {
        LogNetworkError(this, "Remove RPCs command from %s, but this is not a server. Packet was ignored.",
                        packet.systemAddress.ToString().c_str());
        return;
    }
    netkit::BitStream in(packet.data.data(), packet.data.size());
    uint32_t player = 0;
    NetworkViewID viewID;
    uint32_t mask = 0;
    // Bits to skip before the player field. A plain packet has one byte of message ID, 8 bits; a
    // timestamped one has its message ID at byte 9, so 10 bytes or 80 bits come first.
    const uint32_t header = !packet.data.empty() && packet.data[0] == netkit::ID_TIMESTAMP ? 80 : 8;
    // Everything is read before anything is removed, so a message that ends early leaves the
    // buffer untouched.
    if (!in.IgnoreBits(header) || !in.ReadNetworkOrder(player) || !ReadViewID(viewID, in) ||
        !in.ReadNetworkOrder(mask))
    {
        LogNetworkError(this, "Truncated remove RPCs command from %s. Packet was ignored.",
                        packet.systemAddress.ToString().c_str());
        return;
    }
    RemoveRPCs(static_cast<NetworkPlayer>(player), viewID, mask);
}

// Reads the whole message, finds the prefab by GUID, clones it, hands out the view IDs, wakes the
// clones and then tells the scripts. The checks on the message and the prefab come before cloning,
// so a refusal there creates nothing.
Object* NetworkManager::InstantiateFromMessage(netkit::BitStream& stream, const netkit::SystemAddress& sender,
                                               uint64_t timestamp)
{
    NetworkStatePacker packer(stream, true);
    int32_t group = 0;
    NetworkPrefabGUID guid;
    uint8_t componentIndex = 0;
    Vector3f position;
    Quaternionf rotation;
    int32_t count = 0;
    // The group is read only to get past it; ReceiveNetworkInstantiate has already tested it. The
    // reads from here on fix the field order a sender must follow.
    packer.SerializeInt(group);
    for (uint32_t& word : guid.data)
        packer.SerializeInt(reinterpret_cast<int32_t&>(word));
    packer.SerializeByte(componentIndex);
    packer.SerializeVector3(position, 0.0f);
    packer.SerializeQuaternion(rotation, 0.0f);
    // With 40 bits left after this read, at most 40 / 16 = 2 IDs can follow, so a count of 3 is
    // refused below before the vector is sized.
    packer.SerializeInt(count);
    // The count comes from the sender and sizes an array: it must fit the bits left.
    if (!packer.HasSucceeded() || count < 0 ||
        static_cast<uint32_t>(count) > stream.GetNumberOfUnreadBits() / kShortestViewIDBits)
    {
        LogNetworkError(this, "Network.Instantiate received a malformed view ID count");
        return nullptr;
    }
    std::vector<NetworkViewID> ids(static_cast<size_t>(count));
    for (NetworkViewID& id : ids)
        packer.SerializeViewID(id);
    // A second check is needed because the count was tested against the shortest packed form.
    // Longer IDs can still run past the end of the stream.
    if (!packer.HasSucceeded())
    {
        LogNetworkError(this, "Network.Instantiate received a malformed view ID count");
        return nullptr;
    }
    const auto prefab = m_AssetToPrefab.find(guid);
    if (prefab == m_AssetToPrefab.end())
    {
        LogNetworkError(this,
                        "Network.Instantiate on the receiving client failed because the asset couldn't be "
                        "found in the project");
        return nullptr;
    }
    auto* gameObject = static_cast<Orvel::GameObject*>(
        DereferenceInstanceIDOfClass(prefab->second.GetInstanceID(), Orvel::GameObject::kClassID));
    if (gameObject == nullptr)
    {
        LogNetworkError(this, "Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = gameObject;
    if (componentIndex != kComponentIndexGameObject)
    {
        // With three components, indices 0 to 2 pass. The index comes from the message, so it is
        // tested before it is used.
        if (componentIndex >= gameObject->GetComponentCount())
        {
            LogNetworkError(this, "Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
        source = gameObject->GetComponentAtIndex(componentIndex);
    }
    TempRemapTable table;
    Object* clone = CloneObjectAt(*source, position, rotation, table);
    if (clone == nullptr)
        return nullptr;
    // The clone is of the same kind as the source: a game object or, when a component index was
    // given, a component whose game object has to be fetched. The views hang on that object's
    // transform.
    auto* cloneObject = ObjectCast<Orvel::GameObject>(clone);
    if (cloneObject == nullptr)
        cloneObject = static_cast<Orvel::Component*>(clone)->GetGameObject();
    Transform* transform = cloneObject != nullptr ? cloneObject->GetTransform() : nullptr;
    if (transform != nullptr)
    {
        // Ends at 0 when IDs and views match. With 3 IDs and 2 views it ends at 1, with 2 IDs and
        // 3 views at -1. A mismatch is only logged and the clone is kept.
        int32_t left = count;
        AssignViewIDsRecursively(*transform, ids, left);
        if (left != 0)
            LogNetworkError(this,
                            "Network.Instantiate received non-matching number of view id's as contained in "
                            "prefab");
    }
    // Must come after the view IDs are set, so that code run by the awakening finds the views
    // under the IDs of the call, and before the scripts get their instantiate call.
    AwakeClonedObjects(table);
    if (transform != nullptr)
        SendOnNetworkInstantiate(*transform, sender, timestamp);
    return clone;
}

void NetworkManager::ReceiveNetworkInstantiate(const netkit::ProcedureCall& call)
{
    netkit::BitStream stream = CallBits(call);
    // A look ahead at the group, the first field of the message. The stream is rewound afterwards
    // because InstantiateFromMessage reads the message from the start, group included.
    uint32_t group = 0;
    if (!stream.ReadNetworkOrder(group))
    {
        LogNetworkError(this, "Network.Instantiate received a malformed view ID count");
        return;
    }
    // A disabled group drops the call entirely: no object is made here, and a server neither
    // relays nor buffers it.
    if (!IsGroupEnabledFrom(call.sender, static_cast<int32_t>(group)))
    {
        LogNetworkInfo(this,
                       "Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    stream.SetReadOffset(0);
    InstantiateFromMessage(stream, call.sender, call.timestamp);
    stream.SetReadOffset(0);
    // Mode 6 sends the call to the other players and buffers it for those who join later. The
    // result of the instantiation is not consulted, so a server relays even when it made no object
    // itself. On a client RelayRPC returns without sending.
    RelayRPC(call.name, 6, NetworkViewID{}, static_cast<int32_t>(group), call.timestamp, call.sender, stream);
}

void NetworkManager::ReceiveRequestViewIDBatch(const netkit::ProcedureCall& call)
{
    const NetworkPlayerRecord* record = FindPlayer(call.sender);
    if (m_PeerType != kNetworkServer || record == nullptr)
    {
        LogNetworkError(this, "Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    // The owner is recorded before the reply goes out, so the server can already tell whose IDs
    // these are when the player starts using them.
    const uint32_t batch = m_ViewIDAllocator.RecordBatchOwner(record->playerID);
    netkit::BitStream stream;
    stream.WriteNetworkOrder(batch);
    if (SendCall(*record, kReceiveViewIDBatchRPC, stream, GetNetworkTime()))
        LogNetworkFull(this, "Sent batch %d of size %d to %d\n", static_cast<int32_t>(batch),
                       static_cast<int32_t>(m_ViewIDAllocator.GetBatchSize()), record->playerID);
    else
        LogNetworkError(this, "Failed to send RPC batch to client!");
}

void NetworkManager::ReceiveViewIDBatch(const netkit::ProcedureCall& call)
{
    netkit::BitStream stream = CallBits(call);
    uint32_t batch = 0;
    // A batch is taken only from the server's address, since it lets this peer hand out the IDs in
    // it.
    if (!stream.ReadNetworkOrder(batch) || call.sender != m_ServerAddress)
    {
        LogNetworkError(this, "Failed receiving RPC batch index");
        return;
    }
    m_ViewIDAllocator.AddOwnedBatch(batch);
    const uint32_t inFlight = m_ViewIDAllocator.GetBatchRequestsInFlight();
    // Two requests in flight become one. At 0 the count stays 0, because subtracting from an
    // unsigned 0 would wrap to 4294967295.
    m_ViewIDAllocator.SetBatchRequestsInFlight(inFlight > 0 ? inFlight - 1 : 0);
}

void NetworkManager::ReceiveNetworkDestroy(const netkit::ProcedureCall& call)
{
    netkit::BitStream stream = CallBits(call);
    NetworkViewID viewID;
    if (!ReadViewID(viewID, stream))
    {
        LogNetworkError(this, "Malformed Network.Destroy from %s. It was ignored.",
                        call.sender.ToString().c_str());
        return;
    }
    LogNetworkFull(this, "Network destroying view ID '%s'", viewID.ToString().c_str());
    // Stays 0 when the view is not found here, and the server then forwards the destroy under
    // group 0.
    int32_t group = 0;
    if (NetworkView* view = FindNetworkView(viewID))
    {
        // Taken before the object is handed over for destruction, as the broadcast below still
        // needs it to choose the receivers.
        group = view->GetGroup();
        DestroyObjectDelayed(view->GetGameObject(), 0.0f);
    }
    else
        LogNetworkError(this,
                        "Couldn't perform remote Network.Destroy because the network view '%s' could not be "
                        "located.",
                        viewID.ToString().c_str());
    stream.SetReadOffset(0);
    // Forwarded even if the view was not found here, since other players may have it. It goes
    // straight to BroadcastRPC and so is not buffered; with no timestamp given, the present time
    // is used.
    if (m_PeerType == kNetworkServer)
        BroadcastRPC(kDestroyRPC, stream, call.sender, std::nullopt, group);
}
