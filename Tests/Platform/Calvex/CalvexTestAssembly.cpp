/*
 * Supplies the method bodies and reflection tables of a handful of managed test types and
 * registers them as two loadable assemblies. EnsureTestRuntime starts the runtime if needed and
 * hands LoadAssembly the two Register functions, which name each type to an AssemblyBuilder. A
 * type's Reflect, or a lambda for a plain struct, then describes its members by name, member
 * pointer and access flags. The bodies return easily recognised numbers, raise exceptions or leave
 * counts in fields and statics, so a test can tell which code ran.
 */
#include "CalvexTestAssembly.h"

namespace calvextest
{
// The finalizer adds to s_Runs without resetting it, so a test that needs an exact count must
// clear it or compare with an earlier value.
int32_t Finalized::s_Runs = 0;
bool Finalized::s_OnMainThread = false;
bool Finalized::s_Revive = false;
Ref<Finalized> Finalized::s_Revived;
Ref<Node> Holder::s_Static;
int32_t Holder::s_Initialized = 0;

void IGreeter::Reflect(ClassBuilder<IGreeter>& r)
{
    r.Method("Greet", &IGreeter::Greet, MA::Public | MA::Virtual | MA::Abstract);
}

void Thing::Reflect(ClassBuilder<Thing>& r)
{
    r.Field("m_NativeInstanceID", &Thing::m_NativeInstanceID, FA::Private);
    r.Field("m_NativePointer", &Thing::m_NativePointer, FA::Private);
}

void Record::Reflect(ClassBuilder<Record>& r)
{
    r.Flags(TA::Serializable);
    r.Field("count", &Record::count, FA::Public);
    r.Field("label", &Record::label, FA::Public);
}

void Component::Ctor()
{
    // Fields are set before the base constructor runs, the order C# gives field initializers, so
    // code reached from Thing::Ctor would already see calls as 7.
    calls = 7;
    title = NewString(u"untitled");
    Thing::Ctor();
}
void Component::Update()
{
    ++calls;
}
int32_t Component::Speed()
{
    // FastComponent's override returns 5, so the result shows whether a call was dispatched
    // virtually.
    return 1;
}
int32_t Component::Greet(int32_t times)
{
    return times * 10;
}
int32_t Component::Add(int32_t a, int32_t b)
{
    return a + b;
}
int32_t Component::Secret(int32_t a)
{
    // Depends on the instance: straight after Ctor calls is 7, so Secret(1) gives 8, and 9 after
    // one Update.
    return a + calls;
}
int32_t Component::Twice(int32_t a)
{
    return 2 * a;
}
void Component::Overload()
{
}
void Component::Overload(int32_t)
{
}
Point Component::Move(Point by)
{
    // Leaves where unchanged and returns the sum: where (1, 2) moved by (3, 4) gives (4, 6).
    return Point{where.x + by.x, where.y + by.y};
}
void Component::Fail(Ref<String> message)
{
    // The text goes in as an argument to "%s", so a percent sign inside the message is not read as
    // a format.
    RaiseFormatted(SystemExceptionClass("ArgumentException"), "%s", message->ToUtf8().c_str());
}
Enumerator Component::Steps(int32_t count)
{
    // Steps(3) yields boxed 0, 1 and 2 and ends; Steps(0) ends without a value. A negative count
    // skips the loop as well, then raises from inside the coroutine body.
    for (int32_t i = 0; i < count; ++i)
        co_yield Boxed<int32_t>::New(i);
    if (count < 0)
        RaiseFormatted(SystemExceptionClass("InvalidOperationException"), "%s", "negative");
}
Enumerator Component::Outer()
{
    // calls goes up only when the body is resumed after its second yield, so an unchanged count
    // shows that the enumerator was not run to its end.
    co_yield nullptr;
    co_yield Steps(2);
    ++calls;
}

void Component::Reflect(ClassBuilder<Component>& r)
{
    r.Implements<IGreeter>();
    r.Field("flag", &Component::flag, FA::Public);
    r.Field("letter", &Component::letter, FA::Public);
    r.Field("tiny", &Component::tiny, FA::Public);
    r.Field("wide", &Component::wide, FA::Public);
    r.Field("big", &Component::big, FA::Public);
    r.Field("precise", &Component::precise, FA::Public);
    r.Field("mood", &Component::mood, FA::Public);
    r.Field("where", &Component::where, FA::Public);
    r.Field("title", &Component::title, FA::Public);
    r.Field("record", &Component::record, FA::Public);
    r.Field("numbers", &Component::numbers, FA::Public);
    r.Field("records", &Component::records, FA::Public);
    r.Field("other", &Component::other, FA::Public);
    // These two are public members in C++ but described as private, so reflection has to go by the
    // flag given here.
    r.Field("hidden", &Component::hidden, FA::Private);
    r.Field("calls", &Component::calls, FA::Private);
    r.Method(".ctor", &Component::Ctor);
    r.Method("Update", &Component::Update);
    r.Method("Speed", &Component::Speed, MA::Public | MA::Virtual);
    // Virtual together with Final is how C# marks a method that implements an interface without
    // being declared virtual itself.
    r.Method("Greet", &Component::Greet, MA::Public | MA::Virtual | MA::Final);
    r.Method("Add", &Component::Add);
    r.Method("Twice", &Component::Twice);
    r.Method("Secret", &Component::Secret, MA::Private);
    // The plain name stands for two functions, so each cast selects one by its parameter list;
    // without it the call would not compile.
    r.Method("Overload", static_cast<void (Component::*)()>(&Component::Overload));
    r.Method("Overload", static_cast<void (Component::*)(int32_t)>(&Component::Overload));
    r.Method("Move", &Component::Move);
    r.Method("Fail", &Component::Fail);
    r.Method("Steps", &Component::Steps);
    r.Method("Outer", &Component::Outer);
}

int32_t FastComponent::Speed()
{
    return 5;
}
void FastComponent::Reflect(ClassBuilder<FastComponent>& r)
{
    r.Method("Speed", &FastComponent::Speed, MA::Public | MA::Virtual);
    // FastComponent has no Add of its own in C++, so the base class's function is registered again
    // under the derived class.
    r.Method("Add", &Component::Add);
}

int32_t FixedCalls::Add(int32_t a, int32_t b) const
{
    return a + b;
}
int32_t FixedCalls::Twice(int32_t a)
{
    return 2 * a;
}
void FixedCalls::Fail(Ref<String> message)
{
    RaiseFormatted(SystemExceptionClass("ArgumentException"), "%s", message->ToUtf8().c_str());
}
void FixedCalls::Reflect(ClassBuilder<FixedCalls>& r)
{
    r.Method<&FixedCalls::Add>("Add");
    r.Method<&FixedCalls::Twice>("Twice");
    r.Method<&FixedCalls::Fail>("Fail");
}

void Node::Reflect(ClassBuilder<Node>& r)
{
    r.Field("next", &Node::next, FA::Public);
    r.Field("value", &Node::value, FA::Public);
}

void Finalized::Release()
{
    ++s_Runs;
    s_OnMainThread = IsMainThread();
    // While s_Revive is set, each run stores its object here, replacing the reference held from an
    // earlier run.
    if (s_Revive)
        s_Revived = this;
}
void Finalized::Reflect(ClassBuilder<Finalized>& r)
{
    r.Field("partner", &Finalized::partner, FA::Private);
    r.Finalizer(&Finalized::Release);
}

void Holder::StaticInit()
{
    ++s_Initialized;
}
void Holder::Reflect(ClassBuilder<Holder>& r)
{
    r.StaticField("s_Static", &Holder::s_Static, FA::Public);
    r.StaticCtor(&Holder::StaticInit);
}

void Broken::StaticInit()
{
    // Raises every time, so this class's static constructor can't complete.
    RaiseFormatted(nullptr, "%s", "broken");
}
void Broken::Reflect(ClassBuilder<Broken>& r)
{
    r.StaticCtor(&Broken::StaticInit);
}

void NotCoreList::Reflect(ClassBuilder<NotCoreList>& r)
{
    r.Field("a", &NotCoreList::a, FA::Private);
    r.Field("b", &NotCoreList::b, FA::Private);
}

void OtherComponent::Reflect(ClassBuilder<OtherComponent>&)
{
}

void RegisterCalvexTestsTwo(AssemblyBuilder& a)
{
    a.Class<OtherComponent>("CalvexTests", "Component");
}

void ByReference::Split(int32_t whole, int32_t& tens, Ref<String>& text)
{
    // Adds to the incoming value instead of overwriting it: with tens at 0, a whole of 42 gives 4,
    // but with tens at 5 it gives 9.
    tens += whole / 10;
    // Comparing with zero also suits negative numbers: -3 % 2 is -1, which gives "odd".
    text = NewString(std::string_view(whole % 2 == 0 ? "even" : "odd"));
}
int32_t ByReference::Scale(Point& by)
{
    // The float product is cut towards zero on return: (1.5, 3) gives 4.5, returned as 4.
    return by.x * by.y;
}
void ByReference::Swap(Ref<String>& text)
{
    text = NewString(std::string_view("swapped"));
}
void ByReference::Count(int32_t step)
{
    total += step;
}
void ByReference::Fail()
{
    RaiseFormatted(SystemExceptionClass("InvalidOperationException"), "%s", "failed inside");
}
void ByReference::Reflect(ClassBuilder<ByReference>& r)
{
    r.Field("total", &ByReference::total, FA::Public);
    // Positions count from zero, so 1 and 2 are tens and text, while whole at 0 stays a value
    // parameter.
    r.Method("Split", &ByReference::Split).Out(1).Out(2);
    r.Method("Scale", &ByReference::Scale).In(0);
    r.Method("Swap", &ByReference::Swap);
    r.Method("Count", &ByReference::Count);
    r.Method("Fail", &ByReference::Fail);
}

void RegisterCalvexTests(AssemblyBuilder& a)
{
    a.Class<NotCoreList>("System.Collections.Generic", "List`1");
    a.Enum<Mood>("CalvexTests", "Mood");
    a.Struct<Point>("CalvexTests", "Point",
                    [](ClassBuilder<Point>& r)
                    {
                        r.Field("x", &Point::x, FA::Public);
                        r.Field("y", &Point::y, FA::Public);
                    });
    a.Interface<IGreeter>("CalvexTests", "IGreeter");
    a.Class<Thing>("CalvexTests", "Thing");
    // Component has to be registered before Record, because the ClassInfo returned here is passed
    // on as the class Record is nested in.
    ClassInfo* component = a.Class<Component>("CalvexTests", "Component");
    a.Class<Record>("CalvexTests", "Record", TA::Public, component);
    a.Class<FastComponent>("CalvexTests", "FastComponent");
    a.Class<Node>("CalvexTests", "Node");
    a.Struct<Link>("CalvexTests", "Link",
                   [](ClassBuilder<Link>& r)
                   {
                       r.Field("tag", &Link::tag, FA::Public);
                       r.Field("node", &Link::node, FA::Public);
                   });
    a.Class<Finalized>("CalvexTests", "Finalized");
    a.Class<Holder>("CalvexTests", "Holder");
    a.Class<Broken>("CalvexTests", "Broken");
    a.Class<FixedCalls>("CalvexTests", "FixedCalls");
    a.Class<ByReference>("CalvexTests", "ByReference");
}

void EnsureTestRuntime()
{
    // The runtime must be up before the assemblies are loaded; only the start depends on this
    // check.
    if (!RuntimeIsRunning())
        StartRuntime(RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", nullptr, nullptr});
    LoadAssembly(AssemblyEntry{"CalvexTests.dll", &RegisterCalvexTests});
    LoadAssembly(AssemblyEntry{"CalvexTestsTwo.dll", &RegisterCalvexTestsTwo});
}
} // namespace calvextest
