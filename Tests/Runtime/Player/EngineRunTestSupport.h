#pragma once

#include "Platform/Calvex/Runtime.h"
#include "Platform/Services/UserDefaults.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/Setup/GfxDeviceSetup.h"
#include "Runtime/Platform/iOS/EngineEntryPoints.h"
#include "Runtime/Player/PlayerShutdown.h"
#include "Scripts/Analytics/AnalyticsAssembly.h"
#include "Scripts/EngineAPI/EngineAPI.h"
#include "Scripts/Samples/GameAssembly.h"
#include "Tests/Runtime/Graphics/Device/RecordingDeviceFactory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What a running engine holds that its shutdown must give back: threads of
// the process and live allocations under the engine's object labels.
constexpr int32_t kFootprintLabels[] = {kMemBaseObject,    kMemManager,     kMemGarbageCollector,
                                        kMemGfxDevice,     kMemThread,      kMemJobScheduler,
                                        kMemSerialization, kMemSceneManager};
struct EngineFootprint
{
    size_t threads = 0;
    std::vector<uint32_t> allocations;

    static EngineFootprint Now()
    {
        EngineFootprint footprint;
        DIR* tasks = opendir("/proc/self/task");
        while (dirent* entry = readdir(tasks))
            footprint.threads += entry->d_name[0] != '.' ? 1 : 0;
        closedir(tasks);
        for (int32_t label : kFootprintLabels)
        {
            BaseAllocator* allocator = GetMemoryManager().GetAllocator(label);
            footprint.allocations.push_back(allocator != nullptr ? allocator->GetAllocationCount() : 0);
        }
        return footprint;
    }

    // The threads of the process once those that were joined have left it:
    // a joined thread's task can stay listed for a moment after the join. In a
    // run of many tests a thread an earlier test left may end meanwhile, so
    // callers expect at most the count they started with.
    static size_t ThreadsSettledTo(size_t expected)
    {
        size_t threads = Now().threads;
        for (int attempt = 0; attempt < 200 && threads > expected; ++attempt)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            threads = Now().threads;
        }
        return threads;
    }
};

// A bundle written by the content builder from a manifest, and the engine
// started on it through the shell's entry points. Everything the engine
// prints is kept.
class EngineRunTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetEngineRestartable(true);
        // A sanitizer's helper thread starts with the first thread of the process; not counted as the
        // engine's.
        std::thread([] {}).join();
        char pattern[] = "/tmp/orvel-engine-run-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Folder = pattern;
        m_Bundle = m_Folder + "/Bundle";
        Current() = this;
        SetConsolePrintHook(&Record);
        UserDefaultsOpenStore((m_Folder + "/PlayerPrefs").c_str());
        SetGfxDeviceFactory(&CreateTestRecordingDevice, nullptr);
        // The assemblies orvel-player starts with: without the engine's own,
        // every engine class looked up once the class record is in use logs an error.
        const calvex::AssemblyEntry assemblies[] = {GetEngineAPIAssemblyEntry(),
                                                    OrvelEngine::Analytics::GetAnalyticsAssemblyEntry(),
                                                    GetSampleGameAssemblyEntry()};
        calvex::SetAssemblyTable(assemblies, 3);
    }
    void TearDown() override
    {
        IPhoneCleanup();
        calvex::SetAssemblyTable(nullptr, 0);
        SetGfxDeviceFactory(nullptr, nullptr);
        UserDefaultsCloseStore();
        SetConsolePrintHook(nullptr);
        Current() = nullptr;
        const std::string command = "rm -rf '" + m_Folder + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // The sample's bundle section and one scene of the given objects (TOML tables).
    static std::string Manifest(const std::string& sceneObjects, const std::string& extra = "")
    {
        return "[bundle]\nidentifier = \"com.orvel.test\"\nversion = \"1.0\"\n"
               "[build]\nm_Version = \"5.3.1f1\"\n" +
               extra + "[[scenes]]\npath = \"Assets/Scenes/Main.scene\"\n" + sceneObjects;
    }

    void Build(const std::string& manifest)
    {
        const std::string path = m_Folder + "/manifest.toml";
        std::ofstream(path) << manifest;
        const std::string command = std::string("'") + ORVEL_BUILD_TOOL + "' '" + path + "' '" + m_Bundle +
                                    "' --assembly-dir '" + ORVEL_SCRIPT_LIBRARY_DIR + "' >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << manifest;
    }

    // Command line, engine, graphics and the first scene; false at the first stage that fails.
    bool Start()
    {
        const char* argv[] = {"orvel-test"};
        return IPhoneInitCommandLine(1, argv) && IPhoneInitEngine(m_Bundle.c_str()) && IPhoneInitGraphics() &&
               IPhoneStart();
    }

    static Orvel::GameObject* FindGameObject(const char* name)
    {
        dynamic_array<Object*> objects(kMemTempAlloc);
        Object::FindObjectsOfType(Orvel::GameObject::kClassID, objects, true);
        for (Object* object : objects)
        {
            if (std::string(object->GetName()) == name)
                return static_cast<Orvel::GameObject*>(object);
        }
        return nullptr;
    }

    // The preload thread prints too (file unloads): both sides take the lock while the engine runs.
    bool Printed(const std::string& text) const
    {
        std::lock_guard<std::mutex> lock(m_PrintedLock);
        return m_Printed.find(text) != std::string::npos;
    }

    std::string m_Folder;
    std::string m_Bundle;
    std::string m_Printed;
    mutable std::mutex m_PrintedLock;

private:
    static EngineRunTest*& Current()
    {
        static EngineRunTest* s_Current = nullptr;
        return s_Current;
    }
    static int Record(int32_t, const char* format, va_list arguments)
    {
        char text[1024];
        std::vsnprintf(text, sizeof(text), format, arguments);
        if (EngineRunTest* test = Current())
        {
            std::lock_guard<std::mutex> lock(test->m_PrintedLock);
            test->m_Printed += text;
        }
        return 0;
    }
};
