/*
 * Defines script classes that turn engine calls into text, so that a test can compare what ran and
 * in which order. A message method passes through Record, which adds an entry to the one list
 * behind Calls; GaugeReader writes to the debug log instead, and Calls10 gives back results or
 * raises. Each Reflect binds C++ methods and fields to the names the script runtime sees, and
 * RegisterAssembly lists the classes under their script names. Those names may differ from the C++
 * ones, so a rename has to be followed through Reflect, RegisterAssembly and the recorded text.
 */
#include "Tests/Scripts/ScriptCoreTestAssembly.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/ScriptingBridge.h"
#include "Scripts/EngineAPI/Core/Debug.h"
#include "Scripts/EngineAPI/GUI/Event.h"
#include "Scripts/EngineAPI/GUI/GUI.h"
#include "Scripts/EngineAPI/GUI/GUISkin.h"
#include "Scripts/EngineAPI/GUI/GUITargetAttribute.h"
#include "Scripts/EngineAPI/GUI/GUIUtility.h"
#include "Scripts/EngineAPI/Input/MouseMessages.h"
#include "Scripts/EngineAPI/Loading/WWW.h"

#include <cmath>
#include <string>

using calvex::Enumerator;
using calvex::New;
using calvex::Ref;
using calvex::MA::Public;
using calvex::MA::Static;

