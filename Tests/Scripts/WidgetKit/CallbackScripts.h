#pragma once

#include "Tests/Scripts/WidgetKit/KitSceneFixture.h"

#include "Scripts/EngineAPI/Core/MonoBehaviour.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"

#include <cstdint>
#include <string>
#include <vector>

// Script components of the callback tests, in their own assembly
// "WidgetCallbackTests.dll": each method records "<object>.<method>[ argument]"
// into a shared list the tests read.
namespace CallbackScripts
{
std::vector<std::string>& Calls();

class CallbackBase : public OrvelEngine::MonoBehaviour
{
    CALVEX_CLASS(CallbackBase, OrvelEngine::MonoBehaviour);

    void Inherited();
    void Ambiguous();
};

class CallbackTarget : public CallbackBase
{
    CALVEX_CLASS(CallbackTarget, CallbackBase);

    // What the list-editing methods edit.
    static calvex::Ref<WidgetKit::EventDelegate::List> s_List;

    float level;
    int32_t depth;
    calvex::Ref<calvex::String> text;
    float factor;
    int32_t produced;

    void Ctor();
    void A();
    void B();
    void C();
    void RemoveSelf();
    void ClearList();
    void AppendC();
    void Fail();
    void Take(float value);
    void TakeText(calvex::Ref<calvex::String> value);
    void Produce(int32_t& value);
    int32_t Returns();
    // Two methods of this name here: the look-up falls to the base's one.
    void Ambiguous(int32_t value);
    void Ambiguous(float value);
    float get_factor() { return factor; }
    void set_factor(float value) { factor = value; }
};

// The kit fixture with the callback assembly opened and script components allowed.
class CallbackFixture : public KitSceneFixture
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A component of the callback assembly on a new object of that name.
    template <class T> calvex::Ref<T> Add(const char* object, const char* className)
    {
        return AddTestScriptFrom<T>(Object(object), className);
    }
    template <class T>
    calvex::Ref<T> AddTestScriptFrom(const calvex::Ref<OrvelEngine::GameObject>& object,
                                     const char* className);
    MonoScript* MakeCallbackScript(const char* className);
    std::vector<std::string> TakeCallbackCalls();
    // The recorded log lines of a mode (errors, warnings) that contain the text.
    size_t Logged(const std::string& text) const;
};

template <class T>
calvex::Ref<T> CallbackFixture::AddTestScriptFrom(const calvex::Ref<OrvelEngine::GameObject>& object,
                                                  const char* className)
{
    auto* native = static_cast<Orvel::GameObject*>(GetCachedPtrFromScriptingObject(object.Get()));
    MonoBehaviour* behaviour = AddScript(*native, MakeCallbackScript(className));
    return calvex::Ref<T>(static_cast<T*>(behaviour->GetInstance()));
}
} // namespace CallbackScripts
