/*
 * Links nodes into an acyclic graph and carries frame, time and play-state calls to their script
 * objects. The constructors take a port block from the pool and, given a managed object, take a GC
 * handle, look up its callbacks and queue the node. Connect checks for a cycle, sets the target's
 * input and then the source's output, undoing the first if the second refuses. SetTime and
 * SetPlayState travel recursively through the inputs, while PrepareFrame and ProcessFrame call
 * just this node's script. Ports may hold null or the player marker, so the walks test IsNode
 * before following one.
 */
#include "Runtime/Animation/Director/Playable.h"

#include "Runtime/Animation/Director/DirectorManager.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingGarbageCollection.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjects.h"

#include <atomic>
#include <cstdio>
#include <cstring>

// The value 2 is no object's address and serves only for comparison, so a port has to pass IsNode
// before it is dereferenced.
Playable* const Playable::kPlayerMarker = reinterpret_cast<Playable*>(uintptr_t(2));

namespace
{
// 32-bit identities for scripts: a counter never hands out 0 and wraps only
// after four billion playables, so live ones never share one.
std::atomic<uint32_t> s_NextUniqueID{0};

uint32_t NextUniqueID()
{
    // fetch_add returns the value before the add, so the first id is 1. When that old value is
    // 4294967295 the sum wraps to 0 and the loop draws again, giving 1.
    uint32_t id = s_NextUniqueID.fetch_add(1) + 1;
    while (id == 0)
        id = s_NextUniqueID.fetch_add(1) + 1;
    return id;
}

// The format must hold exactly one %d; text past 159 characters is cut off.
void LogErrorWithIndex(const char* format, int32_t index)
{
    char message[160];
    std::snprintf(message, sizeof(message), format, index);
    ORVEL_LOG_ERROR(message);
}
} // namespace

Playable::Playable(ScriptingObjectPtr managed) : m_UniqueID(NextUniqueID())
{
    m_Connections = GetPlayableConnections(0);
    // A node starts with one unconnected output, which both 0 and -1 select in SetOutput. The
    // ports have to exist before Bind, which hands the node to the director's queue.
    m_Connections->outputs.push_back(PlayableOutputPort{nullptr});
    Bind(managed);
}

Playable::Playable(ScriptingClassPtr managedClass) : m_UniqueID(NextUniqueID())
{
    m_Connections = GetPlayableConnections(0);
    m_Connections->outputs.push_back(PlayableOutputPort{nullptr});
    // Without a class the node has no script side: Bind then stores null and queues nothing.
    ScriptingObjectPtr managed = managedClass == nullptr ? nullptr : NewScriptingObject(managedClass);
    // The script side reaches its native playable through its first field.
    if (managed != nullptr)
        *reinterpret_cast<Playable**>(reinterpret_cast<uint8_t*>(managed) + calvex::kObjectHeaderSize) = this;
    Bind(managed);
}

// The early return leaves m_CallbackIndex at -1, which marks a node without a script side and lets
// CanPrepareOnWorker answer true. With a managed object the index is the manager's answer, or 0
// when there is no manager yet.
void Playable::Bind(ScriptingObjectPtr managed)
{
    m_Managed = managed;
    if (managed == nullptr)
        return;
    m_Handle = NewScriptingGCHandle(managed);
    DirectorManager* manager = GetDirectorManagerPtr();
    m_CallbackIndex = manager != nullptr ? manager->GetCallbackIndex(GetScriptingClassOfObject(managed)) : 0;
    // Queued last, when the handle and the callback index are already set.
    QueuePlayableCreated(this);
}

