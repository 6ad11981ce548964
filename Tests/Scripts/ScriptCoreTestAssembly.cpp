#include "Tests/Scripts/ScriptCoreTestAssembly.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/ScriptingBridge.h"

using calvex::Enumerator;
using calvex::New;
using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;

namespace ScriptCoreTests
{
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

void Record(calvex::MObject* self, const char* what)
{
    Object* native = GetCachedPtrFromScriptingObject(self);
    Calls().push_back(std::string(native != nullptr ? native->GetName() : "?") + ":" + what);
}

void SelfDestroyer::Update()
{
    Record(this, "Update");
    DestroyImmediate(Ref<OrvelEngine::Object>(this));
}

void SelfDestroyer::Reflect(calvex::ClassBuilder<SelfDestroyer>& r)
{
    r.Method<&SelfDestroyer::Update>("Update");
    r.Method("OnDestroy", &SelfDestroyer::OnDestroy);
}

void Thrower::Update()
{
    Record(this, "Update");
    RaiseOrvelException("thrown in %s", "Update");
}

void Thrower::Reflect(calvex::ClassBuilder<Thrower>& r)
{
    r.Method<&Thrower::Update>("Update");
}

void LifeCycle::Reflect(calvex::ClassBuilder<LifeCycle>& r)
{
    r.Method("Awake", &LifeCycle::Awake);
    r.Method("OnEnable", &LifeCycle::OnEnable);
    r.Method("Start", &LifeCycle::Start);
    r.Method<&LifeCycle::Update>("Update");
    r.Method<&LifeCycle::FixedUpdate>("FixedUpdate");
    r.Method<&LifeCycle::LateUpdate>("LateUpdate");
    r.Method("OnDisable", &LifeCycle::OnDisable);
    r.Method("OnDestroy", &LifeCycle::OnDestroy);
}

void BadSignatures::Update(int32_t)
{
    Record(this, "Update");
}

Enumerator BadSignatures::OnEnable()
{
    Record(this, "OnEnable");
    co_return;
}

void BadSignatures::OnTestPing(int32_t, int32_t)
{
    Record(this, "OnTestPing");
}

void BadSignatures::Reflect(calvex::ClassBuilder<BadSignatures>& r)
{
    r.Method("Update", &BadSignatures::Update);
    r.Method("OnEnable", &BadSignatures::OnEnable);
    r.Method("OnTestPing", &BadSignatures::OnTestPing);
    r.Method("LateUpdate", &BadSignatures::LateUpdate);
}

Enumerator Coroutines::Start()
{
    Record(this, "Start");
    co_yield nullptr;
    Record(this, "Start+1");
}

Enumerator Coroutines::Waits()
{
    Record(this, "Waits");
    co_yield New<OrvelEngine::WaitForSeconds>(1.0f);
    Record(this, "AfterSeconds");
    co_yield New<OrvelEngine::WaitForFixedUpdate>();
    Record(this, "AfterFixed");
    co_yield New<OrvelEngine::WaitForEndOfFrame>();
    Record(this, "AfterEndOfFrame");
}

Enumerator Coroutines::Nested()
{
    Record(this, "Nested");
    co_yield Inner();
    Record(this, "AfterInner");
}

Enumerator Coroutines::Inner()
{
    Record(this, "Inner");
    co_yield nullptr;
    Record(this, "Inner+1");
}

Enumerator Coroutines::Failing()
{
    Record(this, "Failing");
    co_yield nullptr;
    RaiseOrvelException("coroutine failed");
}

Enumerator Coroutines::Forever()
{
    for (;;)
    {
        Record(this, "Forever");
        co_yield nullptr;
    }
}

Enumerator Coroutines::Operation()
{
    Record(this, "Operation");
    co_yield Ref<OrvelEngine::AsyncOperation>(static_cast<OrvelEngine::AsyncOperation*>(
        calvex::Heap::NewObject(calvex::ClassOf<OrvelEngine::AsyncOperation>())));
    Record(this, "AfterOperation");
}

// Starts Inner, lets it end, then yields its handle: a finished coroutine is no reason to wait.
Enumerator Coroutines::AwaitsFinished()
{
    Ref<OrvelEngine::Coroutine> inner = StartCoroutine(Inner());
    Record(this, "AwaitsFinished");
    co_yield nullptr;
    co_yield nullptr;
    co_yield inner;
    Record(this, "AfterFinished");
}

void Renders::Reflect(calvex::ClassBuilder<Renders>& r)
{
    r.Method("OnWillRenderObject", &Renders::OnWillRenderObject);
}

void CameraMessages::Reflect(calvex::ClassBuilder<CameraMessages>& r)
{
    r.Method("OnPreCull", &CameraMessages::OnPreCull);
    r.Method("OnPreRender", &CameraMessages::OnPreRender);
    r.Method("OnPostRender", &CameraMessages::OnPostRender);
    r.Method("OnRenderObject", &CameraMessages::OnRenderObject);
}

void ImageFilterScript::OnRenderImage(Ref<calvex::MObject> source, Ref<calvex::MObject> destination)
{
    auto name = [](const Ref<calvex::MObject>& texture)
    {
        ::Object* native = texture ? GetCachedPtrFromScriptingObject(texture.Get()) : nullptr;
        return std::string(native != nullptr ? native->GetName() : "null");
    };
    Record(this, ("OnRenderImage " + name(source) + "->" + name(destination)).c_str());
}

void ImageFilterScript::Reflect(calvex::ClassBuilder<ImageFilterScript>& r)
{
    r.Method("OnRenderImage", &ImageFilterScript::OnRenderImage);
}

void VisibilityMessages::Reflect(calvex::ClassBuilder<VisibilityMessages>& r)
{
    r.Method("OnBecameVisible", &VisibilityMessages::OnBecameVisible);
    r.Method("OnBecameInvisible", &VisibilityMessages::OnBecameInvisible);
    r.Method("OnWillRenderObject", &VisibilityMessages::OnWillRenderObject);
}

void Coroutines::Reflect(calvex::ClassBuilder<Coroutines>& r)
{
    r.Method("Start", &Coroutines::Start);
    r.Method("Waits", &Coroutines::Waits);
    r.Method("Nested", &Coroutines::Nested);
    r.Method("Inner", &Coroutines::Inner);
    r.Method("Failing", &Coroutines::Failing);
    r.Method("Forever", &Coroutines::Forever);
    r.Method("Operation", &Coroutines::Operation);
    r.Method("AwaitsFinished", &Coroutines::AwaitsFinished);
    r.Method("Update", &Coroutines::Update);
    r.Method("LateUpdate", &Coroutines::LateUpdate);
}

void Invoker::Tick()
{
    ++ticks;
    Record(this, "Tick");
}

void Invoker::CancelFromInside()
{
    Record(this, "CancelFromInside");
    CancelInvoke(calvex::NewString(std::string_view("CancelFromInside")));
}

void Invoker::Reflect(calvex::ClassBuilder<Invoker>& r)
{
    r.Field("ticks", &Invoker::ticks, calvex::FA::Private);
    r.Method("Tick", &Invoker::Tick);
    r.Method("CancelFromInside", &Invoker::CancelFromInside);
}

void Receiver::Take(float value)
{
    Record(this, ("Take " + std::to_string(value)).c_str());
}

void Receiver::TakeInt(int32_t value)
{
    Record(this, ("TakeInt " + std::to_string(value)).c_str());
}

void Receiver::TakeTwo(float, float)
{
    Record(this, "TakeTwo");
}

void Receiver::DestroyOwner()
{
    Record(this, "DestroyOwner");
    DestroyImmediate(Ref<OrvelEngine::Object>(get_gameObject().Get()));
}

void Receiver::Reflect(calvex::ClassBuilder<Receiver>& r)
{
    r.Method("Ping", &Receiver::Ping);
    r.Method("Take", &Receiver::Take);
    r.Method("TakeInt", &Receiver::TakeInt);
    r.Method("TakeTwo", &Receiver::TakeTwo);
    r.Method("DestroyOwner", &Receiver::DestroyOwner);
}

void MessageScript::OnJointBreak(float force)
{
    Record(this, ("Break " + std::to_string(force)).c_str());
}

void MessageScript::Reflect(calvex::ClassBuilder<MessageScript>& r)
{
    r.Method("OnApplicationPause", &MessageScript::OnApplicationPause);
    r.Method("OnApplicationFocus", &MessageScript::OnApplicationFocus);
    r.Method("OnJointBreak", &MessageScript::OnJointBreak);
    r.Method("OnBecameVisible", &MessageScript::OnBecameVisible);
}

void CollideA::Reflect(calvex::ClassBuilder<CollideA>& r)
{
    r.Method("Update", &CollideA::Update);
}

void CollideB::Reflect(calvex::ClassBuilder<CollideB>& r)
{
    r.Method("LateUpdate", &CollideB::LateUpdate);
}

void Outer::Reflect(calvex::ClassBuilder<Outer>&)
{
}

void Inner::Reflect(calvex::ClassBuilder<Inner>&)
{
}

void Settings::Reflect(calvex::ClassBuilder<Settings>& r)
{
    r.Method("OnEnable", &Settings::OnEnable);
}

void Abstract::Reflect(calvex::ClassBuilder<Abstract>&)
{
}

void Damageable::Reflect(calvex::ClassBuilder<Damageable>& r)
{
    r.Implements<IDamageable>();
}

int32_t Calls10::Sum(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h,
                     int32_t i, int32_t j)
{
    return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + 8 * h + 9 * i + 10 * j;
}

bool Calls10::ThrowTruth()
{
    RaiseOrvelException("no truth");
}

void Calls10::Throw()
{
    RaiseOrvelException("thrown by %s", "Throw");
}

void Calls10::Reflect(calvex::ClassBuilder<Calls10>& r)
{
    r.Field("factor", &Calls10::factor, calvex::FA::Public);
    r.Method("Sum", &Calls10::Sum, Public | Static);
    r.Method("Zero", &Calls10::Zero, Public | Static);
    r.Method("Truth", &Calls10::Truth, Public | Static);
    r.Method("ThrowTruth", &Calls10::ThrowTruth, Public | Static);
    r.Method("Nothing", &Calls10::Nothing, Public | Static);
    r.Method("Scale", &Calls10::Scale);
    r.Method("Exceeds", &Calls10::Exceeds);
    r.Method("Throw", &Calls10::Throw);
}

void FailingFinalizer::Finalize()
{
    Ref<calvex::Exception> outer =
        calvex::NewException(calvex::SystemExceptionClass("Exception"), "finalizer failed");
    outer->_innerException =
        calvex::NewException(calvex::SystemExceptionClass("InvalidOperationException"), "its cause");
    calvex::Raise(outer);
}

void FailingFinalizer::Reflect(calvex::ClassBuilder<FailingFinalizer>& r)
{
    r.Finalizer(&FailingFinalizer::Finalize);
}

namespace
{
void RegisterAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<LifeCycle>("", "LifeCycle");
    a.Class<SelfDestroyer>("", "SelfDestroyer");
    a.Class<Thrower>("", "Thrower");
    a.Class<BadSignatures>("", "BadSignatures");
    a.Class<Renders>("", "Renders");
    a.Class<CameraMessages>("", "CameraMessages");
    a.Class<ImageFilterScript>("", "ImageFilterScript");
    a.Class<VisibilityMessages>("", "VisibilityMessages");
    a.Class<Coroutines>("", "Coroutines");
    a.Class<Invoker>("", "Invoker");
    a.Class<Receiver>("Game", "Receiver");
    a.Class<MessageScript>("", "MessageScript");
    a.Class<CollideA>("Collide", "Script4424");
    a.Class<CollideB>("Collide", "Script39138");
    const calvex::ClassInfo* outer = a.Class<Outer>("Game", "Outer");
    a.Class<Inner>("", "Inner", calvex::TA::NestedPublic, outer);
    a.Class<Settings>("", "Settings");
    a.Class<Abstract>("", "Abstract", calvex::TA::Public | calvex::TA::Abstract);
    a.Interface<IDamageable>("", "IDamageable");
    a.Class<Damageable>("", "Damageable");
    a.Class<Calls10>("", "Calls10");
    a.Class<FailingFinalizer>("", "FailingFinalizer");
}
} // namespace

calvex::AssemblyEntry GetScriptCoreTestsAssemblyEntry()
{
    return calvex::AssemblyEntry{"ScriptCoreTests.dll", &RegisterAssembly};
}
} // namespace ScriptCoreTests
