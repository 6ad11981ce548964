/*
 * Maintains paired entries in which each side stores the other's position. RemoveEntry is the one
 * place where an entry changes position, so it also corrects the moved entry's partner. It takes
 * out one side only; the two Clear methods that call it deal with the other.
 */
#include "Runtime/SceneManager/UserList.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDescriptor.h"

#include <algorithm>

void UserList::AddUser(UserList& other)
{
    // Both counts are read before either push, as they are the positions the new entries will get:
    // with 2 entries here and 5 in other, this side stores 5 and the other stores 2.
    const int32_t count = GetEntryCount();
    const int32_t otherCount = other.GetEntryCount();
    Entry toOther;
    toOther.peer.list = &other;
    toOther.backIndex = otherCount;
    m_Entries.push_back(toOther);
    Entry toThis;
    toThis.peer.list = this;
    toThis.backIndex = count;
    other.m_Entries.push_back(toThis);
}

void UserList::Clear()
{
    // The peers' removals may move their entries about, and correct the back
    // indices of this list's entries as they do, but never change this list's size.
    for (const Entry& entry : m_Entries)
    {
        if (entry.backIndex == -1)
        {
            // The node is reset directly, since its own Clear would shrink the list being walked.
            entry.peer.node->m_Target = nullptr;
            entry.peer.node->m_Index = -1;
        }
        else
            entry.peer.list->RemoveEntry(entry.backIndex);
    }
    m_Entries = dynamic_array<Entry>();
}

void UserList::RemoveEntry(int32_t index)
{
    const int32_t last = GetEntryCount() - 1;
    // Removing index 1 of 4 copies entry 3 into place 1 and sets its partner's index to 1; the
    // last entry needs no move.
    if (index != last)
    {
        const Entry moved = m_Entries[size_t(last)];
        m_Entries[size_t(index)] = moved;
        if (moved.backIndex == -1)
            moved.peer.node->m_Index = index;
        else
            moved.peer.list->m_Entries[size_t(moved.backIndex)].backIndex = index;
    }
    m_Entries.pop_back();
}

Object* UserList::GetPeerOwner(int32_t index) const
{
    const Entry& entry = m_Entries[size_t(index)];
    return entry.backIndex == -1 ? entry.peer.node->m_Owner : entry.peer.list->m_Owner;
}

void UserList::SendMessage(const MessageDescriptor& message)
{
    SendMessage(message, MessageData());
}

void UserList::SendMessage(const MessageDescriptor& message, const MessageData& data)
{
    // The minimum keeps the index in range when receivers unlink: if 5 entries drop to 2 during
    // the first send, count becomes 2 and index 1 is next.
    for (int32_t count = GetEntryCount(); count > 0; count = std::min(count - 1, GetEntryCount()))
        Orvel::SendNativeMessageToComponent(GetPeerOwner(count - 1), message, data);
}

void UserListNode::SetTarget(UserList& list)
{
    // Unlinking comes first so that the count read below is right even when list is the current
    // target.
    Clear();
    m_Target = &list;
    m_Index = list.GetEntryCount();
    UserList::Entry entry;
    entry.peer.node = this;
    entry.backIndex = -1;
    list.m_Entries.push_back(entry);
}

void UserListNode::Clear()
{
    if (m_Target == nullptr)
        return;
    m_Target->RemoveEntry(m_Index);
    m_Target = nullptr;
    m_Index = -1;
}
