#pragma once

#include "Scripts/EngineAPI/Core/GenericEvents.h"
#include "Scripts/EngineAPI/EngineAPI.h"

#include <string>
#include <vector>

// "EventScriptTests.dll": listener targets whose methods record their calls,
// one per parameter kind, with a private handler declared on a base class.
namespace EventScriptTests
{
// Every listener call, "<method>(<argument>)", in call order.
std::vector<std::string>& Calls();

class ReceiverBase : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(ReceiverBase, OrvelEngine::MonoBehaviour);

public:
    void Hidden() { Calls().push_back("Hidden()"); }
};

class Receiver : public ReceiverBase
{
    CALVEX_CLASS(Receiver, ReceiverBase);

public:
    void Ping() { Calls().push_back("Ping()"); }
    void TakeInt(int32_t value) { Calls().push_back("TakeInt(" + std::to_string(value) + ")"); }
    void TakeFloat(float value);
    void TakeString(calvex::Ref<calvex::String> value);
    void TakeBool(bool value) { Calls().push_back(value ? "TakeBool(true)" : "TakeBool(false)"); }
    void TakeObject(calvex::Ref<OrvelEngine::Object> value);
    void TakeTransform(calvex::Ref<OrvelEngine::Transform> value);
    void TakeColor(OrvelEngine::Color value);
    void TakeVector(OrvelEngine::Vector2 value);
    void TakeTwo(calvex::Ref<calvex::String> a, calvex::Ref<calvex::String> b);
    static void Static() { Calls().push_back("Static()"); }
};

// A script holding serialized events, as a UI control would.
class EventHolder : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(EventHolder, OrvelEngine::MonoBehaviour);

public:
    void Ctor();
    calvex::Ref<OrvelEngine::ScriptEvent> onFire;
    calvex::Ref<OrvelEngine::ScriptEventOf<float>> onValue;
};

calvex::AssemblyEntry GetEventScriptTestsAssemblyEntry();
} // namespace EventScriptTests