namespace ScriptCoreTests
{
// One list serves every script in this assembly, which keeps calls on different objects in their
// true order. Nothing here empties it, so entries stay until the caller clears them.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// The prefix is read from the native object at the moment of the call: "Update" on an object named
// Box becomes "Box:Update". A script object with no native object behind it gives "?:Update".
void Record(calvex::MObject* self, const char* what)
{
    Object* native = GetCachedPtrFromScriptingObject(self);
    Calls().push_back(std::string(native != nullptr ? native->GetName() : "?") + ":" + what);
}

void SelfDestroyer::Update()
{
    // The entry has to come first, because its prefix is read from the native object that
    // DestroyImmediate takes away.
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
    // Recorded before the raise, so the entry is there even though Update never returns normally.
    // The exception's message reads "thrown in Update".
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

// The int32_t parameter is what sets this apart from the Update that LifeCycle registers. An entry
// from here would mean the engine had called it in spite of that.
void BadSignatures::Update(int32_t)
{
    Record(this, "Update");
}

Enumerator BadSignatures::OnEnable()
{
    Record(this, "OnEnable");
    // co_return makes this function a coroutine although it has nothing to wait for; without it
    // the body would have to build and return an Enumerator itself.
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
    // LateUpdate has the same shape as the one in LifeCycle, unlike the three methods above it, so
    // its entries can show that the script itself is being run.
    r.Method("LateUpdate", &BadSignatures::LateUpdate);
}

// The two entries lie on either side of one yield, so "Start+1" appears only if the returned
// enumerator is resumed after its first step.
Enumerator Coroutines::Start()
{
    Record(this, "Start");
    co_yield nullptr;
    Record(this, "Start+1");
}

// Yields four kinds of wait in turn and records after each one. An entry such as "AfterFixed"
// therefore marks the point where that wait ended and the next one is about to begin.
Enumerator Coroutines::Waits()
{
    Record(this, "Waits");
    co_yield New<OrvelEngine::WaitForSeconds>(1.0f);
    Record(this, "AfterSeconds");
    co_yield New<OrvelEngine::WaitForFixedUpdate>();
    Record(this, "AfterFixed");
    co_yield New<OrvelEngine::WaitForEndOfFrame>();
    Record(this, "AfterEndOfFrame");
    co_yield New<OrvelEngine::FrameWaitInstruction>();
    Record(this, "AfterFrameWait");
}

Enumerator Coroutines::Nested()
{
    Record(this, "Nested");
    // Yields the enumerator of Inner itself, with no StartCoroutine call, whereas AwaitsFinished
    // yields the handle of a coroutine it has started.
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
    // This yield moves the raise into a later step, so the exception comes out of a resume and not
    // out of the coroutine's first run.
    co_yield nullptr;
    RaiseOrvelException("coroutine failed");
}

// Has no end of its own and adds one entry for each time it is resumed, so whatever starts it must
// also stop it or drop its owner.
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
    // The operation is allocated directly from its class, and this code ties no engine work to it
    // before yielding it.
    co_yield Ref<OrvelEngine::AsyncOperation>(static_cast<OrvelEngine::AsyncOperation*>(
        calvex::Heap::NewObject(calvex::ClassOf<OrvelEngine::AsyncOperation>())));
    Record(this, "AfterOperation");
}

// Starts Inner, lets it end, then yields its handle: a finished coroutine is no reason to wait.
Enumerator Coroutines::AwaitsFinished()
{
    Ref<OrvelEngine::Coroutine> inner = StartCoroutine(Inner());
    Record(this, "AwaitsFinished");
    // Inner yields once, so it needs one resume to record "Inner+1" and end. The two yields here
    // let it get there before its handle is yielded.
    co_yield nullptr;
    co_yield nullptr;
    co_yield inner;
    Record(this, "AfterFinished");
}

// Waits for a download of "http://127.0.0.1/co".
Enumerator Coroutines::Download()
{
    Record(this, "Download");
    co_yield New<OrvelEngine::WWW>(calvex::NewString(std::string_view("http://127.0.0.1/co")));
    Record(this, "AfterDownload");
}

void Renders::Reflect(calvex::ClassBuilder<Renders>& r)
{
    r.Method("OnWillRenderObject", &Renders::OnWillRenderObject);
}

// Each pointer method records the same MouseMessages constant that Reflect registers it under, so
// the recorded text and the message name cannot drift apart.
void PointerMessages::Press()
{
    Record(this, OrvelEngine::MouseMessages::kPress);
}
void PointerMessages::ReleaseOver()
{
    Record(this, OrvelEngine::MouseMessages::kReleaseOver);
}
void PointerMessages::Release()
{
    Record(this, OrvelEngine::MouseMessages::kRelease);
}
void PointerMessages::Drag()
{
    Record(this, OrvelEngine::MouseMessages::kDrag);
}
void PointerMessages::Over()
{
    Record(this, OrvelEngine::MouseMessages::kOver);
}
void PointerMessages::Exit()
{
    Record(this, OrvelEngine::MouseMessages::kExit);
}
void PointerMessages::Enter()
{
    Record(this, OrvelEngine::MouseMessages::kEnter);
}

void CollisionMessages::OnCollisionEnter(calvex::Ref<OrvelEngine::Collision> collision)
{
    // A missing argument gets an entry of its own, which keeps it apart from a collision that
    // arrives with zero contacts ("OnCollisionEnter contacts 0 without a body").
    if (!collision)
    {
        Record(this, "OnCollisionEnter null");
        return;
    }
    const std::string text = std::string("OnCollisionEnter contacts ") +
                             std::to_string(collision->get_contacts()->GetLength()) +
                             (collision->get_rigidbody() ? " with a body" : " without a body");
    Record(this, text.c_str());
}

void CollisionMessages::Reflect(calvex::ClassBuilder<CollisionMessages>& r)
{
    r.Method("OnCollisionEnter", &CollisionMessages::OnCollisionEnter);
}

void Collision2DMessages::OnCollisionEnter2D(calvex::Ref<OrvelEngine::Collision2D> collision)
{
    if (!collision)
    {
        Record(this, "OnCollisionEnter2D null");
        return;
    }
    // The first contact's normal goes into the text, so the collision must carry at least one
    // contact. Its y is rounded to a whole number to keep small float errors out of the entry:
    // 0.9998 becomes 1 and -0.9998 becomes -1. With a collider named Floor, two contacts and a
    // body, the text is "OnCollisionEnter2D Floor contacts 2 normal y 1 with a body".
    auto contacts = collision->get_contacts();
    const std::string text = std::string("OnCollisionEnter2D ") +
                             collision->get_collider()->get_name()->ToUtf8() + " contacts " +
                             std::to_string(contacts->GetLength()) + " normal y " +
                             std::to_string(static_cast<int>(std::lround((*contacts)[0].m_Normal.y))) +
                             (collision->get_rigidbody() ? " with a body" : " without a body");
    Record(this, text.c_str());
}

void Collision2DMessages::OnTriggerEnter2D(calvex::Ref<OrvelEngine::Collider2D> other)
{
    Record(this, (std::string("OnTriggerEnter2D ") + (other ? other->get_name()->ToUtf8() : "null")).c_str());
}

void Collision2DMessages::Reflect(calvex::ClassBuilder<Collision2DMessages>& r)
{
    r.Method("OnCollisionEnter2D", &Collision2DMessages::OnCollisionEnter2D);
    r.Method("OnTriggerEnter2D", &Collision2DMessages::OnTriggerEnter2D);
}

void PointerMessages::Reflect(calvex::ClassBuilder<PointerMessages>& r)
{
    namespace M = OrvelEngine::MouseMessages;
    r.Method(M::kPress, &PointerMessages::Press);
    r.Method(M::kReleaseOver, &PointerMessages::ReleaseOver);
    r.Method(M::kRelease, &PointerMessages::Release);
    r.Method(M::kDrag, &PointerMessages::Drag);
    r.Method(M::kOver, &PointerMessages::Over);
    r.Method(M::kExit, &PointerMessages::Exit);
    r.Method(M::kEnter, &PointerMessages::Enter);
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
    // A null reference and a texture object without a native object both read as "null". The
    // native type is written ::Object because inside this class the plain name would find the
    // script base class OrvelEngine::Object first.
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
    r.Method("Download", &Coroutines::Download);
    // Update and LateUpdate add entries of their own, against which a test can place the steps of
    // a coroutine within a frame.
    r.Method("Update", &Coroutines::Update);
    r.Method("LateUpdate", &Coroutines::LateUpdate);
}

void Invoker::Tick()
{
    // The counter is kept apart from the shared list, so clearing Calls does not reset it. It is
    // also registered as a field, which makes it visible to reflection.
    ++ticks;
    Record(this, "Tick");
}

void Invoker::CancelFromInside()
{
    Record(this, "CancelFromInside");
    // Cancels by name while the method of that name is still running. The string has to match the
    // one registered in Reflect, or the cancel would name some other method.
    CancelInvoke(calvex::NewString(std::string_view("CancelFromInside")));
}

void Invoker::Reflect(calvex::ClassBuilder<Invoker>& r)
{
    r.Field("ticks", &Invoker::ticks, calvex::FA::Private);
    r.Method("Tick", &Invoker::Tick);
    r.Method("CancelFromInside", &Invoker::CancelFromInside);
}

// std::to_string prints a float with six decimals, so 1.5 is recorded as "Take 1.500000", while
// TakeInt records 3 as "TakeInt 3".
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

void Receiver::TakeText(calvex::Ref<calvex::String> text)
{
    // Null is tested before the conversion and recorded as "TakeText null", which is also what a
    // string holding the word null would give.
    Record(this, ("TakeText " + (text.IsNull() ? std::string("null") : text->ToUtf8())).c_str());
}

void Receiver::DestroyOwner()
{
    Record(this, "DestroyOwner");
    // Destroys the whole game object and not just this component, as SelfDestroyer does. The entry
    // is written first, while the name can still be read.
    DestroyImmediate(Ref<OrvelEngine::Object>(get_gameObject().Get()));
}

void Receiver::Reflect(calvex::ClassBuilder<Receiver>& r)
{
    r.Method("Ping", &Receiver::Ping);
    r.Method("OnLocalize", &Receiver::OnLocalize);
    r.Method("Take", &Receiver::Take);
    r.Method("TakeInt", &Receiver::TakeInt);
    r.Method("TakeTwo", &Receiver::TakeTwo);
    r.Method("TakeText", &Receiver::TakeText);
    r.Method("DestroyOwner", &Receiver::DestroyOwner);
}

void MessageScript::OnJointBreak(float force)
{
    Record(this, ("Break " + std::to_string(force)).c_str());
}

// The recorded texts are shorter than the registered names: "Pause true" or "Pause false",
// "Focus", "Break 2.500000" for a force of 2.5, and "Visible".
void MessageScript::Reflect(calvex::ClassBuilder<MessageScript>& r)
{
    r.Method("OnApplicationPause", &MessageScript::OnApplicationPause);
    r.Method("OnApplicationFocus", &MessageScript::OnApplicationFocus);
    r.Method("OnJointBreak", &MessageScript::OnJointBreak);
    r.Method("OnBecameVisible", &MessageScript::OnBecameVisible);
}

// CollideA registers Update and CollideB registers LateUpdate, so an entry shows which of the two
// classes was found behind the shared hash.
void CollideA::Reflect(calvex::ClassBuilder<CollideA>& r)
{
    r.Method("Update", &CollideA::Update);
}

void CollideB::Reflect(calvex::ClassBuilder<CollideB>& r)
{
    r.Method("LateUpdate", &CollideB::LateUpdate);
}

// Outer and Inner are separate classes in C++. Their nesting exists in the metadata alone, through
// the enclosing class passed in RegisterAssembly.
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

void LeftHolder::Reflect(calvex::ClassBuilder<LeftHolder>&)
{
}

void LeftPreset::Reflect(calvex::ClassBuilder<LeftPreset>&)
{
}

void RightHolder::Reflect(calvex::ClassBuilder<RightHolder>&)
{
}

void RightPreset::Reflect(calvex::ClassBuilder<RightPreset>&)
{
}

void PlusNamedPreset::Reflect(calvex::ClassBuilder<PlusNamedPreset>&)
{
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
    // Each argument has its own weight, so a lost or swapped one changes the result. The values 1
    // to 10 give 1 + 4 + 9 + ... + 100 = 385; with the first two swapped the sum is 384. Ten
    // integers are also more than x86-64 or ARM64 calling conventions pass in registers, so some
    // travel on the stack.
    return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 7 * g + 8 * h + 9 * i + 10 * j;
}

// Declared to return bool but leaves through the exception, so a caller never gets a value from
// it.
bool Calls10::ThrowTruth()
{
    RaiseOrvelException("no truth");
}

void Calls10::Throw()
{
    RaiseOrvelException("thrown by %s", "Throw");
}

// The Static flag has to agree with the C++ declaration: the first five functions take no object,
// while Scale, Exceeds and Throw need an instance, and the first two of those read its factor.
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
    // The cause is attached before the raise, so whoever reports the failure can follow the chain
    // from "finalizer failed" to "its cause".
    outer->_innerException =
        calvex::NewException(calvex::SystemExceptionClass("InvalidOperationException"), "its cause");
    calvex::Raise(outer);
}

