/*
 * Gives script Playable objects their native nodes and lets script connect, weight and inspect
 * them. InstantiateEnginePlayable creates the node and stores its address in the handle; most
 * accessors then read it through Native, and ReleaseEnginePlayable unlinks it and queues it for
 * destruction. Port queries collect managed objects with CollectPorts, then deliver them as a new
 * array or into a list supplied by the caller.
 */
#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Animation/Director/Playable.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Scripting/Bindings/BindingConventions.h"
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

#include "Platform/Calvex/List.h"

#include <new>

// The native half of the script Playable: the receiver's first field holds
// the address of its native playable, cleared on release before the node
// goes to the director's destroy queue, so a released playable raises "GetRef".
namespace
{
Playable*& NativeAddress(ScriptingObjectPtr self)
{
    // Returned by reference so that creation and release can write the slot. A null receiver must
    // be excluded beforehand, since the offset is applied regardless.
    return *reinterpret_cast<Playable**>(reinterpret_cast<uint8_t*>(self) + calvex::kObjectHeaderSize);
}

Playable* Native(ScriptingObjectPtr self)
{
    return GetHandleOrThrow<Playable>(self);
}

ScriptingClassPtr PlayableClass()
{
    return GetEngineScriptingClasses().playable;
}

int32_t GenerateUniqueId()
{
    return GenerateDirectorUniqueId();
}

void InstantiateEnginePlayable(ScriptingObjectPtr self)
{
    // The block comes from the kMemDirector label with 16-byte alignment, so the node must be
    // destroyed and given back the matching way, not with plain delete.
    void* memory = ORVEL_MALLOC_ALIGNED(kMemDirector, sizeof(Playable), 16);
    NativeAddress(self) = new (memory) Playable(self);
}

void ReleaseEnginePlayable(ScriptingObjectPtr self)
{
    // Read before the slot is cleared below; the other order would lose the node. A receiver
    // already released yields null, so a second release does nothing further.
    Playable* native = GetHandleAddress<Playable>(self);
    if (self != nullptr)
        NativeAddress(self) = nullptr;
    if (native == nullptr)
        return;
    // The link to the managed object is cut before queuing, because the node can outlast this call
    // while it waits in the queue.
    native->DetachScriptingObject();
    QueuePlayableDestroyed(native);
}

int32_t GetUniqueIDInternal(ScriptingObjectPtr self)
{
    return int32_t(Native(self)->GetUniqueID());
}

bool SetInputWeightInternal(ScriptingObjectPtr self, int32_t port, float weight)
{
    Playable::SetInputWeight(Native(self), port, weight);
    return true;
}

float GetInputWeightInternal(ScriptingObjectPtr self, int32_t port)
{
    return Playable::GetInputWeight(Native(self), port);
}

double GetTime(ScriptingObjectPtr self)
{
    return Native(self)->GetTime();
}

void SetTime(ScriptingObjectPtr self, double time)
{
    Native(self)->SetTime(time);
}

int32_t GetState(ScriptingObjectPtr self)
{
    return Native(self)->GetPlayState();
}

void SetState(ScriptingObjectPtr self, int32_t state)
{
    Native(self)->SetPlayState(state);
}

bool ConnectInternal(ScriptingObjectPtr source, ScriptingObjectPtr target, int32_t sourcePort,
                     int32_t targetPort)
{
    // Uses GetHandleAddress, not Native, so a released end does not raise here: Connect receives a
    // null pointer for it, and its result goes back to script.
    return Playable::Connect(GetHandleAddress<Playable>(source), GetHandleAddress<Playable>(target),
                             sourcePort, targetPort);
}

void DisconnectInternal(ScriptingObjectPtr target, int32_t port)
{
    Playable::Disconnect(GetHandleAddress<Playable>(target), port);
}

ScriptingObjectPtr ManagedOf(const Playable* playable)
{
    // Returns the object the node was constructed with or none; no managed object is created here,
    // unlike with GetOrCreateScriptingObject.
    return playable != nullptr ? playable->GetScriptingObject() : nullptr;
}

ScriptingObjectPtr GetInput(ScriptingObjectPtr self, int32_t port)
{
    return ManagedOf(Native(self)->GetInput(port));
}

ScriptingObjectPtr GetOutput(ScriptingObjectPtr self, int32_t port)
{
    return ManagedOf(Native(self)->GetOutput(port));
}

// The managed objects of every input (or output) port, null for empty ones.
void CollectPorts(const Playable& playable, bool inputs, dynamic_array<ScriptingObjectPtr>& objects)
{
    // Position in the result equals port number because empty ports are kept: with three inputs
    // and port 1 unconnected, the result is first object, null, third object.
    const int32_t count = inputs ? playable.GetInputCount() : playable.GetOutputCount();
    for (int32_t i = 0; i < count; ++i)
        objects.push_back(ManagedOf(inputs ? playable.GetInput(i) : playable.GetOutput(i)));
}

ScriptingArrayPtr PortArray(ScriptingObjectPtr self, bool inputs)
{
    dynamic_array<ScriptingObjectPtr> objects(kMemTempAlloc);
    // A released receiver raises here, before any managed array is allocated.
    CollectPorts(*Native(self), inputs, objects);
    ScriptingArrayPtr array = NewScriptingArray(PlayableClass(), sizeof(void*), int64_t(objects.size()));
    for (size_t i = 0; i < objects.size(); ++i)
        SetScriptingArrayElementRef(array, uint32_t(i), objects[i]);
    return array;
}

ScriptingArrayPtr GetInputs(ScriptingObjectPtr self)
{
    return PortArray(self, true);
}

ScriptingArrayPtr GetOutputs(ScriptingObjectPtr self)
{
    return PortArray(self, false);
}

int32_t GetInputCount(ScriptingObjectPtr self)
{
    return Native(self)->GetInputCount();
}

int32_t GetOutputCount(ScriptingObjectPtr self)
{
    return Native(self)->GetOutputCount();
}

void ClearInputs(ScriptingObjectPtr self)
{
    Playable::ClearInputs(Native(self));
}

// Fills a managed list in place: its item array is kept when long enough.
void FillList(ScriptingObjectPtr self, ScriptingObjectPtr list, bool inputs)
{
    if (list == nullptr)
        RaiseArgumentException("The results list cannot be null");
    dynamic_array<ScriptingObjectPtr> objects(kMemTempAlloc);
    // Collected before the list is touched, so a raise from Native leaves the list as it was.
    CollectPorts(*Native(self), inputs, objects);
    auto* managed = static_cast<calvex::ListBase*>(list);
    calvex::ArrayBase* items = managed->Items();
    // With 3 ports, an item array of length 4 is kept, while one of length 2 is replaced by a new
    // array of exactly 3. A list with no array at all gets one even for 0 ports.
    if (items == nullptr || items->Length() < objects.size())
    {
        ScriptingArrayPtr fresh = NewScriptingArray(PlayableClass(), sizeof(void*), int64_t(objects.size()));
        managed->_items = calvex::Ref<calvex::ArrayBase>(fresh);
        items = fresh;
    }
    for (size_t i = 0; i < objects.size(); ++i)
        SetScriptingArrayElementRef(items, uint32_t(i), objects[i]);
    // The slots were filled directly, not through the list's own methods, so the count has to be
    // set by hand to match the ports.
    managed->_size = int32_t(objects.size());
    // As in the managed List class, a changed version makes a running enumerator raise on its next
    // step instead of walking over replaced items.
    managed->_version += 1;
}

void GetInputsInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    FillList(self, list, true);
}

