/*
 * Sends the state of one observed component to other players and applies the state that arrives.
 * SendState sorts the players into those who need the initial state and those who get an update,
 * PackState builds the message and SendTo delivers it directly or through the proxy. UnpackState
 * is the receiving end. Both go through Serialize, which picks a pack function by the type of the
 * observed object; that function serves both directions. In delta mode m_LastSent and
 * m_LastReceived hold the references of the two ends, and an initial state has to come before any
 * update so that they match.
 */
#include "Runtime/Network/NetworkView.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Interfaces/IAnimationStateNetworkProvider.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkStatePacker.h"
#include "Runtime/Network/ScriptRPC.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Scene/Transform.h"
#include "Runtime/Transfer/ObjectTransfer.h"

#include <algorithm>

ORVEL_IMPLEMENT_OBJECT_SERIALIZE(NetworkView)

namespace
{
// More animation states than this go to the heap.
constexpr int32_t kStackAnimationRecords = 165;

NetworkManager* Manager()
{
    return GetNetworkManagerIfExists();
}

// Grows the table on demand; indexes skipped over start as false.
void SetFlag(std::vector<bool>& flags, uint32_t index, bool value)
{
    if (index >= flags.size())
        flags.resize(index + 1, false);
    flags[index] = value;
}

// The order of the three calls is the wire order. In delta mode a change within the given
// tolerances is not sent.
void PackTransform(Transform& transform, NetworkStatePacker& packer)
{
    // Fetched when reading as well: without a reference, a component the stream is too short for
    // keeps its current value.
    Vector3f position = transform.GetLocalPosition();
    Quaternionf rotation = transform.GetLocalRotation();
    Vector3f scale = transform.GetLocalScale();
    packer.SerializeVector3(position, 1e-5f);
    packer.SerializeQuaternion(rotation, 1e-4f);
    packer.SerializeVector3(scale, 1e-5f);
    // Applied in one step after all parts are unpacked.
    if (packer.IsReading())
        transform.SetLocalTRS(position, rotation, scale);
}

void PackRigidbody(Rigidbody& body, NetworkStatePacker& packer)
{
    IPhysics* physics = GetIPhysics();
    // Without the physics module nothing is packed, yet Serialize still returns kDone.
    if (physics == nullptr)
        return;
    // Filled from the body only when writing; when reading, the stream and the reference supply
    // the values.
    RigidbodyState state;
    if (packer.IsWriting())
        physics->GetRigidbodyState(body, state);
    packer.SerializeVector3(state.position, 1e-5f);
    packer.SerializeQuaternion(state.rotation, 1e-4f);
    packer.SerializeVector3(state.velocity, 1e-5f);
    packer.SerializeVector3(state.angularVelocity, 1e-5f);
    if (packer.IsReading())
        physics->SetRigidbodyState(body, state);
}

void PackAnimation(Animation& animation, NetworkStatePacker& packer)
{
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
    if (provider == nullptr)
        return;
    // The count is taken from the local animation and is not sent, so both sides need the same
    // number of states in the same order for the records to line up. A negative count is treated
    // as none.
    const int32_t count = std::max(provider->GetStateCount(animation), 0);
    AnimationStateNetworkRecord stackRecords[kStackAnimationRecords];
    std::vector<AnimationStateNetworkRecord> heapRecords;
    AnimationStateNetworkRecord* records = stackRecords;
    // 165 records still use the stack array; 166 go to the vector, which must live as long as the
    // records pointer is used.
    if (count > kStackAnimationRecords)
    {
        heapRecords.resize(static_cast<size_t>(count));
        records = heapRecords.data();
    }
    // Gives every record in use a defined content before the provider or the packer touches it.
    std::fill(records, records + count, AnimationStateNetworkRecord{});
    if (packer.IsWriting())
        provider->WriteStates(animation, records, count);
    for (int32_t i = 0; i < count; ++i)
    {
        // Only the lowest bit is sent, so any other bits of enabled are lost and the field becomes
        // 0 or 1.
        bool enabled = (records[i].enabled & 1) != 0;
        packer.SerializeBool(enabled);
        records[i].enabled = enabled ? 1 : 0;
        packer.SerializeFloat(records[i].weight, 0.01f);
        packer.SerializeFloat(records[i].time, 0.01f);
    }
    if (packer.IsReading())
        provider->ReadStates(animation, records, count);
}

// The script's packing method gets a stream object that holds the packer
// only for the call: a script keeping it afterwards holds nothing.
void PackScript(MonoBehaviour& behaviour, NetworkStatePacker& packer, const NetworkMessageInfo& info)
{
    Orvel::GameObject* gameObject = behaviour.GetGameObject();
    ScriptingObjectPtr instance = behaviour.GetInstance();
    ScriptingMethodPtr method = behaviour.GetMethod(kSlotSerializeNetworkView);
    ScriptingClassPtr streamClass = GetEngineScriptingClasses().bitStream;
    // An inactive object, or a script without the packing method, adds nothing to the message and
    // reads nothing from it.
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || instance == nullptr ||
        method.method == nullptr || streamClass == nullptr)
        return;
    calvex::Ref<calvex::MObject> stream(static_cast<calvex::MObject*>(NewScriptingObject(streamClass)));
    if (stream.IsNull())
        return;
    SetBitStreamPacker(stream.Get(), &packer);
    // info is const, so the script gets the address of a copy, which has to outlive the
    // invocation.
    NetworkMessageInfo argument = info;
    ScriptingInvocation invocation(method);
    invocation.target = instance;
    invocation.objectInstanceIDContextForException = behaviour.GetInstanceID();
    invocation.arguments.AddObject(stream.Get());
    invocation.arguments.AddStruct(&argument);
    invocation.AdjustArgumentCount();
    invocation.InvokeLogged();
    // The packer is a local variable of PackState or UnpackState. The pointer has to be cleared
    // before this returns, or a stream the script kept would point into a dead stack frame.
    SetBitStreamPacker(stream.Get(), nullptr);
}
} // namespace

