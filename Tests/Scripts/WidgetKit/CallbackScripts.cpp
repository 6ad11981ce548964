/*
 * Implements the callback components and the fixture that loads them as a separate script
 * assembly. Reflect publishes their members by name so that delegates can find them, and the
 * methods append to the list behind Calls, which tests empty with TakeCallbackCalls. The
 * list-editing methods work on the static s_List, which exists only between SetUp and TearDown.
 */
#include "Tests/Scripts/WidgetKit/CallbackScripts.h"

#include "Runtime/Mono/MonoScript.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"

namespace CallbackScripts
{
namespace
{
// The same name is used to find, load and open the assembly and to bind each script to it, so
// these places have to agree.
constexpr const char* kAssembly = "WidgetCallbackTests.dll";
constexpr const char* kNamespace = "CallbackTests";

void Record(OrvelEngine::MonoBehaviour* self, const std::string& what)
{
    Calls().push_back(self->get_name()->ToUtf8() + "." + what);
}

void RegisterCallbackTests(calvex::AssemblyBuilder& a)
{
    a.Class<CallbackBase>(kNamespace, "CallbackBase");
    a.Class<CallbackTarget>(kNamespace, "CallbackTarget");
}
} // namespace

std::vector<std::string>& Calls()
{
    // Created on first use and kept for the whole process, so calls left by one test would reach
    // the next unless cleared.
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

calvex::Ref<WidgetKit::EventDelegate::List> CallbackTarget::s_List;

void CallbackBase::Reflect(calvex::ClassBuilder<CallbackBase>& r)
{
    // Published as private, although the C++ method is public.
    r.Method("Inherited", &CallbackBase::Inherited, calvex::MA::Private);
    r.Method("Ambiguous", &CallbackBase::Ambiguous);
}
void CallbackBase::Inherited()
{
    Record(this, "Inherited");
}
void CallbackBase::Ambiguous()
{
    Record(this, "Ambiguous");
}

void CallbackTarget::Reflect(calvex::ClassBuilder<CallbackTarget>& r)
{
    using calvex::FA::Public;
    r.Field("level", &CallbackTarget::level, Public);
    r.Field("depth", &CallbackTarget::depth, Public);
    r.Field("text", &CallbackTarget::text, Public);
    // The field is published as factorValue because the name factor belongs to the property below.
    r.Field("factorValue", &CallbackTarget::factor, calvex::FA::Private);
    r.Field("produced", &CallbackTarget::produced, Public);
    r.Method(".ctor", &CallbackTarget::Ctor);
    r.Property("factor", &CallbackTarget::get_factor, &CallbackTarget::set_factor);
    r.Method("A", &CallbackTarget::A);
    r.Method("B", &CallbackTarget::B);
    r.Method("C", &CallbackTarget::C);
    r.Method("RemoveSelf", &CallbackTarget::RemoveSelf);
    r.Method("ClearList", &CallbackTarget::ClearList);
    r.Method("AppendC", &CallbackTarget::AppendC);
    r.Method("Fail", &CallbackTarget::Fail);
    r.Method("Take", &CallbackTarget::Take);
    r.Method("TakeText", &CallbackTarget::TakeText);
    // Marks the first parameter as an output.
    r.Method("Produce", &CallbackTarget::Produce).Out(0);
    r.Method("Returns", &CallbackTarget::Returns);
    // Two C++ methods share this name, so the cast picks the overload. Both are published under
    // one name.
    r.Method("Ambiguous", static_cast<void (CallbackTarget::*)(int32_t)>(&CallbackTarget::Ambiguous));
    r.Method("Ambiguous", static_cast<void (CallbackTarget::*)(float)>(&CallbackTarget::Ambiguous));
}

void CallbackTarget::Ctor()
{
    OrvelEngine::MonoBehaviour::Ctor();
}
void CallbackTarget::A()
{
    Record(this, "A");
}
void CallbackTarget::B()
{
    Record(this, "B");
}
void CallbackTarget::C()
{
    Record(this, "C");
}
void CallbackTarget::RemoveSelf()
{
    Record(this, "RemoveSelf");
    // Passes a new delegate for this object and method, not the instance held in the list. When
    // the list is being executed, this edits it in the middle of the run.
    WidgetKit::EventDelegate::Remove(
        s_List, WidgetKit::EventDelegate::New(calvex::Ref<OrvelEngine::MonoBehaviour>(this),
                                              calvex::String::FromUtf8("RemoveSelf")));
}
void CallbackTarget::ClearList()
{
    Record(this, "ClearList");
    s_List->Clear();
}
void CallbackTarget::AppendC()
{
    Record(this, "AppendC");
    WidgetKit::EventDelegate::Add(s_List,
                                  WidgetKit::EventDelegate::New(calvex::Ref<OrvelEngine::MonoBehaviour>(this),
                                                                calvex::String::FromUtf8("C")));
}
void CallbackTarget::Fail()
{
    // Recorded before the exception is raised, so a test can see that the callback was reached.
    Record(this, "Fail");
    calvex::RaiseFormatted(calvex::SystemExceptionClass("InvalidOperationException"), "%s",
                           "the callback failed");
}
void CallbackTarget::Take(float value)
{
    // Keeps the first four characters of the six-decimal text: 0.5 becomes "0.500000" and is
    // recorded as "Take 0.50".
    Record(this, "Take " + std::to_string(value).substr(0, 4));
}
void CallbackTarget::TakeText(calvex::Ref<calvex::String> value)
{
    Record(this, "TakeText " + (value.IsNull() ? std::string("null") : value->ToUtf8()));
}
void CallbackTarget::Produce(int32_t& value)
{
    // Records the value as it came in and then changes it: 5 is recorded as "Produce 5" and leaves
    // as 15.
    Record(this, "Produce " + std::to_string(value));
    value += 10;
}
int32_t CallbackTarget::Returns()
{
    // Records nothing, unlike the other callbacks, so only the return value shows that it ran.
    return 1;
}
void CallbackTarget::Ambiguous(int32_t)
{
    Record(this, "Ambiguous int");
}
void CallbackTarget::Ambiguous(float)
{
    Record(this, "Ambiguous float");
}

void CallbackFixture::SetUpTestSuite()
{
    KitSceneFixture::SetUpTestSuite();
    // Suite setup can run more than once in a process, and the assembly is loaded only if no image
    // of that name exists yet.
    if (calvex::FindImage(kAssembly) == nullptr)
        calvex::LoadAssembly(calvex::AssemblyEntry{kAssembly, &RegisterCallbackTests});
}

void CallbackFixture::SetUp()
{
    KitSceneFixture::SetUp();
    OpenAssemblies({"OrvelEngine.dll", "ScriptCoreTests", WidgetKit::kAssemblyFileName, kAssembly});
    EnableScriptComponents();
    Calls().clear();
    // A new list for each test, so delegates added by an earlier one cannot fire.
    CallbackTarget::s_List = WidgetKit::EventDelegate::List::New();
}

void CallbackFixture::TearDown()
{
    // The static reference is dropped before the base tears down, so it does not keep the list and
    // its delegates beyond the test.
    CallbackTarget::s_List = calvex::Ref<WidgetKit::EventDelegate::List>();
    KitSceneFixture::TearDown();
}

// Makes a new script object on each call, even for a class name used before, and binds it by
// class, namespace and assembly name.
MonoScript* CallbackFixture::MakeCallbackScript(const char* className)
{
    auto* script = static_cast<MonoScript*>(
        Object::RegisterWithNewInstanceID(ProduceObject<MonoScript>(kMemBaseObject, kCreationModeNormal)));
    script->Init("", className, kNamespace, kAssembly, false);
    script->AfterLoad(4);
    return script;
}

std::vector<std::string> CallbackFixture::TakeCallbackCalls()
{
    std::vector<std::string> calls;
    // Swapping with an empty vector returns the calls and empties the shared list in one step, so
    // the next call reports only what came later.
    calls.swap(Calls());
    return calls;
}

size_t CallbackFixture::Logged(const std::string& text) const
{
    return LogsContaining(text).size();
}
} // namespace CallbackScripts
