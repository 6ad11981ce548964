#pragma once

#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/EngineAPI/Physics/Collision.h"
#include "Scripts/EngineAPI/Physics/Collision2D.h"

#include <string>
#include <vector>

// "ScriptCoreTests.dll": script classes whose methods record what the engine
// calls, as "<game object>:<method>".
namespace ScriptCoreTests
{
std::vector<std::string>& Calls();
void Record(calvex::MObject* self, const char* what);

class LifeCycle : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(LifeCycle, OrvelEngine::MonoBehaviour);
    void Awake() { Record(this, "Awake"); }
    void OnEnable() { Record(this, "OnEnable"); }
    void Start() { Record(this, "Start"); }
    void Update() { Record(this, "Update"); }
    void FixedUpdate() { Record(this, "FixedUpdate"); }
    void LateUpdate() { Record(this, "LateUpdate"); }
    void OnDisable() { Record(this, "OnDisable"); }
    void OnDestroy() { Record(this, "OnDestroy"); }
};

// Destroys its own component in its first Update.
class SelfDestroyer : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(SelfDestroyer, OrvelEngine::MonoBehaviour);
    void Update();
    void OnDestroy() { Record(this, "OnDestroy"); }
};

class Thrower : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Thrower, OrvelEngine::MonoBehaviour);
    void Update();
};

// The engine's pointer messages to the game object, each as "<name>:<message>".
class PointerMessages : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(PointerMessages, OrvelEngine::MonoBehaviour);
    void Press();
    void ReleaseOver();
    void Release();
    void Drag();
    void Over();
    void Exit();
    void Enter();
};

// Methods with wrong signatures for their messages: none of them may be called.
class BadSignatures : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(BadSignatures, OrvelEngine::MonoBehaviour);
    void Update(int32_t frame);
    calvex::Enumerator OnEnable();
    void OnTestPing(int32_t a, int32_t b);
    void LateUpdate() { Record(this, "LateUpdate"); }
};

// Records each collision message with what its Collision holds.
class CollisionMessages : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(CollisionMessages, OrvelEngine::MonoBehaviour);
    void OnCollisionEnter(calvex::Ref<OrvelEngine::Collision> collision);
};

// Records each 2D collision and trigger Enter with what its argument holds.
class Collision2DMessages : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Collision2DMessages, OrvelEngine::MonoBehaviour);
    void OnCollisionEnter2D(calvex::Ref<OrvelEngine::Collision2D> collision);
    void OnTriggerEnter2D(calvex::Ref<OrvelEngine::Collider2D> other);
};

// Asks its game object for render callbacks.
class Renders : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Renders, OrvelEngine::MonoBehaviour);
    void OnWillRenderObject() { Record(this, "OnWillRenderObject"); }
};

// A camera's script: the camera's messages around its cull and render.
class CameraMessages : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(CameraMessages, OrvelEngine::MonoBehaviour);
    void OnPreCull() { Record(this, "OnPreCull"); }
    void OnPreRender() { Record(this, "OnPreRender"); }
    void OnPostRender() { Record(this, "OnPostRender"); }
    void OnRenderObject() { Record(this, "OnRenderObject"); }
};

// A camera's image filter: each "OnRenderImage" as "OnRenderImage <source>-><destination>" by
// the textures' names ("null" for none).
class ImageFilterScript : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ImageFilterScript, OrvelEngine::MonoBehaviour);
    void OnRenderImage(calvex::Ref<calvex::MObject> source, calvex::Ref<calvex::MObject> destination);
};

// A renderer's script: its visibility changes and each camera's render call.
class VisibilityMessages : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(VisibilityMessages, OrvelEngine::MonoBehaviour);
    void OnBecameVisible() { Record(this, "OnBecameVisible"); }
    void OnBecameInvisible() { Record(this, "OnBecameInvisible"); }
    void OnWillRenderObject() { Record(this, "OnWillRenderObject"); }
};

class Coroutines : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Coroutines, OrvelEngine::MonoBehaviour);
    calvex::Enumerator Start();
    calvex::Enumerator Waits();
    calvex::Enumerator Nested();
    calvex::Enumerator Inner();
    calvex::Enumerator Failing();
    calvex::Enumerator Forever();
    calvex::Enumerator Operation();
    calvex::Enumerator AwaitsFinished();
    calvex::Enumerator Download();
    void Update() { Record(this, "Update"); }
    void LateUpdate() { Record(this, "LateUpdate"); }
};

class Invoker : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Invoker, OrvelEngine::MonoBehaviour);
    void Tick();
    void CancelFromInside();
    int32_t ticks;
};

// By-name targets.
class Receiver : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Receiver, OrvelEngine::MonoBehaviour);
    void Ping() { Record(this, "Ping"); }
    void OnLocalize() { Record(this, "OnLocalize"); }
    void Take(float value);
    void TakeInt(int32_t value);
    void TakeTwo(float first, float second);
    void TakeText(calvex::Ref<calvex::String> text);
    void DestroyOwner();
};

