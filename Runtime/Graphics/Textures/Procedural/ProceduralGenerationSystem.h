#pragma once

#include "Runtime/Core/Threads/DispatchSemaphore.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralTexture.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceGenerationSystem.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace ProceduralKit
{
struct Context;
struct Handle;
struct Texture;
struct Image;
} // namespace ProceduralKit
struct ProceduralMaterialData;
class SubstanceLinkedData;

// One command between the main thread and the generation worker: a code
// and up to three payload words.
struct SubstanceCommand
{
    int32_t code = 4;
    uint64_t payload[3] = {0, 0, 0};
};

// A growable command array that gives its memory back after a use above 32 commands.
class SubstanceCommandQueue
{
public:
    void Post(const SubstanceCommand& command) { m_Commands.push_back(command); }
    bool Empty() const { return m_Commands.empty(); }
    size_t Size() const { return m_Commands.size(); }
    const SubstanceCommand& operator[](size_t i) const { return m_Commands[i]; }
    bool Holds(int32_t code, uint64_t word) const;
    void Swap(SubstanceCommandQueue& other) { m_Commands.swap(other.m_Commands); }
    // Emptied after execution; the memory is released above 32 commands.
    void Reset();
    size_t Capacity() const { return m_Commands.capacity(); }

private:
    std::vector<SubstanceCommand> m_Commands;
};

// The usage code per core index 0..31 of the kit's resource settings: 9
// allows the core, 1 excludes it. Usage 1 keeps core 0 only, 2 the lower
// half (at least one), anything else all of them.
void FillProcessorUsageCodes(int32_t usage, int32_t processorCount, uint8_t codes[32]);
// Budget bytes for a step: 64, 128, 256 MiB, 0 (no limit); above 3, 64 MiB
// active and 1 byte inactive.
uint64_t GetSubstanceBudgetForStep(int32_t step, bool active);

// The generation system: main-thread requests become commands for one
// worker thread, which links graphs with our kit, computes outputs (or reads
// them from the output cache) and posts them back; Update uploads at most 40
// materials' outputs per frame and then fences the worker against the
// device. Tests and content modules make one, Start it and install it with
// SetSubstanceSystem; the player never does.
class ProceduralGenerationSystem final : public SubstanceGenerationSystem
{
public:
    static constexpr int32_t kMaxUploadsPerFrame = 40;

    ProceduralGenerationSystem();
    ~ProceduralGenerationSystem() override;

    // Creates the kit context and semaphores, starts the worker and enables computation.
    bool Start();
    // Waits for the worker to finish its batch, then stops it and frees what is queued.
    void Stop();

    bool IsProcessing() const override;
    void Update(bool skipAnimation) override;
    void WaitForAllProcessing() override;
    void QueueGeneration(ProceduralMaterial& material, bool reuse) override;
    void QueueLink(ProceduralMaterial& material) override;
    void RegisterAnimated(ProceduralMaterial& material) override;
    void RemoveMaterialFromLinkedHandle(ProceduralMaterial& material) override;

    void SetProcessorUsage(int32_t usage) { m_ProcessorUsage = usage; }
    // Worker or main: memory for the kit, label "Substance"; null (logged) on failure.
    static void* OnMalloc(size_t size, size_t alignment);
    static void OnFree(void* memory);
    // Worker: logged on the main thread with the material's name.
    void ReportError(const char* message, int32_t materialID, uint32_t code);
    size_t GetFillingQueueSize() const { return m_Filling.Size(); }
    bool IsWorkerBusy() const { return m_WorkerBusy.load() != 0; }
    // The materials using a kit handle (any thread).
    std::set<int32_t> GetHandleMaterials(ProceduralKit::Handle* handle) const;
    void ReleaseKitHandle(ProceduralKit::Handle* handle);
    void DropLinkedData(SubstanceLinkedData* linked);
    ProceduralKit::Context* GetKitContext() const { return m_KitContext; }

    // Worker side of linking and computation, in their own files.
    void LinkPending();
    void PackOne(ProceduralMaterialData& data);
    bool ComputeMaterial(ProceduralMaterialData& data);
    void ActivateMemoryBudget(SubstanceLinkedData* linked);
    void ApplyMemoryBudget(SubstanceLinkedData* linked, bool active, bool step);
    void OnKitOutput(uint32_t outputUID, const ProceduralKit::Texture& texture);
    bool OnKitInputImage(uint32_t inputUID, ProceduralKit::Image& image);

    std::map<int32_t, SubstanceKitOutput>& GetResults() { return m_Results; }
    std::map<uint32_t, ProceduralOutputDesc>& GetRequestedOutputs() { return m_Requested; }

private:
    struct ReadyOutput
    {
        int32_t textureID;
        SubstanceKitOutput output;
    };

    void PostToFilling(const SubstanceCommand& command);
    void PostToMain(const SubstanceCommand& command, bool locked);
    void AcquireMainQueue();
    void ReleaseMainQueue();
    void Execute(const SubstanceCommand& command);
    void WorkerLoop();
    void Compute(ProceduralMaterialData* data);
    ProceduralMaterial* ApplyResult(ProceduralMaterialData* data);
    void ServeTextureInput();
    void UploadReady();

    ProceduralKit::Context* m_KitContext = nullptr;
    std::map<uint32_t, ProceduralOutputDesc> m_Requested;
    DispatchSemaphoreRef m_Wake = nullptr;
    DispatchSemaphoreRef m_HandOff = nullptr;
    std::atomic<int32_t> m_PendingCommands{0};
    std::atomic<int32_t> m_WorkerBusy{0};
    SubstanceCommandQueue m_Filling;
    SubstanceCommandQueue m_Worker;
    SubstanceCommandQueue m_Main;
    std::atomic<int32_t> m_MainLock{0};
    std::atomic<int32_t> m_WorkerWaiting{0};
    std::atomic<int32_t> m_LinkRequests{0};
    std::vector<ProceduralMaterialData*> m_Processing;
    ProceduralMaterialData* m_Computing = nullptr;
    std::map<int32_t, SubstanceKitOutput> m_Results;
    // A material's outputs waiting for upload, and how many computations
    // brought them: the worker may finish a second before the first uploads.
    struct ReadyMaterial
    {
        std::vector<ReadyOutput> outputs;
        int32_t generations = 0;
    };
    std::map<int32_t, ReadyMaterial> m_Ready;
    std::atomic<int32_t> m_OutputsReady{0};
    std::atomic<int32_t> m_FencesPending{0};
    std::atomic<int32_t> m_Enabled{0};
    struct TextureInputRequest
    {
        int32_t materialID = 0;
        int32_t textureID = 0;
        std::vector<uint8_t>* pixels = nullptr;
        int32_t width = 0;
        int32_t height = 0;
        std::atomic<int32_t> flag{0};
    } m_TextureInput;
    std::vector<int32_t> m_Animated;
    std::atomic<SubstanceLinkedData*> m_BudgetOwner{nullptr};
    int32_t m_ProcessorUsage = 0;
    bool m_WaitingForAll = false;
    // Read by the worker when a linked graph's last reference goes there, so guarded.
    mutable std::mutex m_HandleMaterialsMutex;
    std::map<ProceduralKit::Handle*, std::set<int32_t>> m_HandleMaterials;
    std::thread m_Thread;
    std::atomic<bool> m_Quit{false};
    std::thread::id m_MainThread;
};
