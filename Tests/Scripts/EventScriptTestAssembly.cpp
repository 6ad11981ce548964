/*
 * Supplies script classes whose methods append their name and arguments as text to one shared call
 * log, which a test can compare with the calls it expects. The Reflect functions register those
 * methods and the event fields by name, and the assembly entry carries the function that registers
 * the classes. The log is a single static list that nothing here empties, so its user has to clear
 * it between tests.
 */
#include "Tests/Scripts/EventScriptTestAssembly.h"

#include <cstdio>

namespace EventScriptTests
{
using calvex::Ref;
using calvex::String;

std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

namespace
{
std::string Number(float value)
{
    char text[32];
    // "%g" keeps six significant digits and drops trailing zeros: 2.0f gives "2", 0.5f gives
    // "0.5".
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

std::string NameOf(OrvelEngine::Object* object)
{
    return object == nullptr ? "null" : calvex::FullNameOf(object->GetClass());
}

void RegisterAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<ReceiverBase>("", "ReceiverBase");
    a.Class<Receiver>("", "Receiver");
    a.Class<EventHolder>("", "EventHolder");
}
} // namespace

void Receiver::TakeFloat(float value)
{
    Calls().push_back("TakeFloat(" + Number(value) + ")");
}

void Receiver::TakeString(Ref<String> value)
{
    // A null gives "TakeString(null)" and an empty string "TakeString()", so the log tells the two
    // apart.
    Calls().push_back("TakeString(" + (value.IsNull() ? std::string("null") : value->ToUtf8()) + ")");
}

void Receiver::TakeObject(Ref<OrvelEngine::Object> value)
{
    Calls().push_back("TakeObject(" + NameOf(value.Get()) + ")");
}

void Receiver::TakeTransform(Ref<OrvelEngine::Transform> value)
{
    Calls().push_back("TakeTransform(" + NameOf(value.Get()) + ")");
}

void Receiver::TakeColor(OrvelEngine::Color value)
{
    // Green and blue are left out, so the log shows nothing of a difference in them.
    Calls().push_back("TakeColor(" + Number(value.r) + "," + Number(value.a) + ")");
}

void Receiver::TakeVector(OrvelEngine::Vector2 value)
{
    Calls().push_back("TakeVector(" + Number(value.x) + "," + Number(value.y) + ")");
}

void Receiver::TakeTwo(Ref<String> a, Ref<String> b)
{
    // Both strings must be non-null here, as they are read without the check TakeString makes.
    Calls().push_back("TakeTwo(" + a->ToUtf8() + "," + b->ToUtf8() + ")");
}

void ReceiverBase::Reflect(calvex::ClassBuilder<ReceiverBase>& r)
{
    // The C++ method is public; it is private only in its registration, which is what a look-up by
    // name sees.
    r.Method("Hidden", &ReceiverBase::Hidden, calvex::MA::Private);
}

void Receiver::Reflect(calvex::ClassBuilder<Receiver>& r)
{
    r.Method("Ping", &Receiver::Ping);
    r.Method("TakeInt", &Receiver::TakeInt);
    r.Method("TakeFloat", &Receiver::TakeFloat);
    r.Method("TakeString", &Receiver::TakeString);
    r.Method("TakeBool", &Receiver::TakeBool);
    r.Method("TakeObject", &Receiver::TakeObject);
    r.Method("TakeTransform", &Receiver::TakeTransform);
    r.Method("TakeColor", &Receiver::TakeColor);
    r.Method("TakeVector", &Receiver::TakeVector);
    r.Method("TakeTwo", &Receiver::TakeTwo);
    r.Method("Static", &Receiver::Static);
}

void EventHolder::Ctor()
{
    // Both events are made during construction, so a constructed holder starts with neither of
    // them null.
    onFire = calvex::New<OrvelEngine::ScriptEvent>();
    onValue = calvex::New<OrvelEngine::ScriptEventOf<float>>();
}

void EventHolder::Reflect(calvex::ClassBuilder<EventHolder>& r)
{
    r.Field("onFire", &EventHolder::onFire, calvex::FA::Public);
    r.Field("onValue", &EventHolder::onValue, calvex::FA::Public);
    r.Method(".ctor", &EventHolder::Ctor);
}

calvex::AssemblyEntry GetEventScriptTestsAssemblyEntry()
{
    return calvex::AssemblyEntry{"EventScriptTests.dll", &RegisterAssembly};
}
} // namespace EventScriptTests