// Stores the raw pointer directly behind the object header, so the script class needs a
// pointer-sized first field there. The stream must not be null; GetBitStreamPacker, by contrast,
// answers null for a null stream.
void SetBitStreamPacker(ScriptingObjectPtr stream, NetworkStatePacker* packer)
{
    *reinterpret_cast<NetworkStatePacker**>(reinterpret_cast<uint8_t*>(stream) + calvex::kObjectHeaderSize) =
        packer;
}

NetworkStatePacker* GetBitStreamPacker(ScriptingObjectPtr stream)
{
    return stream == nullptr ? nullptr
                             : *reinterpret_cast<NetworkStatePacker**>(reinterpret_cast<uint8_t*>(stream) +
                                                                       calvex::kObjectHeaderSize);
}

// Joins the two neighbours and then points the link at itself. A link in that state can be
// unlinked again with no effect, so callers need not know whether it is in a list.
void NetworkViewLink::Unlink()
{
    previous->next = next;
    next->previous = previous;
    previous = this;
    next = this;
}

// The list is a ring in which head marks both ends, so the place before head is the tail. Leaving
// the current list first allows a link to be moved from one list to another. Appending the head to
// itself would break the ring and is ignored.
void NetworkViewLink::AppendTo(NetworkViewLink& head)
{
    if (&head == this)
        return;
    Unlink();
    previous = head.previous;
    next = &head;
    // The old tail is reached through head.previous, so this has to come before head.previous is
    // changed.
    head.previous->next = this;
    head.previous = this;
}

NetworkView::NetworkView(int32_t label, CreationMode mode) : Behaviour(label, mode)
{
    // The links carry a pointer back to the view, so that walking a list leads to the views
    // themselves.
    m_ListLink.view = this;
    m_LoadedLink.view = this;
}

// Both links leave their lists before the object goes away; otherwise the neighbours would keep
// pointers into freed memory.
void NetworkView::PrepareForDestroy()
{
    m_ListLink.Unlink();
    m_LoadedLink.Unlink();
    Behaviour::PrepareForDestroy();
}

void NetworkView::AfterLoad(int32_t mode)
{
    if (NetworkManager* manager = Manager())
    {
        manager->AddLoadedView(m_LoadedLink);
        // A scene ID takes over the level prefix the manager currently has, and only if the lowest
        // bit of mode is set. Allocated IDs are left as they were loaded.
        if ((mode & 1) != 0 && m_ViewID.m_Type == NetworkViewID::kSceneID)
            m_ViewID.m_LevelPrefix = static_cast<uint32_t>(manager->GetLevelPrefix());
    }
    Behaviour::AfterLoad(mode);
}

// Without an observed object the view falls back to the transform of its own game object; an
// existing choice is kept.
void NetworkView::Reset()
{
    Behaviour::Reset();
    if (m_Observed.Dereference() == nullptr && GetGameObject() != nullptr)
        if (Orvel::Component* transform = GetGameObject()->GetTransformComponent())
            m_Observed = PPtr<Orvel::Component>(transform->GetInstanceID());
}

