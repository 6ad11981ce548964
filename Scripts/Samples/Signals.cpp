/*
 * SignalRelay sends its code up the hierarchy once, in Start, and SignalReceiver logs the code
 * along with the name of its own game object.
 */
#include "Scripts/Samples/Signals.h"

#include "Scripts/Samples/SampleLog.h"

void SignalRelay::Ctor()
{
    code = 7;
    OrvelEngine::MonoBehaviour::Ctor();
}

void SignalRelay::Start()
{
    // The integer is boxed because the message argument is passed as an object.
    SendMessageUpwards(calvex::NewString(std::string_view("OnSignal")), calvex::Boxed<int32_t>::New(code));
}

void SignalRelay::Reflect(calvex::ClassBuilder<SignalRelay>& r)
{
    r.Field("code", &SignalRelay::code, calvex::FA::Public);
    r.Method(".ctor", &SignalRelay::Ctor);
    r.Method("Start", &SignalRelay::Start);
}

void SignalReceiver::OnSignal(int32_t code)
{
    SampleLog::Log("signal " + std::to_string(code) + " reached " + get_gameObject()->get_name()->ToUtf8());
}

void SignalReceiver::Reflect(calvex::ClassBuilder<SignalReceiver>& r)
{
    // This name must stay the same as the text SignalRelay::Start sends.
    r.Method("OnSignal", &SignalReceiver::OnSignal);
}