Playable::~Playable()
{
    // Neighbours keep no port on a node that is gone: a script may release
    // a playable that is still connected.
    for (const PlayableOutputPort& output : m_Connections->outputs)
    {
        if (!IsNode(output.target))
            continue;
        // The loop does not stop at the first match, because one neighbour can name this node in
        // several ports.
        for (PlayableInputPort& input : output.target->m_Connections->inputs)
        {
            if (input.source == this)
                input.source = nullptr;
        }
    }
    for (const PlayableInputPort& input : m_Connections->inputs)
    {
        if (!IsNode(input.source))
            continue;
        for (PlayableOutputPort& output : input.source->m_Connections->outputs)
        {
            if (output.target == this)
                output.target = nullptr;
        }
    }
    // The block goes back only now, as both loops above read it.
    ReleasePlayableConnections(m_Connections);
    m_Connections = nullptr;
}

// Calls one script method, picked by its index into entry.methods, and does nothing if the node
// has no callbacks, its managed object is detached or its class lacks the method. With a frame the
// arguments are the frame data, plus the user data for ProcessFrame. Without one, value must point
// to a float for kPlayableOnSetTime and to an int32_t for any other method, since it is read
// through a cast.
void Playable::InvokeScript(int32_t method, const DirectorFrameData* frame, const void* value)
{
    if (m_CallbackIndex < 1 || m_Managed == nullptr)
        return;
    const DirectorManager* manager = GetDirectorManagerPtr();
    PlayableCallbackEntry entry{};
    if (manager == nullptr || !manager->GetCallbacks(m_CallbackIndex, entry) || !entry.Has(method))
        return;
    ScriptingInvocation invocation(entry.methods[method]);
    invocation.target = m_Managed;
    invocation.resultUnused = true;
    // Declared outside the branch so that the address given to AddStruct still points to live
    // storage when the script is invoked.
    DirectorScriptFrameData copy{};
    if (frame != nullptr)
    {
        copy = DirectorScriptFrameData{frame->frameID, frame->time, frame->previousTime, frame->timeScale};
        invocation.arguments.AddStruct(&copy);
        if (method == kPlayableProcessFrame)
            invocation.arguments.AddObject(frame->userData);
    }
    else if (method == kPlayableOnSetTime)
        invocation.arguments.AddFloat(*static_cast<const float*>(value));
    else
        invocation.arguments.AddInt(*static_cast<const int32_t*>(value));
    invocation.AdjustArgumentCount();
    // A script that throws is logged by the invocation; the walk goes on.
    invocation.InvokeLogged();
}

void Playable::PrepareFrame(const DirectorFrameData& frame)
{
    InvokeScript(kPlayablePrepareFrame, &frame, nullptr);
}

void Playable::ProcessFrame(DirectorPlayer*, const DirectorFrameData& frame, int32_t)
{
    // An index of 0 means the lookup has given no callbacks so far, so it is tried again on each
    // processed frame. A node without a managed object stays at -1 and skips this.
    if (m_CallbackIndex == 0 && m_Managed != nullptr)
    {
        if (DirectorManager* manager = GetDirectorManagerPtr())
            m_CallbackIndex = manager->GetCallbackIndex(GetScriptingClassOfObject(m_Managed));
    }
    InvokeScript(kPlayableProcessFrame, &frame, nullptr);
}

// A script class that does not take the call does not pass it on either.
static bool ScriptTakes(const Playable& playable, int32_t method)
{
    const int16_t index = playable.GetCallbackIndex();
    // Nodes without script callbacks cannot refuse a call, so a time or state change passes
    // through them to their inputs.
    if (index < 1)
        return true;
    const DirectorManager* manager = GetDirectorManagerPtr();
    PlayableCallbackEntry entry{};
    return manager != nullptr && manager->GetCallbacks(index, entry) && entry.Has(method);
}

void Playable::SetTime(double time)
{
    if (!ScriptTakes(*this, kPlayableOnSetTime))
        return;
    // The script gets a float, while the inputs are handed the original double, so the rounding
    // does not travel down the graph.
    const float narrowed = float(time);
    InvokeScript(kPlayableOnSetTime, nullptr, &narrowed);
    for (const PlayableInputPort& port : m_Connections->inputs)
    {
        if (IsNode(port.source))
            port.source->SetTime(time);
    }
}