void FailingFinalizer::Reflect(calvex::ClassBuilder<FailingFinalizer>& r)
{
    // Bound through Finalizer and not Method, which makes it the class's finalizer instead of a
    // method found by name.
    r.Finalizer(&FailingFinalizer::Finalize);
}

// A GUI script: each "OnGUI" as "OnGUI <raw type of Event.current>" ("OnGUI none" without a current event).
class GUIScript : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(GUIScript, OrvelEngine::MonoBehaviour);
    void OnGUI()
    {
        const Ref<OrvelEngine::Event> current = OrvelEngine::Event::get_current();
        // The temporary string behind c_str lives until this whole statement ends, and Record
        // copies the text into its entry before that.
        Record(this,
               current.IsNull() ? "OnGUI none" : ("OnGUI " + std::to_string(current->get_rawType())).c_str());
    }
};

void GUIScript::Reflect(calvex::ClassBuilder<GUIScript>& r)
{
    r.Method("OnGUI", &GUIScript::OnGUI);
}

// A GUI script whose OnGUI records "OnGUI" and raises.
class GUIThrower : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(GUIThrower, OrvelEngine::MonoBehaviour);
    void OnGUI()
    {
        Record(this, "OnGUI");
        RaiseOrvelException("thrown in %s", "OnGUI");
    }
};

