/*
 * Wraps native playables, the nodes of a graph, for scripts. Construction obtains an identifier
 * and, if asked, a native object; Dispose or the finalizer releases it and clears the address,
 * after which the wrapper counts as null in comparisons. Connecting, disconnecting and input
 * weights go through checks that raise before the matching Internal method reaches the engine. The
 * remaining calls forward straight to their slots. Graph links and weights are not cached here, so
 * port checks ask the engine for the current inputs.
 */
#include "Scripts/EngineAPI/Animation/Playable.h"

#include "Platform/Calvex/Exception.h"
#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MObject;
using calvex::Ref;
using calvex::MA::Private;
using calvex::MA::Public;
using calvex::MA::Static;
using calvex::MA::Virtual;

namespace OrvelEngine::Experimental::Director
{
namespace
{
// Adjacent string literals are joined by the compiler, so each slot's name is this prefix followed
// by its signature. The macro is undefined after the last slot to keep it out of the code below.
#define ORVEL_PLAYABLE "OrvelEngine.Experimental.Director.Playable::"
InternalCall<int32_t()> s_GenerateUniqueId{ORVEL_PLAYABLE "GenerateUniqueId()"};
InternalCall<void(MObject*)> s_Instantiate{ORVEL_PLAYABLE "InstantiateEnginePlayable()"};
InternalCall<void(MObject*)> s_Release{ORVEL_PLAYABLE "ReleaseEnginePlayable()"};
InternalCall<int32_t(MObject*)> s_GetUniqueID{ORVEL_PLAYABLE "GetUniqueIDInternal()"};
InternalCall<bool(MObject*, int32_t, float)> s_SetInputWeight{
    ORVEL_PLAYABLE "SetInputWeightInternal(System.Int32,System.Single)"};
InternalCall<float(MObject*, int32_t)> s_GetInputWeight{ORVEL_PLAYABLE
                                                        "GetInputWeightInternal(System.Int32)"};
InternalCall<double(MObject*)> s_GetTime{ORVEL_PLAYABLE "get_time()"};
InternalCall<void(MObject*, double)> s_SetTime{ORVEL_PLAYABLE "set_time(System.Double)"};
InternalCall<int32_t(MObject*)> s_GetState{ORVEL_PLAYABLE "get_state()"};
InternalCall<void(MObject*, int32_t)> s_SetState{ORVEL_PLAYABLE
                                                 "set_state(OrvelEngine.Experimental.Director.PlayState)"};
// Connect and Disconnect are static on the managed side, so the playables they act on appear in
// the signature text. In the instance slots the object is passed first but not written there.
InternalCall<bool(MObject*, MObject*, int32_t, int32_t)> s_Connect{
    ORVEL_PLAYABLE
    "ConnectInternal(OrvelEngine.Experimental.Director.Playable,OrvelEngine.Experimental.Director."
    "Playable,System.Int32,System.Int32)"};
InternalCall<void(MObject*, int32_t)> s_Disconnect{
    ORVEL_PLAYABLE "DisconnectInternal(OrvelEngine.Experimental.Director.Playable,System.Int32)"};
InternalCall<MObject*(MObject*, int32_t)> s_GetInput{ORVEL_PLAYABLE "GetInput(System.Int32)"};
InternalCall<calvex::ArrayBase*(MObject*)> s_GetInputs{ORVEL_PLAYABLE "GetInputs()"};
InternalCall<int32_t(MObject*)> s_GetInputCount{ORVEL_PLAYABLE "get_inputCount()"};
InternalCall<int32_t(MObject*)> s_GetOutputCount{ORVEL_PLAYABLE "get_outputCount()"};
InternalCall<void(MObject*)> s_ClearInputs{ORVEL_PLAYABLE "ClearInputs()"};
InternalCall<MObject*(MObject*, int32_t)> s_GetOutput{ORVEL_PLAYABLE "GetOutput(System.Int32)"};
InternalCall<calvex::ArrayBase*(MObject*)> s_GetOutputs{ORVEL_PLAYABLE "GetOutputs()"};
// The list crosses as System.Object, which is why the C++ argument is a plain MObject* and not a
// typed list.
InternalCall<void(MObject*, MObject*)> s_GetInputsInternal{ORVEL_PLAYABLE "GetInputsInternal(System.Object)"};
InternalCall<void(MObject*, MObject*)> s_GetOutputsInternal{ORVEL_PLAYABLE
                                                            "GetOutputsInternal(System.Object)"};
#undef ORVEL_PLAYABLE

// Marked noreturn so that callers can end a path with it: the code after the call may assume that
// the port is not negative.
[[noreturn]] void RaiseNegativePort(int32_t port)
{
    calvex::RaiseFormatted(calvex::SystemExceptionClass("IndexOutOfRangeException"), "Port %d is negative",
                           port);
}

[[noreturn]] void RaisePortPastInputs(int32_t port, int32_t count)
{
    calvex::RaiseFormatted(calvex::SystemExceptionClass("IndexOutOfRangeException"),
                           "Port %d is not below the input count (%d)", port, count);
}

// Unchecked downcast for objects that the engine returns as playables. A null object gives a null
// reference, not an error.
Ref<Playable> AsPlayable(MObject* object)
{
    return Ref<Playable>(static_cast<Playable*>(object));
}
} // namespace

void ReflectFrameData(calvex::ClassBuilder<FrameData>& r)
{
    r.Field("m_FrameID", &FrameData::m_FrameID, calvex::FA::Public);
    r.Field("m_Time", &FrameData::m_Time, calvex::FA::Public);
    r.Field("m_LastTime", &FrameData::m_LastTime, calvex::FA::Public);
    r.Field("m_TimeScale", &FrameData::m_TimeScale, calvex::FA::Public);
}

void Playable::Reflect(calvex::ClassBuilder<Playable>& r)
{
    using Self = Playable;
    // Tells the runtime which member holds the native address. That member's value also decides
    // whether the playable counts as alive.
    r.Native(&Self::m_Ptr);
    r.Field("m_UniqueId", &Self::m_UniqueId, calvex::FA::Private);
    // Constructors, Dispose, Connect, CheckInputBounds, GetInputs and GetOutputs are overloaded,
    // so each registration needs a cast to select one address.
    r.Method(".ctor", static_cast<void (Self::*)()>(&Self::Ctor));
    r.Method(".ctor", static_cast<void (Self::*)(bool)>(&Self::Ctor));
    r.Method("Dispose", static_cast<void (Self::*)()>(&Self::Dispose));
    r.Method("Dispose", static_cast<void (Self::*)(bool)>(&Self::Dispose), Private | Virtual);
    r.Finalizer(&Self::Finalize);
    r.Method("IsNativePlayableAlive", &Self::IsNativePlayableAlive, Static);
    r.Method("CompareIntPtr", &Self::CompareIntPtr, Private | Static);
    r.Method("op_Equality", &Self::op_Equality, Public | Static);
    r.Method("op_Inequality", &Self::op_Inequality, Public | Static);
    r.Method("op_Implicit", &Self::op_Implicit, Public | Static);
    r.Method("Equals", &Self::Equals, Public | Virtual);
    r.Method("GetHashCode", &Self::GetHashCode, Public | Virtual);
    r.Method("CheckPlayableValidity", &Self::CheckPlayableValidity, Private | Static);
    r.Method("CheckInputBounds", static_cast<bool (Self::*)(int32_t, bool)>(&Self::CheckInputBounds),
             Private);
    r.Method("CheckInputBounds", static_cast<bool (Self::*)(int32_t)>(&Self::CheckInputBounds), Private);
    r.Method("Connect", static_cast<bool (*)(Ref<Self>, Ref<Self>)>(&Self::Connect), Static);
    r.Method("Connect", static_cast<bool (*)(Ref<Self>, Ref<Self>, int32_t, int32_t)>(&Self::Connect),
             Static);
    r.Method("Disconnect", &Self::Disconnect, Static);
    r.Method("GetInputWeight", &Self::GetInputWeight);
    r.Method("SetInputWeight", &Self::SetInputWeight);
    r.Method("GetInputs", static_cast<void (Self::*)(Ref<PlayableList>)>(&Self::GetInputs));
    r.Method("GetOutputs", static_cast<void (Self::*)(Ref<PlayableList>)>(&Self::GetOutputs));
    r.Method("GenerateUniqueId", &Self::GenerateUniqueId, Private | Static);
    r.Method("InstantiateEnginePlayable", &Self::InstantiateEnginePlayable, Private);
    r.Method("ReleaseEnginePlayable", &Self::ReleaseEnginePlayable, Private);
    r.Method("GetUniqueIDInternal", &Self::GetUniqueIDInternal, Private);
    r.Method("SetInputWeightInternal", &Self::SetInputWeightInternal, Private);
    r.Method("GetInputWeightInternal", &Self::GetInputWeightInternal, Private);
    r.Property("time", &Self::get_time, &Self::set_time);
    r.Property("state", &Self::get_state, &Self::set_state);
    r.Method("ConnectInternal", &Self::ConnectInternal, Private | Static);
    r.Method("DisconnectInternal", &Self::DisconnectInternal, Private | Static);
    r.Method("GetInput", &Self::GetInput);
    r.Method("GetInputs", static_cast<Ref<PlayableArray> (Self::*)()>(&Self::GetInputs));
    r.Property("inputCount", &Self::get_inputCount);
    r.Property("outputCount", &Self::get_outputCount);
    r.Method("ClearInputs", &Self::ClearInputs);
    r.Method("GetOutput", &Self::GetOutput);
    r.Method("GetOutputs", static_cast<Ref<PlayableArray> (Self::*)()>(&Self::GetOutputs));
    r.Method("GetInputsInternal", &Self::GetInputsInternal, Private);
    r.Method("GetOutputsInternal", &Self::GetOutputsInternal, Private);
    // The frame and time callbacks are registered as virtual so that classes derived from Playable
    // can override them.
    r.Method("PrepareFrame", &Self::PrepareFrame, Public | Virtual);
    r.Method("ProcessFrame", &Self::ProcessFrame, Public | Virtual);
    r.Method("OnSetTime", &Self::OnSetTime, Public | Virtual);
    r.Method("OnSetPlayState", &Self::OnSetPlayState, Public | Virtual);
}

void AnimatorControllerPlayable::Reflect(calvex::ClassBuilder<AnimatorControllerPlayable>&)
{
}

void RegisterDirectorClasses(calvex::AssemblyBuilder& a)
{
    constexpr const char* kDirector = "OrvelEngine.Experimental.Director";
    a.Enum<PlayState>(kDirector, "PlayState");
    a.Struct<FrameData>(kDirector, "FrameData", &ReflectFrameData);
    a.Class<Playable>(kDirector, "Playable");
    a.Class<AnimatorControllerPlayable>(kDirector, "AnimatorControllerPlayable");
}

void Playable::Ctor()
{
    Ctor(true);
}

void Playable::Ctor(bool instantiate)
{
    // The address is cleared first, so a wrapper built with instantiate false reads as released
    // rather than holding an undefined address.
    m_Ptr = nullptr;
    m_UniqueId = GenerateUniqueId();
    // Passing false leaves the wrapper with an identifier but no native object.
    // IsNativePlayableAlive is then false, and the playable compares equal to null until an
    // address is set.
    if (instantiate)
        InstantiateEnginePlayable();
}

void Playable::Dispose(bool)
{
    // The release must come first, since the engine finds the native object through the address
    // that the next line clears. Clearing it afterwards makes the wrapper count as null and lets
    // Dispose run again. The flag is unnamed because explicit disposal and finalization do the
    // same work.
    ReleaseEnginePlayable();
    m_Ptr = nullptr;
}

void Playable::Dispose()
{
    // The runtime has no finalisation to suppress: the finalizer's second
    // release finds the address cleared and does nothing.
    Dispose(true);
}

void Playable::Finalize()
{
    Dispose(true);
}

bool Playable::IsNativePlayableAlive(Ref<Playable> playable)
{
    // A null reference raises here instead of answering false, so callers that accept null must
    // test for it first, as CompareIntPtr does.
    if (playable.IsNull())
        calvex::RaiseNullReference("");
    return playable->m_Ptr != nullptr;
}

// Compares two playables, treating a null reference and a released wrapper as the same thing. Null
// against released is true, null against a live one is false, and two live ones are equal when the
// engine reports the same identifier, even if the wrappers are different objects.
bool Playable::CompareIntPtr(Ref<Playable> a, Ref<Playable> b)
{
    // The order within the test matters: IsNull short-circuits, so IsNativePlayableAlive is never
    // given a null reference, on which it raises.
    const bool aNull = a.IsNull() || !IsNativePlayableAlive(a);
    const bool bNull = b.IsNull() || !IsNativePlayableAlive(b);
    if (aNull || bNull)
        return aNull && bNull;
    // Reached only when both sides are alive, so both calls have a native object to ask. The
    // identifier comes from the engine and not from the m_UniqueId field.
    return a->GetUniqueIDInternal() == b->GetUniqueIDInternal();
}

bool Playable::Equals(Ref<MObject> other)
{
    Ref<Playable> self(this);
    // An object of another class is turned into a null reference, which keeps the cast valid. A
    // live playable is therefore unequal to it, while a released one, which itself counts as null,
    // compares equal.
    Ref<Playable> that = calvex::IsInstanceOf(other.Get(), calvex::ClassOf<Playable>())
                             ? Ref<Playable>(static_cast<Playable*>(other.Get()))
                             : Ref<Playable>();
    return CompareIntPtr(self, that);
}

bool Playable::CheckPlayableValidity(Ref<Playable> playable, Ref<calvex::String> name)
{
    // The comparison with null catches both a missing reference and a released wrapper. The method
    // never reports false: it returns true or raises, so callers may ignore the result.
    if (!CompareIntPtr(playable, nullptr))
        return true;
    const std::string text = name.IsNull() ? std::string() : name->ToUtf8();
    // With the name "source" the message reads "Playable source is null or has been released". The
    // joined string is a temporary that lives until the end of this full expression, long enough
    // for its characters to be read during the call.
    calvex::RaiseNullReference(("Playable " + text + " is null or has been released").c_str());
}

// Returns true for a usable input port and raises otherwise. With two inputs, ports 0 and 1 pass
// and port 2 raises. The value -1 passes only when acceptAny is set; without it, -1 raises as a
// negative port.
bool Playable::CheckInputBounds(int32_t port, bool acceptAny)
{
    // Tested before the negative check, which would otherwise reject -1, and before the inputs are
    // fetched, so an "any port" request costs no engine call.
    if (port == -1 && acceptAny)
        return true;
    if (port < 0)
        RaiseNegativePort(port);
    // Fetches the whole array on each check, so the bound is the number of inputs at this moment
    // and not a remembered count.
    Ref<PlayableArray> inputs = GetInputs();
    if (inputs.IsNull())
        calvex::RaiseNullReference("");
    if (port < int32_t(inputs->Length()))
        return true;
    RaisePortPastInputs(port, int32_t(inputs->Length()));
}

bool Playable::Connect(Ref<Playable> source, Ref<Playable> target)
{
    // The value -1 stands for any port on both sides; CheckInputBounds lets it through and the
    // engine receives it unchanged.
    return Connect(source, target, -1, -1);
}

bool Playable::Connect(Ref<Playable> source, Ref<Playable> target, int32_t sourceOutputPort,
                       int32_t targetInputPort)
{
    // The checks run in a fixed order, which decides the exception seen when several arguments are
    // bad: source validity, source port, null target, target port. The engine is called only after
    // they all pass, so a rejected call makes no connection.
    CheckPlayableValidity(source, calvex::NewString("source"));
    // An explicit output port is held against the source's inputs, as the engine always has.
    if (!CompareIntPtr(source, nullptr))
        source->CheckInputBounds(sourceOutputPort, true);
    // Tested before the member call below, which needs an object to work on.
    if (target.IsNull())
        calvex::RaiseNullReference("");
    target->CheckInputBounds(targetInputPort, true);
    return ConnectInternal(source, target, sourceOutputPort, targetInputPort);
}

void Playable::Disconnect(Ref<Playable> target, int32_t inputPort)
{
    // Must precede the bounds check, which asks the target's native object for its inputs. A null
    // or released target raises here, with "target" in the message.
    CheckPlayableValidity(target, calvex::NewString("target"));
    target->CheckInputBounds(inputPort);
    DisconnectInternal(target, inputPort);
}

float Playable::GetInputWeight(int32_t port)
{
    // A bad port raises here, so the engine is not asked for a weight it does not have and the
    // caller need not interpret a special return value.
    CheckInputBounds(port);
    return GetInputWeightInternal(port);
}

bool Playable::SetInputWeight(int32_t port, float weight)
{
    // The bool returned is the engine's own answer. A port outside the inputs does not come back
    // as false; it raises. The weight is passed on without clamping.
    CheckInputBounds(port);
    return SetInputWeightInternal(port, weight);
}

void Playable::GetInputs(Ref<PlayableList> list)
{
    if (list.IsNull())
        calvex::RaiseNullReference("");
    // Emptied before the engine fills it, so a list reused from frame to frame does not keep
    // entries from the previous call. The list object stays the caller's; this overload returns no
    // new array.
    list->Clear();
    GetInputsInternal(Ref<MObject>(list.Get()));
}

void Playable::GetOutputs(Ref<PlayableList> list)
{
    if (list.IsNull())
        calvex::RaiseNullReference("");
    // Same order as for inputs: the null test, then the clearing, then the fill. A null list
    // raises before the engine is called.
    list->Clear();
    GetOutputsInternal(Ref<MObject>(list.Get()));
}

int32_t Playable::GenerateUniqueId()
{
    return s_GenerateUniqueId();
}
void Playable::InstantiateEnginePlayable()
{
    s_Instantiate(this);
}
void Playable::ReleaseEnginePlayable()
{
    s_Release(this);
}
int32_t Playable::GetUniqueIDInternal()
{
    return s_GetUniqueID(this);
}
bool Playable::SetInputWeightInternal(int32_t port, float weight)
{
    return s_SetInputWeight(this, port, weight);
}
float Playable::GetInputWeightInternal(int32_t port)
{
    return s_GetInputWeight(this, port);
}
double Playable::get_time()
{
    return s_GetTime(this);
}
void Playable::set_time(double time)
{
    s_SetTime(this, time);
}
PlayState Playable::get_state()
{
    // The state crosses the boundary as an int32_t and is cast without a range check, so the
    // values of PlayState must stay in step with the engine's.
    return static_cast<PlayState>(s_GetState(this));
}
void Playable::set_state(PlayState state)
{
    s_SetState(this, static_cast<int32_t>(state));
}
bool Playable::ConnectInternal(Ref<Playable> source, Ref<Playable> target, int32_t sourceOutputPort,
                               int32_t targetInputPort)
{
    // Static, so neither playable is an implicit this, and both are passed as given. Connect is
    // the entry point that validates them.
    return s_Connect(source.Get(), target.Get(), sourceOutputPort, targetInputPort);
}
void Playable::DisconnectInternal(Ref<Playable> target, int32_t inputPort)
{
    s_Disconnect(target.Get(), inputPort);
}
Ref<Playable> Playable::GetInput(int32_t port)
{
    // The port goes to the engine unchecked here, unlike the weight methods, which test it first.
    return AsPlayable(s_GetInput(this, port));
}
Ref<Playable::PlayableArray> Playable::GetInputs()
{
    // The engine returns an untyped array, and the cast relies on its elements being playables.
    // CheckInputBounds raises when this result is null.
    return Ref<PlayableArray>(static_cast<PlayableArray*>(s_GetInputs(this)));
}
int32_t Playable::get_inputCount()
{
    return s_GetInputCount(this);
}
int32_t Playable::get_outputCount()
{
    return s_GetOutputCount(this);
}
void Playable::ClearInputs()
{
    s_ClearInputs(this);
}
Ref<Playable> Playable::GetOutput(int32_t port)
{
    return AsPlayable(s_GetOutput(this, port));
}
Ref<Playable::PlayableArray> Playable::GetOutputs()
{
    return Ref<PlayableArray>(static_cast<PlayableArray*>(s_GetOutputs(this)));
}
void Playable::GetInputsInternal(Ref<MObject> list)
{
    // Passes the list on as it is. Clearing and null testing belong to the public overload, so a
    // direct call skips both.
    s_GetInputsInternal(this, list.Get());
}
void Playable::GetOutputsInternal(Ref<MObject> list)
{
    s_GetOutputsInternal(this, list.Get());
}
} // namespace OrvelEngine::Experimental::Director
