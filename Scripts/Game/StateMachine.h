#pragma once

#include "Platform/Calvex/Calvex.h"
#include "Platform/Calvex/List.h"
#include "Scripts/EngineAPI/Core/Component.h"
#include "Scripts/EngineAPI/Core/Transform.h"

#include <cstdint>

namespace TouchGame
{
// A small state-machine toolkit for screen code: states with enter, exit, finish and abort hooks, a
// machine that runs one current state and falls back to its default state once the current one has
// finished, a runner that drives a machine and offers it events, and the events' four-valued status.
// Users fill states, defaultState and pendingState themselves; a missing current or default state fails
// with a null reference in the operation that needs it. Main thread only.

// An event offered to a machine: status 0 new, 1, 2 refused by the machine, 3.
class MachineEvent : public calvex::MObject
{
    CALVEX_CLASS(MachineEvent, calvex::MObject);

public:
    int32_t id;
    int32_t status;

    void Ctor(int32_t eventId);

    bool IsNew() const { return status == 0; }
    bool IsAccepted() const { return status == 1; }
    bool IsRefused() const { return status == 2; }
    bool IsDone() const { return status == 3; }
    // Each sets the status and answers the event, so calls chain.
    calvex::Ref<MachineEvent> Accept();
    calvex::Ref<MachineEvent> Refuse();
    calvex::Ref<MachineEvent> Complete();
    calvex::Ref<MachineEvent> Reset();
};

// One state: finished until entered. Subclasses override the hooks.
class MachineState : public calvex::MObject
{
    CALVEX_CLASS(MachineState, calvex::MObject);

public:
    calvex::Ref<calvex::MObject> owner;
    bool finished;
    calvex::Ref<OrvelEngine::Component> component;
    calvex::Ref<OrvelEngine::Transform> transform;

    // A null component raises a null reference.
    void Ctor(calvex::Ref<calvex::MObject> stateOwner, calvex::Ref<OrvelEngine::Component> stateComponent);

    virtual void Enter(const calvex::Ref<calvex::MObject>& argument);
    virtual void OnExit() {}
    virtual void Finish();
    virtual bool IsBlocking() { return false; }
    virtual void OnUpdate() {}
    virtual bool IsFinished() { return finished; }
    virtual void SetFinished(bool value) { finished = value; }
    virtual void OnEnter(const calvex::Ref<calvex::MObject>&) {}
    virtual void OnAbort() {}
};

class StateMachine : public calvex::MObject
{
    CALVEX_CLASS(StateMachine, calvex::MObject);

public:
    template <class T> using Ref = calvex::Ref<T>;

    Ref<MachineState> currentState;
    Ref<MachineState> pendingState;
    Ref<MachineState> defaultState;
    Ref<calvex::List<Ref<MachineState>>> states;
    Ref<calvex::MObject> ownerA;
    Ref<calvex::MObject> ownerB;

    void Ctor(Ref<calvex::MObject> first, Ref<calvex::MObject> second);

    void Start();
    void Update();
    void Abort();
    void ApplyPending(const Ref<calvex::MObject>& argument);
    // Whether the machine takes the event; this machine refuses every one.
    virtual bool HandleEvent(const Ref<MachineEvent>&) { return false; }
};

class StateMachineRunner : public calvex::MObject
{
    CALVEX_CLASS(StateMachineRunner, calvex::MObject);

public:
    template <class T> using Ref = calvex::Ref<T>;

    Ref<calvex::MObject> ownerA;
    Ref<StateMachine> machine;
    Ref<calvex::MObject> ownerB;
    bool active;

    // Starts the machine.
    void Ctor(Ref<StateMachine> runMachine, Ref<calvex::MObject> first, Ref<calvex::MObject> second);

    void Resume() { active = true; }
    void Stop();
    void Abort();
    void Update();
    // Ignored for null or refused events; an event the machine refuses gets status 2.
    void Post(const Ref<MachineEvent>& event);
    Ref<MachineState> GetCurrentState() const;
};
} // namespace TouchGame
