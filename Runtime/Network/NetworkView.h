#pragma once

#include "Platform/NetKitLinux/BitStream.h"
#include "Platform/NetKitLinux/KitTypes.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Network/NetworkViewID.h"

#include <cstdint>
#include <vector>

class NetworkStatePacker;
class NetworkView;

// A view's place in one of the network manager's lists: a ring through the
// list's head, which is a link of its own with no view.
struct NetworkViewLink
{
    NetworkViewLink* previous = this;
    NetworkViewLink* next = this;
    NetworkView* view = nullptr;

    NetworkViewLink() = default;
    NetworkViewLink(const NetworkViewLink&) = delete;
    NetworkViewLink& operator=(const NetworkViewLink&) = delete;
    ~NetworkViewLink() { Unlink(); }

    bool IsLinked() const { return next != this; }
    void Unlink();
    // Unlinks this link from any list and appends it before head.
    void AppendTo(NetworkViewLink& head);
};

// The component (class 148, "NetworkView") that keeps one observed component
// of its game object (a transform, a rigid body, a legacy animation or a
// script) in step between peers, and carries the object's view ID. The
// network manager lists it while it is enabled and asks it to send its state
// once per send period; the first message to a player is always a full
// initial state (128), later ones updates (127), delta-compressed against the
// last state sent in mode 1. Players are indexed by their init index for the
// scope and initial-state flags.
class NetworkView : public Behaviour
{
public:
    static constexpr int32_t kClassID = 148;
    enum SyncMode : int32_t
    {
        kSyncOff = 0,
        kSyncReliableDelta = 1,
        kSyncUnreliable = 2,
    };
    static constexpr uint8_t kStateUpdateMessage = 127;
    static constexpr uint8_t kInitialStateMessage = 128;
    static constexpr uint8_t kProxyForwardMessage = 133;
    static constexpr uint8_t kRelayHeaderMessage = 134;

    NetworkView(int32_t label, CreationMode mode);
    ~NetworkView() override = default;

    int32_t GetClassID() const override { return kClassID; }
    void PrepareForDestroy() override;
    void AfterLoad(int32_t mode) override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // An ID handed out at run time; the owner becomes this peer, the owning
    // player (on the server) or unknown, and every player is put in scope.
    void SetViewID(const NetworkViewID& viewID);
    const NetworkViewID& GetViewID() const { return m_ViewID; }
    // Scene IDs as stored: prefix and owner untouched.
    void SetSceneViewID(const NetworkViewID& viewID) { m_ViewID = viewID; }
    const netkit::SystemAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    int32_t GetGroup() const { return m_Group; }
    int32_t GetStateSynchronization() const { return m_StateSynchronization; }
    void SetStateSynchronization(int32_t mode) { m_StateSynchronization = mode; }
    PPtr<Orvel::Component> GetObserved() const { return m_Observed; }
    void SetObserved(PPtr<Orvel::Component> observed) { m_Observed = observed; }
    bool HasReceivedInitialState() const { return m_HasReceivedInitialState; }

    void SetScope(uint32_t initIndex, bool inScope);
    // An index beyond the flags is put in scope first.
    bool IsInScope(uint32_t initIndex);
    void SetInitialStateSent(uint32_t initIndex, bool sent);
    bool IsInitialStateSent(uint32_t initIndex) const;
    // A new connection took the index: in scope, no initial state yet.
    void ResetInitIndex(uint32_t initIndex);
    // Forgets every initial state sent and the owner.
    void ForgetOwner();

    // To every qualifying player but address (broadcast) or to address alone.
    void SendState(const netkit::SystemAddress& address, bool broadcast);
    void SendStateToAllButOwner() { SendState(m_OwnerAddress, true); }
    // Writes the whole state message into stream; false when nothing differs
    // from previous or the observed kind cannot be packed.
    bool PackState(netkit::BitStream& stream, std::vector<uint8_t>* newReference,
                   const std::vector<uint8_t>* previous, uint8_t messageID);
    // Reads the state that follows the view ID in stream and applies it.
    void UnpackState(netkit::BitStream& stream, const NetworkMessageInfo& info, uint8_t messageID);

    NetworkViewLink& GetListLink() { return m_ListLink; }
    NetworkViewLink& GetLoadedLink() { return m_LoadedLink; }

    template <typename TransferFunction> void Transfer(TransferFunction& transfer);
    ORVEL_DECLARE_OBJECT_SERIALIZE()

private:
    enum class Packed
    {
        kDone,
        kUnsupported,
        kMissing,
    };
    Packed Serialize(NetworkStatePacker& packer, const NetworkMessageInfo& info);
    void SendTo(const netkit::SystemAddress& player, bool proxied, const netkit::BitStream& message,
                netkit::PacketReliability reliability, bool initial);

    NetworkViewID m_ViewID;
    PPtr<Orvel::Component> m_Observed;
    netkit::SystemAddress m_OwnerAddress{0, 0};
    int32_t m_Group = 0;
    int32_t m_StateSynchronization = kSyncReliableDelta;
    std::vector<uint8_t> m_LastSent;
    std::vector<uint8_t> m_LastReceived;
    std::vector<bool> m_InitialStateSent;
    std::vector<bool> m_Scope;
    NetworkViewLink m_ListLink;
    NetworkViewLink m_LoadedLink;
    bool m_HasReceivedInitialState = false;
};

template <typename TransferFunction> void NetworkView::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Align();
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID", 0x10);
}

// The packer a script's stream object lends for one state callback (null outside it).
void SetBitStreamPacker(ScriptingObjectPtr stream, NetworkStatePacker* packer);
NetworkStatePacker* GetBitStreamPacker(ScriptingObjectPtr stream);

// Class 148 (after Behaviour).
void RegisterClass_NetworkView();
