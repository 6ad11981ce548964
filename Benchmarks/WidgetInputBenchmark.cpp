// The widget kit's input work against the plain engine calls it stands on,
// each pair in the same run: a callback list of 10 records naming
// parameterless methods run through EventDelegate.Execute against invoking
// the 10 calvex delegates the records bind to directly.
#include "Benchmarks/Support/BenchmarkScripting.h"
#include "Benchmarks/Support/BenchmarkWidgetScene.h"
#include "Scripts/WidgetKit/Core/EventDelegate.h"
#include "Scripts/WidgetKit/Core/KitTexts.h"
#include "Scripts/WidgetKit/Core/UIEventListener.h"
#include "Scripts/WidgetKit/Core/WidgetKitAssembly.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using calvex::Ref;
using WidgetKit::EventDelegate;
using WidgetKit::UIEventListener;

constexpr int kCallbacks = 10;

// Ten listeners (whose click handler, with nothing set, returns at once) and
// a list naming each one's handler, bound once.
struct Callbacks
{
    Ref<EventDelegate::List> list;
    std::vector<EventDelegate::Handler> handlers;
};

Callbacks& GetCallbacks()
{
    static Callbacks callbacks;
    if (!callbacks.list.IsNull())
        return callbacks;
    StartWidgetKitForBenchmarks();
    MonoScript* script = MakeBenchmarkScript("UIEventListener", WidgetKit::kAssemblyFileName);
    callbacks.list = EventDelegate::List::New();
    for (int i = 0; i < kCallbacks; ++i)
    {
        Orvel::GameObject* object = MakeObject(("Receiver " + std::to_string(i)).c_str(), nullptr);
        const Ref<UIEventListener> listener = AddKit<UIEventListener>(*object, script);
        const Ref<EventDelegate> record = EventDelegate::New(Ref<OrvelEngine::MonoBehaviour>(listener.Get()),
                                                             calvex::String::FromUtf8("OnClick"));
        record->Cache();
        callbacks.list->Add(record);
        callbacks.handlers.push_back(EventDelegate::Handler::FromList(record->m_CachedHandler));
    }
    return callbacks;
}

void ExecuteCallbackList(benchmark::State& state)
{
    Callbacks& callbacks = GetCallbacks();
    calvex::InvocationScope invocation;
    for (auto _ : state)
        EventDelegate::Execute(callbacks.list);
    state.SetItemsProcessed(state.iterations() * kCallbacks);
}

void InvokeDelegatesDirectly(benchmark::State& state)
{
    Callbacks& callbacks = GetCallbacks();
    calvex::InvocationScope invocation;
    for (auto _ : state)
        for (const EventDelegate::Handler& handler : callbacks.handlers)
            handler();
    state.SetItemsProcessed(state.iterations() * kCallbacks);
}
} // namespace

BENCHMARK(ExecuteCallbackList);
BENCHMARK(InvokeDelegatesDirectly);
