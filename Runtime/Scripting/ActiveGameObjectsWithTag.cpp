/*
 * Walks the active tagged list from its first node to its end marker and appends each match,
 * keeping what out already holds.
 */
#include "Runtime/Scripting/ActiveGameObjectsWithTag.h"

#include "Runtime/BaseClasses/GameObject.h"

void CollectActiveGameObjectsWithTag(uint16_t tag, dynamic_array<Orvel::GameObject*>& out)
{
    const Orvel::ActiveGameObjectList& tagged = Orvel::GetActiveGameObjectLists().tagged;
    for (const Orvel::ActiveListNode* node = tagged.First(); node != tagged.End(); node = node->next)
        if (node->owner->GetTag() == tag)
            out.push_back(node->owner);
}