void GUIThrower::Reflect(calvex::ClassBuilder<GUIThrower>& r)
{
    r.Method<&GUIThrower::OnGUI>("OnGUI");
}

// A GUI script on displays 1 and 2 by its first target attribute (the second is not read) that records
// "skin <name of the skin's label style>" of GUI.skin, and on a mouse down leaves OnGUI through
// ExitGUIException.
class GUISkinReader : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(GUISkinReader, OrvelEngine::MonoBehaviour);
    void OnGUI()
    {
        const Ref<OrvelEngine::GUISkin> skin = OrvelEngine::GUI::get_skin();
        // Recorded before the event is looked at, so a mouse down leaves its skin entry too. The
        // skin, its label style and the current event are all used without a null test, so this
        // script must run inside a GUI event.
        Record(this, ("skin " + skin->get_label()->get_name()->ToUtf8()).c_str());
        if (OrvelEngine::Event::get_current()->get_rawType() == 0)
            calvex::Raise(calvex::New<OrvelEngine::ExitGUIException>());
    }
};

void GUISkinReader::Reflect(calvex::ClassBuilder<GUISkinReader>& r)
{
    r.Method("OnGUI", &GUISkinReader::OnGUI);
    // The value is a mask with one bit per display: 6 is 2 + 4, bits 1 and 2. The order of the two
    // calls matters because the first target is the one read; swapped, the mask 1 would select
    // display 0.
    OrvelEngine::AddGUITarget(r.Class(), "OnGUI", 6);
    OrvelEngine::AddGUITarget(r.Class(), "OnGUI", 1);
}

void Gauge::Reflect(calvex::ClassBuilder<Gauge>&)
{
}

void Dial::Reflect(calvex::ClassBuilder<Dial>&)
{
}

void Knob::Reflect(calvex::ClassBuilder<Knob>&)
{
}

void GaugeSlot::Reflect(calvex::ClassBuilder<GaugeSlot>& r)
{
    r.Flags(calvex::TA::Serializable);
    r.Field("gauge", &GaugeSlot::gauge, calvex::FA::Public);
}