// Engine messages: a pause flag, a float, one that takes no parameter received with one, and
// one received with two parameters.
class MessageScript : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(MessageScript, OrvelEngine::MonoBehaviour);
    void OnApplicationPause(bool paused) { Record(this, paused ? "Pause true" : "Pause false"); }
    void OnApplicationFocus(bool, bool) { Record(this, "Focus"); }
    void OnJointBreak(float force);
    void OnBecameVisible(int32_t wrong) { Record(this, wrong ? "Visible" : "Visible"); }
};

// Two classes whose class keys hash alike.
class CollideA : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(CollideA, OrvelEngine::MonoBehaviour);
    void Update() { Record(this, "A.Update"); }
};
class CollideB : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(CollideB, OrvelEngine::MonoBehaviour);
    void LateUpdate() { Record(this, "B.LateUpdate"); }
};

class Outer : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Outer, OrvelEngine::MonoBehaviour);
};
class Inner : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Inner, OrvelEngine::MonoBehaviour);
};

class Settings : public OrvelEngine::ScriptableObject
{
    CALVEX_CLASS(Settings, OrvelEngine::ScriptableObject);
    void OnEnable() { Record(this, "Settings.OnEnable"); }
};

// "Left.Holder+Preset" and "Right.Holder+Preset": two scriptable objects
// nested in classes of one name in two namespaces, each with a script record
// of its own. PlusNamedPreset is the top-level class "Holder+Preset" of
// namespace Left, a name no source language gives: its record key is the
// nested Left one's, so the two share the record the first of them made.
class LeftHolder : public calvex::MObject
{
    CALVEX_CLASS(LeftHolder, calvex::MObject);
};
class LeftPreset : public OrvelEngine::ScriptableObject
{
    CALVEX_CLASS(LeftPreset, OrvelEngine::ScriptableObject);
};
class RightHolder : public calvex::MObject
{
    CALVEX_CLASS(RightHolder, calvex::MObject);
};
class RightPreset : public OrvelEngine::ScriptableObject
{
    CALVEX_CLASS(RightPreset, OrvelEngine::ScriptableObject);
};
class PlusNamedPreset : public OrvelEngine::ScriptableObject
{
    CALVEX_CLASS(PlusNamedPreset, OrvelEngine::ScriptableObject);
};

class Abstract : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Abstract, OrvelEngine::MonoBehaviour);
    virtual void Run() = 0;
};

class IDamageable
{
public:
    static void Reflect(calvex::ClassBuilder<IDamageable>&) {}

protected:
    ~IDamageable() = default;
};

class Damageable : public OrvelEngine::MonoBehaviour, public IDamageable
{
    CALVEX_CLASS(Damageable, OrvelEngine::MonoBehaviour);
};

// Static and instance methods for invocations.
class Calls10 : public calvex::MObject
{
    CALVEX_CLASS(Calls10, calvex::MObject);
    static int32_t Sum(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h,
                       int32_t i, int32_t j);
    static int32_t Zero() { return 42; }
    static bool Truth() { return true; }
    static bool ThrowTruth();
    static void Nothing() {}
    float Scale(float value) { return value * factor; }
    bool Exceeds(float limit) const { return factor > limit; }
    void Throw();
    float factor;
};

// Its finalizer raises an exception with an inner one: nothing can catch it.
class FailingFinalizer : public calvex::MObject
{
    CALVEX_CLASS(FailingFinalizer, calvex::MObject);
    void Finalize();
};

// Scripts a manifest's references name by their class chain: Dial derives from Gauge, Knob from neither.
class Gauge : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Gauge, OrvelEngine::MonoBehaviour);
};

class Dial : public Gauge
{
    CALVEX_CLASS(Dial, Gauge);
};

class Knob : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(Knob, OrvelEngine::MonoBehaviour);
};

// A record of a list that holds a reference to a script component.
class GaugeSlot : public calvex::MObject
{
    CALVEX_CLASS(GaugeSlot, calvex::MObject);

public:
    calvex::Ref<Gauge> gauge;
};

// Logs in Start what its fields refer to, "reads <gauge> <behaviour> <each slot's gauge>", each as
// "<game object>.<class>" ("none" for none).
class GaugeReader : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(GaugeReader, OrvelEngine::MonoBehaviour);

public:
    calvex::Ref<Gauge> gauge;
    calvex::Ref<OrvelEngine::MonoBehaviour> behaviour;
    calvex::Ref<calvex::List<calvex::Ref<GaugeSlot>>> slots;
    void Start();
};

calvex::AssemblyEntry GetScriptCoreTestsAssemblyEntry();
} // namespace ScriptCoreTests
