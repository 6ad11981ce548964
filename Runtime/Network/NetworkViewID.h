#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The address of a networked object, and the player numbers of connected
// peers. A scene view ID (type 1) is assigned to an object placed in a scene
// and carries the level prefix current when the scene loaded; an allocated
// one (type 0) comes from a batch handed out by the server and has prefix 0.
// The all-zero value is the unassigned view ID.
struct NetworkViewID
{
    enum : uint32_t
    {
        kAllocatedID = 0,
        kSceneID = 1,
    };

    uint32_t m_LevelPrefix = 0;
    uint32_t m_ID = 0;
    uint32_t m_Type = kAllocatedID;

    bool operator==(const NetworkViewID& other) const = default;
    // "SceneID: <id> Level Prefix: <prefix>" or "AllocatedID: <id>"; what every network log line names a view
    // by.
    std::string ToString() const;
    static NetworkViewID MakeSceneID(uint32_t id) { return NetworkViewID{0, id, kSceneID}; }

    // Stored as its number and type; the prefix comes from the level that loads it.
    static const char* GetTypeString() { return "NetworkViewID"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_Type, "m_Type");
    }
};
static_assert(sizeof(NetworkViewID) == 12, "the view ID's reference form is its three words");

// A player number given by the server to each connection; -1 is no player.
using NetworkPlayer = int32_t;
constexpr NetworkPlayer kNoPlayer = -1;

// What a script's state callback learns of a message, laid out as the
// script's value type: the sender's time in seconds (-1 when not sent), the
// sender and the view.
struct NetworkMessageInfo
{
    double timestamp = -1.0;
    NetworkPlayer sender = kNoPlayer;
    NetworkViewID viewID;
};
static_assert(sizeof(NetworkMessageInfo) == 24 && offsetof(NetworkMessageInfo, viewID) == 12,
              "scripts read the record at these places");
