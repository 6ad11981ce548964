#include "Scripts/Samples/Signals.h"

#include "Scripts/Samples/SampleEngine.h"

void SignalRelay::Ctor()
{
    code = 7;
    OrvelEngine::MonoBehaviour::Ctor();
}

void SignalRelay::Start()
{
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
    SampleEngine::Log(
        "signal " + std::to_string(code) + " reached " + SampleEngine::NameOf(*get_gameObject()), this);
}

void SignalReceiver::Reflect(calvex::ClassBuilder<SignalReceiver>& r)
{
    r.Method("OnSignal", &SignalReceiver::OnSignal);
}
