#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

class Object;
class UserListNode;
struct MessageData;
struct MessageDescriptor;

// Mutual links between objects that must forget each other when either goes
// away: an asset keeps the list of what uses it, and every user keeps the
// list (or the one-way node) that points back. Each entry knows where its
// partner entry sits in the peer, so a removal is constant time: the last
// entry moves into the freed place and its partner is told. Lists and nodes
// live inside their owners and unlink themselves when destroyed. Main thread only.
class UserList
{
public:
    explicit UserList(Object* owner) : m_Owner(owner) {}
    ~UserList() { Clear(); }
    UserList(const UserList&) = delete;
    UserList& operator=(const UserList&) = delete;

    // Links this list and other both ways.
    void AddUser(UserList& other);
    // Unlinks every peer and frees the entries.
    void Clear();
    // Sends the message, without data, to the owner of every peer, last entry
    // first; a receiver may unlink entries while it goes round.
    void SendMessage(const MessageDescriptor& message);
    // The same with the data.
    void SendMessage(const MessageDescriptor& message, const MessageData& data);

    Object* GetOwner() const { return m_Owner; }
    int32_t GetEntryCount() const { return static_cast<int32_t>(m_Entries.size()); }
    // The owner of the peer of an entry (index below the count).
    Object* GetPeerOwner(int32_t index) const;

private:
    friend class UserListNode;

    // A peer list (backIndex is the partner entry's position in it) or, with
    // backIndex -1, a one-way node.
    struct Entry
    {
        union
        {
            UserList* list;
            UserListNode* node;
        } peer;
        int32_t backIndex;
    };

    void RemoveEntry(int32_t index);

    Object* m_Owner;
    dynamic_array<Entry> m_Entries;
};

// A one-way link into a UserList: the list knows the node, the node knows
// its list and its entry's position there.
class UserListNode
{
public:
    explicit UserListNode(Object* owner) : m_Owner(owner) {}
    ~UserListNode() { Clear(); }
    UserListNode(const UserListNode&) = delete;
    UserListNode& operator=(const UserListNode&) = delete;

    // Links the node into list, leaving the list it was in.
    void SetTarget(UserList& list);
    void Clear();

    Object* GetOwner() const { return m_Owner; }
    UserList* GetTarget() const { return m_Target; }
    bool IsLinked() const { return m_Target != nullptr; }

private:
    friend class UserList;

    Object* m_Owner;
    UserList* m_Target = nullptr;
    int32_t m_Index = -1;
};
