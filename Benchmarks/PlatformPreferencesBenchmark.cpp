// Player preferences: each change is appended to the store's journal as one
// record (the snapshot is rewritten only when the journal outgrows it), so a
// set costs what it writes and a get only a lookup. The store lives in a
// temporary folder.
#include "Platform/Services/PlayerPrefsIPhone.h"
#include "Platform/Services/UserDefaults.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
class TemporaryStore
{
public:
    explicit TemporaryStore(int keys)
    {
        char pattern[] = "/tmp/orvel-prefs-bench-XXXXXX";
        m_Folder = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
        UserDefaultsOpenStore((m_Folder + "/PlayerPrefs").c_str());
        for (int i = 0; i < keys; ++i)
            m_Keys.push_back("settings@key" + std::to_string(i));
        for (const std::string& key : m_Keys)
            PlayerPrefsIPhone::SetInt(key.c_str(), 0);
        PlayerPrefsIPhone::Sync();
    }
    ~TemporaryStore()
    {
        UserDefaultsCloseStore();
        std::filesystem::remove_all(m_Folder);
    }
    const std::vector<std::string>& Keys() const { return m_Keys; }

private:
    std::string m_Folder;
    std::vector<std::string> m_Keys;
};

// One SetInt and one GetInt of the same key in a store of range(0) keys.
void PreferenceSetGet(benchmark::State& state)
{
    TemporaryStore store(static_cast<int>(state.range(0)));
    const char* key = store.Keys().back().c_str();
    int32_t value = 0;
    for (auto _ : state)
    {
        PlayerPrefsIPhone::SetInt(key, ++value);
        benchmark::DoNotOptimize(PlayerPrefsIPhone::GetInt(key, -1));
    }
}
BENCHMARK(PreferenceSetGet)->Arg(10)->Arg(100)->Arg(1000);

// A get alone, for comparison: no file is touched.
void PreferenceGet(benchmark::State& state)
{
    TemporaryStore store(static_cast<int>(state.range(0)));
    const char* key = store.Keys().back().c_str();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlayerPrefsIPhone::GetInt(key, -1));
}
BENCHMARK(PreferenceGet)->Arg(10)->Arg(100)->Arg(1000);

// A frame that changes 100 keys of a store of range(0) keys; the journal's
// compactions fall into the frames that outgrow the snapshot, so the mean is
// what a frame costs over time.
void FrameChanging100Keys(benchmark::State& state)
{
    TemporaryStore store(static_cast<int>(state.range(0)));
    int32_t frame = 0;
    for (auto _ : state)
    {
        ++frame;
        for (size_t i = 0; i < 100; ++i)
            PlayerPrefsIPhone::SetInt(store.Keys()[i].c_str(), frame);
    }
    state.counters["writes/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 100.0, benchmark::Counter::kIsRate);
}
BENCHMARK(FrameChanging100Keys)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

// A SetInt of a small key in a store that also holds one text of range(0)
// bytes: the set's cost should not grow with the text.
void SetIntBesideALargeValue(benchmark::State& state)
{
    TemporaryStore store(1);
    PlayerPrefsIPhone::SetString("large", std::string(static_cast<size_t>(state.range(0)), 'x').c_str());
    PlayerPrefsIPhone::Sync();
    const char* key = store.Keys().front().c_str();
    int32_t value = 0;
    for (auto _ : state)
        PlayerPrefsIPhone::SetInt(key, ++value);
}
BENCHMARK(SetIntBesideALargeValue)->Arg(10)->Arg(10 << 20)->Unit(benchmark::kMicrosecond);
} // namespace
