/*
 * Runs one state at a time and falls back to a default state whenever the current one has
 * finished. StateMachineRunner starts the machine, updates it while active and posts events to it.
 * A state signals its end through its finished flag, which the machine reads on its next Update. A
 * requested change waits in pendingState until ApplyPending is called; Update does not look at it.
 */
#include "Scripts/Game/StateMachine.h"

#include "Platform/Calvex/Exception.h"

using calvex::Ref;

namespace TouchGame
{
void MachineEvent::Reflect(calvex::ClassBuilder<MachineEvent>& r)
{
    r.Field("id", &MachineEvent::id, calvex::FA::Public);
    r.Field("status", &MachineEvent::status, calvex::FA::Public);
}

// Status starts at 0; Accept, Refuse and Complete set 1, 2 and 3 without checking the earlier
// value, and return the event itself for chaining.
void MachineEvent::Ctor(int32_t eventId)
{
    id = eventId;
    status = 0;
}

Ref<MachineEvent> MachineEvent::Accept()
{
    status = 1;
    return Ref<MachineEvent>(this);
}

Ref<MachineEvent> MachineEvent::Refuse()
{
    status = 2;
    return Ref<MachineEvent>(this);
}

Ref<MachineEvent> MachineEvent::Complete()
{
    status = 3;
    return Ref<MachineEvent>(this);
}

Ref<MachineEvent> MachineEvent::Reset()
{
    status = 0;
    return Ref<MachineEvent>(this);
}

void MachineState::Reflect(calvex::ClassBuilder<MachineState>& r)
{
    r.Field("owner", &MachineState::owner, calvex::FA::Public);
    r.Field("finished", &MachineState::finished, calvex::FA::Public);
    r.Field("component", &MachineState::component, calvex::FA::Public);
    r.Field("transform", &MachineState::transform, calvex::FA::Public);
}

void MachineState::Ctor(Ref<calvex::MObject> stateOwner, Ref<OrvelEngine::Component> stateComponent)
{
    owner = std::move(stateOwner);
    // A state counts as finished until it is entered, so aborting it before then does nothing.
    finished = true;
    component = std::move(stateComponent);
    if (component.IsNull())
        calvex::RaiseNullReference("A machine state needs a component");
    transform = component->get_transform();
}

// The flag is cleared before OnEnter, so a state may call Finish from there; cleared afterwards,
// that signal would be lost.
void MachineState::Enter(const Ref<calvex::MObject>& argument)
{
    SetFinished(false);
    OnEnter(argument);
}

void MachineState::Finish()
{
    SetFinished(true);
}

void StateMachine::Reflect(calvex::ClassBuilder<StateMachine>& r)
{
    using calvex::FA::Public;
    r.Field("currentState", &StateMachine::currentState, Public);
    r.Field("pendingState", &StateMachine::pendingState, Public);
    r.Field("defaultState", &StateMachine::defaultState, Public);
    r.Field("states", &StateMachine::states, Public);
    r.Field("ownerA", &StateMachine::ownerA, Public);
    r.Field("ownerB", &StateMachine::ownerB, Public);
}

void StateMachine::Ctor(Ref<calvex::MObject> first, Ref<calvex::MObject> second)
{
    states = calvex::List<Ref<MachineState>>::New();
    ownerA = std::move(first);
    ownerB = std::move(second);
}

// defaultState must be set before this call, since it is entered at once.
void StateMachine::Start()
{
    currentState = defaultState;
    currentState->Enter(Ref<calvex::MObject>());
    pendingState = nullptr;
}

void StateMachine::Update()
{
    // Leaving and entering happen in the same call as the update, so the default state gets
    // OnEnter and then OnUpdate without a gap. A default state that finishes is exited and entered
    // again.
    if (currentState->IsFinished())
    {
        currentState->OnExit();
        currentState = defaultState;
        currentState->Enter(Ref<calvex::MObject>());
    }
    currentState->OnUpdate();
}

// The aborted state stays current; its OnExit follows on the next Update. Setting the flag before
// OnAbort makes a nested Abort return at once.
void StateMachine::Abort()
{
    if (currentState->IsFinished())
        return;
    currentState->SetFinished(true);
    currentState->OnAbort();
}

// Changes directly from state to state without passing through the default: going from A to B
// gives A's Finish and OnExit, then B's Enter with the argument.
void StateMachine::ApplyPending(const Ref<calvex::MObject>& argument)
{
    if (pendingState.IsNull())
        return;
    currentState->Finish();
    currentState->OnExit();
    currentState = pendingState;
    currentState->Enter(argument);
    pendingState = nullptr;
}

void StateMachineRunner::Reflect(calvex::ClassBuilder<StateMachineRunner>& r)
{
    using calvex::FA::Public;
    r.Field("ownerA", &StateMachineRunner::ownerA, Public);
    r.Field("machine", &StateMachineRunner::machine, Public);
    r.Field("ownerB", &StateMachineRunner::ownerB, Public);
    r.Field("active", &StateMachineRunner::active, Public);
}

void StateMachineRunner::Ctor(Ref<StateMachine> runMachine, Ref<calvex::MObject> first,
                              Ref<calvex::MObject> second)
{
    machine = std::move(runMachine);
    ownerA = std::move(first);
    ownerB = std::move(second);
    // The machine is started here, so it has to arrive with its default state already set.
    machine->Start();
    active = true;
}

// With active off, Update no longer reaches the machine, so the aborted state gets no OnExit from
// it.
void StateMachineRunner::Stop()
{
    active = false;
    machine->Abort();
}

void StateMachineRunner::Abort()
{
    machine->Abort();
}

void StateMachineRunner::Update()
{
    if (active)
        machine->Update();
}

// An event that the machine does not handle comes back refused, and posting it again has no effect
// until its status is changed. Events are passed on even while the runner is inactive.
void StateMachineRunner::Post(const Ref<MachineEvent>& event)
{
    if (event.IsNull() || event->IsRefused())
        return;
    if (!machine->HandleEvent(event))
        event->Refuse();
}

Ref<MachineState> StateMachineRunner::GetCurrentState() const
{
    return machine.IsNull() ? Ref<MachineState>() : machine->currentState;
}
} // namespace TouchGame