void NetworkView::AddToManager()
{
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return;
    // Both lists use the same link, so the view can be in only one of them at a time.
    if (m_StateSynchronization != kSyncOff)
        manager->AddSynchronizedView(m_ListLink);
    else
        manager->AddUnsynchronizedView(m_ListLink);
}

void NetworkView::RemoveFromManager()
{
    m_ListLink.Unlink();
}

// Works out the owner's address anew for the new ID: this machine's address if the ID is its own,
// the owning player's address if this is the server, and zero in all other cases.
void NetworkView::SetViewID(const NetworkViewID& viewID)
{
    LogNetworkFull(this, "Assigning a view ID: old view ID '%s', new view ID '%s'\n",
                   m_ViewID.ToString().c_str(), viewID.ToString().c_str());
    NetworkManager* manager = Manager();
    m_OwnerAddress = netkit::SystemAddress{0, 0};
    if (manager != nullptr && manager->IsViewIDMine(viewID))
        m_OwnerAddress = manager->GetOwnAddress();
    else if (manager != nullptr && manager->GetPeerType() == kNetworkServer)
        m_OwnerAddress = manager->GetPlayerAddress(manager->GetViewIDOwner(viewID));
    // Entries added here start in scope; existing ones keep their value.
    if (manager != nullptr)
        m_Scope.resize(manager->GetInitIndexCount(), true);
    m_ViewID = viewID;
}

void NetworkView::SetScope(uint32_t initIndex, bool inScope)
{
    const char* state = inScope ? "in" : "out of";
    if (initIndex >= m_Scope.size())
    {
        m_Scope.resize(initIndex + 1, false);
        LogNetworkInfo(this, "New scope index %d is now %s scope for %s", static_cast<int32_t>(initIndex),
                       state, m_ViewID.ToString().c_str());
    }
    else
        LogNetworkInfo(this, "Scope index %d is now %s scope for %s", static_cast<int32_t>(initIndex), state,
                       m_ViewID.ToString().c_str());
    m_Scope[initIndex] = inScope;
}

// Asking can change the table: an index beyond its end is put in scope first, which is why this
// method is not const.
bool NetworkView::IsInScope(uint32_t initIndex)
{
    if (initIndex >= m_Scope.size())
        SetScope(initIndex, true);
    return m_Scope[initIndex];
}

void NetworkView::SetInitialStateSent(uint32_t initIndex, bool sent)
{
    SetFlag(m_InitialStateSent, initIndex, sent);
    if (sent)
        LogNetworkInfo(this, "Initial state being sent to index %d", static_cast<int32_t>(initIndex));
}

// Unlike IsInScope, this does not grow the table; an unknown index simply has not been sent to.
bool NetworkView::IsInitialStateSent(uint32_t initIndex) const
{
    return initIndex < m_InitialStateSent.size() && m_InitialStateSent[initIndex];
}

// Brings an index back to its starting state, so the next SendState treats the player behind it as
// new and sends the initial state.
void NetworkView::ResetInitIndex(uint32_t initIndex)
{
    SetFlag(m_Scope, initIndex, true);
    SetFlag(m_InitialStateSent, initIndex, false);
}

void NetworkView::ForgetOwner()
{
    // With all flags cleared, each player gets an initial state again before any update.
    std::fill(m_InitialStateSent.begin(), m_InitialStateSent.end(), false);
    m_OwnerAddress.binaryAddress = 0;
}

