#pragma once

#include "Runtime/BaseClasses/Object.h"

// One event listener of an object; nodes form a singly linked list, head first.
struct ObjectEventNode
{
    void* userData;
    ObjectEventNode* next;
    ObjectEventCallback callback;
};

// Nodes come from the process-wide listener pool ("EventManager"; main thread
// only), which the start-up table creates and its clean-up destroys.

// Calls every node of a list with (user data, object, code), reading the next
// node before each call.
void CallEventNodes(ObjectEventNode* head, Object* object, int32_t eventCode);
// Returns every node of a list to the pool.
void ReleaseEventNodes(ObjectEventNode* head);