void Playable::SetPlayState(int32_t state)
{
    // Stored before the script is asked, so this node's state changes even when its script does
    // not take the call and the inputs are left alone.
    m_PlayState = state;
    if (!ScriptTakes(*this, kPlayableOnSetPlayState))
        return;
    InvokeScript(kPlayableOnSetPlayState, nullptr, &state);
    for (const PlayableInputPort& port : m_Connections->inputs)
    {
        if (IsNode(port.source))
            port.source->SetPlayState(state);
    }
}

void Playable::ClearManagedNativeAddress(ScriptingObjectPtr managed)
{
    if (managed == nullptr)
        return;
    // The same slot that the class constructor fills, directly after the object header.
    void* address = reinterpret_cast<uint8_t*>(managed) + calvex::kObjectHeaderSize;
    *static_cast<void**>(address) = nullptr;
}

// Zeroing the handle makes a second call do nothing. The managed pointer stays until
// DetachScriptingObject clears it.
void Playable::ReleaseScriptHandle()
{
    if (m_Handle != 0)
        FreeScriptingGCHandle(m_Handle);
    m_Handle = 0;
}

// Moves the ports to a block of the next size class, or doubles the arrays in place once the block
// is of the last class. The old block goes back to the pool, so references into its arrays must
// not be used after this call.
void Playable::Grow()
{
    PlayableConnections* old = m_Connections;
    if (old->sizeClass >= kPlayablePortClassCount - 1)
    {
        old->inputs.reserve(old->inputs.capacity() * 2);
        old->outputs.reserve(old->outputs.capacity() * 2);
        return;
    }
    PlayableConnections* grown = GetPlayableConnections(old->sizeClass + 1);
    grown->inputs.assign(old->inputs.begin(), old->inputs.end());
    grown->outputs.assign(old->outputs.begin(), old->outputs.end());
    ReleasePlayableConnections(old);
    m_Connections = grown;
}

bool Playable::SetInput(Playable* node, int32_t index)
{
    dynamic_array<PlayableInputPort>& inputs = m_Connections->inputs;
    if (index == -1)
    {
        // Grows one port early: with a capacity of 4 and 3 inputs, 3 + 1 >= 4 moves to the next
        // class before the fourth goes in. The append reads m_Connections afresh because inputs
        // may by then name the released block.
        if (inputs.size() + 1 >= inputs.capacity())
            Grow();
        m_Connections->inputs.push_back(PlayableInputPort{1.0f, node});
        return true;
    }
    if (index < 0 || size_t(index) >= inputs.size())
        return false;
    if (inputs[size_t(index)].source == kPlayerMarker)
        return false;
    // The port keeps the weight it had for its earlier source.
    inputs[size_t(index)].source = node;
    return true;
}

bool Playable::SetOutput(Playable* node, int32_t index)
{
    if (index == -1)
        index = 0;
    dynamic_array<PlayableOutputPort>& outputs = m_Connections->outputs;
    if (index < 0 || size_t(index) >= outputs.size())
    {
        ORVEL_LOG_ERROR("attempting to explicitely set an output connection to a non-existing port");
        return false;
    }
    PlayableOutputPort& port = outputs[size_t(index)];
    // An occupied port refuses even a null node and has to be freed first, while one holding the
    // player marker may be overwritten.
    if (port.target != nullptr && port.target != kPlayerMarker)
    {
        LogErrorWithIndex("Cannot connect output %d, it is already connected, the tree topology will be "
                          "invalid. Disconnect it first",
                          index);
        return false;
    }
    port.target = node;
    return true;
}

// Searches depth first from node through its inputs. If A already feeds B, Connect(B, A) asks
// Feeds(A, B), which finds A among B's inputs, and the connection is refused.
bool Playable::Feeds(const Playable* target, const Playable* node)
{
    // Connections are refused before they close a cycle, so this walk ends.
    if (node == target)
        return true;
    for (const PlayableInputPort& port : node->m_Connections->inputs)
    {
        if (IsNode(port.source) && Feeds(target, port.source))
            return true;
    }
    return false;
}