// With broadcast on, address is the one player left out; with it off, the only one addressed. The
// players are sorted first, because updates and initial states need separate messages.
void NetworkView::SendState(const netkit::SystemAddress& address, bool broadcast)
{
    NetworkManager* manager = Manager();
    if (manager == nullptr)
        return;
    const bool client = manager->GetPeerType() == kNetworkClient;
    std::vector<const NetworkPlayerRecord*> updates;
    std::vector<const NetworkPlayerRecord*> initials;
    for (const NetworkPlayerRecord& player : manager->GetPlayerTable())
    {
        const bool addressed = broadcast ? player.address != address : player.address == address;
        // A client skips the address and group tests and considers every record in its player
        // table; scope still applies to it.
        if (!client && !(addressed && manager->MaySendToPlayer(player.address, m_Group)))
            continue;
        // A negative index is treated as 0.
        const uint32_t index = static_cast<uint32_t>(std::max(player.initIndex, 0));
        if (!IsInScope(index))
            continue;
        if (IsInitialStateSent(index))
            updates.push_back(&player);
        else
        {
            initials.push_back(&player);
            SetInitialStateSent(index, true);
        }
    }
    const char* broadcastText = broadcast ? "on" : "off";
    netkit::BitStream message;
    if (!updates.empty())
    {
        const bool delta = m_StateSynchronization == kSyncReliableDelta;
        std::vector<uint8_t> reference;
        if (delta)
            reference.reserve(m_LastSent.size());
        // False also means that nothing has changed. Then nothing is sent and m_LastSent stays, so
        // it still matches what the receivers hold.
        if (PackState(message, delta ? &reference : nullptr, delta ? &m_LastSent : nullptr,
                      kStateUpdateMessage))
        {
            // A delta builds on the one before it, so none may be lost or overtaken. Without
            // deltas each message carries the whole state, and a lost one is made up for by the
            // next.
            const netkit::PacketReliability reliability =
                delta ? netkit::RELIABLE_ORDERED : netkit::UNRELIABLE_SEQUENCED;
            for (const NetworkPlayerRecord* player : updates)
                SendTo(player->address, player->proxied, message, reliability, false);
            LogNetworkFull(this, "Sending generic state update, broadcast %s, view ID '%s'\n", broadcastText,
                           m_ViewID.ToString().c_str());
            // Moved only now, since PackState reads m_LastSent while it fills the new reference.
            if (delta)
                m_LastSent = std::move(reference);
        }
    }
    if (!initials.empty())
    {
        const bool delta = m_StateSynchronization == kSyncReliableDelta;
        std::vector<uint8_t> reference;
        // An empty reference, not a missing one: the format keeps its change bits, and every old
        // value reads as zero. A coordinate of exactly 0 thus costs one bit. The receiver clears
        // m_LastReceived to match.
        const std::vector<uint8_t> empty;
        // The result is ignored on purpose of the protocol: a state equal to all zeros counts as
        // unchanged, but the receiver still needs the message before it accepts deltas.
        PackState(message, delta ? &reference : nullptr, delta ? &empty : nullptr, kInitialStateMessage);
        // A view ID without a packed form leaves the message empty: nothing goes out.
        if (message.GetNumberOfBitsUsed() != 0)
            for (const NetworkPlayerRecord* player : initials)
                SendTo(player->address, player->proxied, message, netkit::RELIABLE_ORDERED, true);
        LogNetworkFull(this, "Sending generic initial state update, broadcast %s, view ID '%s'\n",
                       broadcastText, m_ViewID.ToString().c_str());
        if (delta)
            m_LastSent = std::move(reference);
    }
}

// For a proxied player the message is wrapped as relay header byte, player address and original
// bytes, and goes to the proxy instead. The manager must exist; SendState has checked that.
void NetworkView::SendTo(const netkit::SystemAddress& player, bool proxied, const netkit::BitStream& message,
                         netkit::PacketReliability reliability, bool initial)
{
    netkit::Peer& peer = Manager()->GetPeer();
    if (!proxied)
    {
        if (!peer.Send(message, reliability, player, false))
            LogNetworkError(this, initial ? "Failed to send initial update" : "Failed to send state update");
        return;
    }
    netkit::BitStream wrapped;
    wrapped.WriteUInt8(kRelayHeaderMessage);
    WriteInvertedAddress(wrapped, player);
    wrapped.WriteBytes(message.GetData(), message.GetNumberOfBytesUsed());
    LogNetworkFull(this,
                   initial ? "Sending initial state relay message through proxy, destination is %s"
                           : "Sending state update relay message through proxy, destination is %s",
                   player.ToString().c_str());
    if (!peer.Send(wrapped, reliability, Manager()->GetProxyAddress(), false))
        LogNetworkError(this, initial ? "Failed to send relayed initial update"
                                      : "Failed to send relayed state update");
}