void GetOutputsInternal(ScriptingObjectPtr self, ScriptingObjectPtr list)
{
    FillList(self, list, false);
}
} // namespace

void RegisterPlayableBindings()
{
#define ORVEL_PLAYABLE "OrvelEngine.Experimental.Director.Playable::"
    RegisterBinding(ORVEL_PLAYABLE "GenerateUniqueId", &GenerateUniqueId);
    RegisterBinding(ORVEL_PLAYABLE "InstantiateEnginePlayable", &InstantiateEnginePlayable);
    RegisterBinding(ORVEL_PLAYABLE "ReleaseEnginePlayable", &ReleaseEnginePlayable);
    RegisterBinding(ORVEL_PLAYABLE "GetUniqueIDInternal", &GetUniqueIDInternal);
    RegisterBinding(ORVEL_PLAYABLE "SetInputWeightInternal", &SetInputWeightInternal);
    RegisterBinding(ORVEL_PLAYABLE "GetInputWeightInternal", &GetInputWeightInternal);
    RegisterBinding(ORVEL_PLAYABLE "get_time", &GetTime);
    RegisterBinding(ORVEL_PLAYABLE "set_time", &SetTime);
    RegisterBinding(ORVEL_PLAYABLE "get_state", &GetState);
    RegisterBinding(ORVEL_PLAYABLE "set_state", &SetState);
    RegisterBinding(ORVEL_PLAYABLE "ConnectInternal", &ConnectInternal);
    RegisterBinding(ORVEL_PLAYABLE "DisconnectInternal", &DisconnectInternal);
    RegisterBinding(ORVEL_PLAYABLE "GetInput", &GetInput);
    RegisterBinding(ORVEL_PLAYABLE "GetInputs", &GetInputs);
    RegisterBinding(ORVEL_PLAYABLE "get_inputCount", &GetInputCount);
    RegisterBinding(ORVEL_PLAYABLE "get_outputCount", &GetOutputCount);
    RegisterBinding(ORVEL_PLAYABLE "ClearInputs", &ClearInputs);
    RegisterBinding(ORVEL_PLAYABLE "GetOutput", &GetOutput);
    RegisterBinding(ORVEL_PLAYABLE "GetOutputs", &GetOutputs);
    RegisterBinding(ORVEL_PLAYABLE "GetInputsInternal", &GetInputsInternal);
    RegisterBinding(ORVEL_PLAYABLE "GetOutputsInternal", &GetOutputsInternal);
#undef ORVEL_PLAYABLE
}