bool Playable::Connect(Playable* source, Playable* target, int32_t sourceOutputPort, int32_t targetInputPort)
{
    if (IsNode(source) && IsNode(target) && Feeds(target, source))
    {
        ORVEL_LOG_ERROR("Cannot connect a playable to itself or to a playable that feeds it: the graph would "
                        "have a cycle");
        return false;
    }
    // Without a target node there is no input to set: null or the player marker goes into the
    // source's output alone.
    if (!IsNode(target))
        return !IsNode(source) || source->SetOutput(target, sourceOutputPort);
    dynamic_array<PlayableInputPort>& inputs = target->m_Connections->inputs;
    const bool append = targetInputPort == -1;
    // Remembered before SetInput overwrites it, so that a refusal by the source can put it back.
    Playable* replaced = !append && targetInputPort >= 0 && size_t(targetInputPort) < inputs.size()
                             ? inputs[size_t(targetInputPort)].source
                             : nullptr;
    // A null source is accepted: it empties the port or, with -1, appends an empty one.
    if (!target->SetInput(source, targetInputPort))
        return false;
    if (!IsNode(source) || source->SetOutput(target, sourceOutputPort))
        return true;
    // The source refused: the target does not keep a link the source does not
    // know of, which would outlive the source.
    if (append)
        target->m_Connections->inputs.pop_back();
    else
        target->m_Connections->inputs[size_t(targetInputPort)].source = replaced;
    return false;
}

void Playable::Disconnect(Playable* node, int32_t inputIndex)
{
    if (!IsNode(node))
        return;
    dynamic_array<PlayableInputPort>& inputs = node->m_Connections->inputs;
    if (inputIndex < 0 || size_t(inputIndex) >= inputs.size())
    {
        LogErrorWithIndex("Attempt to disconnect invalid input (%d)", inputIndex);
        return;
    }
    PlayableInputPort& port = inputs[size_t(inputIndex)];
    if (IsNode(port.source) && !port.source->m_Connections->outputs.empty())
        port.source->m_Connections->outputs[0].target = nullptr;
    // The port itself stays, weight included, so the indices of the other inputs do not shift.
    port.source = nullptr;
}

void Playable::ClearInputs(Playable* node)
{
    if (!IsNode(node))
        return;
    // Disconnect empties ports without removing them, so the count holds still during the loop.
    for (int32_t i = 0; i < node->GetInputCount(); ++i)
        Disconnect(node, i);
    ReleasePlayableConnections(node->m_Connections);
    node->m_Connections = GetPlayableConnections(0);
}

void Playable::SetInputWeight(Playable* node, int32_t index, float weight)
{
    // The negated comparison refuses NaN along with negative weights.
    if (!IsNode(node) || !(weight >= 0.0f) || index < 0 || index >= node->GetInputCount())
        return;
    node->m_Connections->inputs[size_t(index)].weight = weight;
}

float Playable::GetInputWeight(const Playable* node, int32_t index)
{
    // SetInputWeight stores no negative value, so -1 cannot be mistaken for a weight.
    if (!IsNode(node) || index < 0 || index >= node->GetInputCount())
        return -1.0f;
    return node->m_Connections->inputs[size_t(index)].weight;
}

Playable* Playable::GetInput(int32_t index) const
{
    if (index < 0 || index >= GetInputCount())
        return nullptr;
    Playable* source = m_Connections->inputs[size_t(index)].source;
    return IsNode(source) ? source : nullptr;
}

Playable* Playable::GetOutput(int32_t index) const
{
    if (index < 0 || index >= GetOutputCount())
        return nullptr;
    Playable* target = m_Connections->outputs[size_t(index)].target;
    return IsNode(target) ? target : nullptr;
}