namespace
{
// The class name comes from the object's runtime class and not from the field's type, so a Gauge
// field that refers to a Dial on the game object Panel gives "Panel.Dial".
std::string ComponentText(OrvelEngine::Component* component)
{
    return component == nullptr
               ? "none"
               : component->get_gameObject()->get_name()->ToUtf8() + "." + component->GetClass()->name;
}
} // namespace

void GaugeReader::Start()
{
    std::string text = "reads " + ComponentText(gauge.Get()) + " " + ComponentText(behaviour.Get());
    // A null list adds nothing to the text, while a null slot and a slot with a null gauge each
    // add "none", so positions in the text still match positions in the list. With a Dial on
    // Panel, no behaviour and one empty slot, the line is "reads Panel.Dial none none".
    for (int32_t i = 0; !slots.IsNull() && i < slots->Count(); ++i)
        text += " " + ComponentText(slots->At(i).IsNull() ? nullptr : slots->At(i)->gauge.Get());
    OrvelEngine::Debug::Log(calvex::Ref<calvex::MObject>(calvex::NewString(text)));
}

void GaugeReader::Reflect(calvex::ClassBuilder<GaugeReader>& r)
{
    r.Field("gauge", &GaugeReader::gauge, calvex::FA::Public);
    r.Field("behaviour", &GaugeReader::behaviour, calvex::FA::Public);
    r.Field("slots", &GaugeReader::slots, calvex::FA::Public);
    r.Method<&GaugeReader::Start>("Start");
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
    a.Class<PointerMessages>("", "PointerMessages");
    a.Class<CollisionMessages>("", "CollisionMessages");
    a.Class<Collision2DMessages>("", "Collision2DMessages");
    a.Class<ImageFilterScript>("", "ImageFilterScript");
    a.Class<VisibilityMessages>("", "VisibilityMessages");
    a.Class<Coroutines>("", "Coroutines");
    a.Class<Invoker>("", "Invoker");
    a.Class<Receiver>("Game", "Receiver");
    a.Class<MessageScript>("", "MessageScript");
    // The exact namespace and name strings of this pair make their keys hash alike, so neither can
    // be renamed freely. The C++ class names play no part in it.
    a.Class<CollideA>("Collide", "Script4424");
    a.Class<CollideB>("Collide", "Script39138");
    // The returned ClassInfo is kept because the nested class names its enclosing class by it, so
    // the enclosing class has to be registered first.
    const calvex::ClassInfo* outer = a.Class<Outer>("Game", "Outer");
    a.Class<Inner>("", "Inner", calvex::TA::NestedPublic, outer);
    a.Class<Settings>("", "Settings");
    const calvex::ClassInfo* leftHolder = a.Class<LeftHolder>("Left", "Holder");
    // Both nested classes are registered as "Preset" with an empty namespace; the enclosing class
    // passed last is what tells them apart.
    a.Class<LeftPreset>("", "Preset", calvex::TA::NestedPublic, leftHolder);
    const calvex::ClassInfo* rightHolder = a.Class<RightHolder>("Right", "Holder");
    a.Class<RightPreset>("", "Preset", calvex::TA::NestedPublic, rightHolder);
    a.Class<PlusNamedPreset>("Left", "Holder+Preset");
    // The flag repeats in the metadata what the pure virtual Run says in C++: no instance of this
    // class can be made.
    a.Class<Abstract>("", "Abstract", calvex::TA::Public | calvex::TA::Abstract);
    a.Interface<IDamageable>("", "IDamageable");
    a.Class<Damageable>("", "Damageable");
    a.Class<Calls10>("", "Calls10");
    a.Class<FailingFinalizer>("", "FailingFinalizer");
    a.Class<GUIScript>("", "GUIScript");
    a.Class<GUIThrower>("", "GUIThrower");
    a.Class<GUISkinReader>("", "GUISkinReader");
    // Gauge has to stay ahead of Dial. Classes are completed in registration order from the
    // parent's record as it then is, so a Dial registered first would silently miss what Gauge
    // holds.
    a.Class<Gauge>("", "Gauge");
    a.Class<Dial>("", "Dial");
    a.Class<Knob>("", "Knob");
    a.Class<GaugeSlot>("", "GaugeSlot", calvex::TA::Public | calvex::TA::Serializable);
    a.Class<GaugeReader>("", "GaugeReader");
}
} // namespace

// Packs the assembly's file name with a pointer to RegisterAssembly. No class is registered by
// this call itself; that happens when the callback is run with a builder.
calvex::AssemblyEntry GetScriptCoreTestsAssemblyEntry()
{
    return calvex::AssemblyEntry{"ScriptCoreTests.dll", &RegisterAssembly};
}
} // namespace ScriptCoreTests