// The message is laid out as timestamp ID, time, message ID, view ID and then the state. A client
// that uses a proxy puts the forward byte in front of it all.
bool NetworkView::PackState(netkit::BitStream& stream, std::vector<uint8_t>* newReference,
                            const std::vector<uint8_t>* previous, uint8_t messageID)
{
    stream.Reset();
    NetworkManager* manager = Manager();
    if (manager != nullptr && manager->GetPeerType() == kNetworkClient && manager->UsesProxy())
        stream.WriteUInt8(kProxyForwardMessage);
    stream.WriteUInt8(netkit::ID_TIMESTAMP);
    stream.WriteNetworkOrder(GetNetworkTime());
    stream.WriteUInt8(messageID);
    if (!WriteViewID(m_ViewID, stream))
    {
        LogNetworkError(this, "View ID %s has no packed form. The state was not sent.",
                        m_ViewID.ToString().c_str());
        // Drops the header already written, because SendState takes an empty stream as the sign
        // not to send an initial state.
        stream.Reset();
        return false;
    }
    NetworkStatePacker packer(stream, newReference, previous != nullptr ? previous->data() : nullptr,
                              previous != nullptr ? static_cast<uint32_t>(previous->size()) : 0, false);
    NetworkMessageInfo info;
    info.viewID = m_ViewID;
    if (Serialize(packer, info) != Packed::kDone)
    {
        LogNetworkError(
            this,
            "Network View synchronization of  %s is not supported. Pack the state manually from a "
            "script.",
            m_ViewID.ToString().c_str());
        return false;
    }
    return packer.HasChanged() && packer.HasSucceeded();
}

// An initial state starts over from an empty reference, just as the sender packed it. Later deltas
// are applied to the reference left by the message before.
void NetworkView::UnpackState(netkit::BitStream& stream, const NetworkMessageInfo& info, uint8_t messageID)
{
    if (messageID == kInitialStateMessage)
    {
        m_HasReceivedInitialState = true;
        m_LastReceived.clear();
    }
    else if (m_StateSynchronization == kSyncReliableDelta && !m_HasReceivedInitialState)
    {
        LogNetworkError(this,
                        "Received state update for view ID %s but no initial state has ever been sent. "
                        "Ignoring message.\n",
                        m_ViewID.ToString().c_str());
        return;
    }
    const bool delta = m_StateSynchronization == kSyncReliableDelta;
    std::vector<uint8_t> reference;
    if (delta)
        reference.reserve(m_LastReceived.size());
    NetworkStatePacker packer(stream, delta ? &reference : nullptr, delta ? m_LastReceived.data() : nullptr,
                              static_cast<uint32_t>(m_LastReceived.size()), true);
    switch (Serialize(packer, info))
    {
    case Packed::kUnsupported:
        ORVEL_LOG_ERROR("Network View synchronization error. Received packet but the observed class is not "
                        "supported as a synchronization type");
        break;
    case Packed::kMissing:
        ORVEL_LOG("Receiving state for an object whose network view exists but the observed object no longer "
                  "exists");
        break;
    case Packed::kDone:
        break;
    }
    LogNetworkFull(this, "Received state update for view ID %s\n", m_ViewID.ToString().c_str());
    // Replaced only after Serialize, because the packer reads the old reference through a raw
    // pointer into m_LastReceived.
    if (delta)
        m_LastReceived = std::move(reference);
}

// Tells a vanished object (kMissing) from a type that has no pack function (kUnsupported). kDone
// means only that a pack function was called; that function may have returned without packing
// anything.
NetworkView::Packed NetworkView::Serialize(NetworkStatePacker& packer, const NetworkMessageInfo& info)
{
    Object* observed = m_Observed.Dereference();
    if (observed == nullptr)
        return Packed::kMissing;
    if (auto* body = ObjectCast<Rigidbody>(observed))
        PackRigidbody(*body, packer);
    else if (auto* transform = ObjectCast<Transform>(observed))
        PackTransform(*transform, packer);
    else if (auto* animation = ObjectCast<Animation>(observed))
        PackAnimation(*animation, packer);
    else if (auto* behaviour = ObjectCast<MonoBehaviour>(observed))
        PackScript(*behaviour, packer, info);
    else
        return Packed::kUnsupported;
    return Packed::kDone;
}

void RegisterClass_NetworkView()
{
    // The base class has to be known before a class derived from it is registered, so it is
    // registered here if that has not happened yet.
    if (Object::ClassIDToClassInfo(Behaviour::kClassID) == nullptr)
        RegisterClass_Behaviour();
    Object::RegisterClass(NetworkView::kClassID, Behaviour::kClassID, "NetworkView", sizeof(NetworkView),
                          &ProduceObject<NetworkView>, false);
    // Script methods marked RPC become known to the kit as their classes' caches are built.
    SetScriptRPCRegistrationCallback(&RegisterScriptRPCName);
}
