#pragma once

#include "Platform/NetKitLinux/BitStream.h"
#include "Platform/NetKitLinux/Peer.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Network/NetworkViewID.h"

#include <set>
#include <string>

class MonoBehaviour;
class NetworkView;
namespace Orvel
{
class GameObject;
}

// Remote procedure calls on scripts: a method marked with the scripting API's
// RPC attribute is registered with the kit by name when its class's method
// cache is built, and an arriving call is decoded and delivered to the
// scripts of the view it addresses. The payload: the packed view ID, 3 mode
// bits (low two the receivers, 3 one player; bit 2 buffered), for receivers 3
// a relay bit and, when set, the 32-bit target player, then one value per
// script parameter in the forms the delivery reads.

// Remembers name and registers it with the current manager's peer; a manager
// made later registers every name remembered (see GetScriptRPCNames).
void RegisterScriptRPCName(const char* name);
const std::set<std::string>& GetScriptRPCNames();

// The kit's handler of every script call (main thread, while the manager
// drains its packets): relays a call aimed at another player, else finds
// the view, lets the server relay and buffer it, and delivers it.
void ReceiveScriptRPC(const netkit::ProcedureCall& call);

// Tries the game object's scripts in order until one with the method runs
// it. A script without an instance or a method without the RPC attribute
// ends the search with an error; a mismatch lets the next script try.
void InvokeRPCOnGameObject(Orvel::GameObject& gameObject, const char* name, netkit::BitStream& stream,
                           const netkit::SystemAddress& sender, const NetworkViewID& viewID,
                           uint64_t timestamp, const NetworkView* view);

// Decodes the method's arguments from stream by their parameter types and
// calls it on the script (an enumerator result becomes a coroutine). False,
// logged, on a parameter mismatch or a managed exception.
bool InvokeRPCMethod(MonoBehaviour& script, ScriptingMethodPtr method, netkit::BitStream& stream,
                     const netkit::SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestamp,
                     const NetworkView* view);
