/*
 * Runs texture generation on a worker thread and brings the results back to the main thread.
 * Requests gather in m_Filling; Update hands them to the idle worker as m_Worker, and the worker
 * posts results to m_Main, which a later Update executes before UploadReady sends pixels to
 * textures. Execute serves both threads, so a command's code decides where it may be posted. The
 * worker depends on regular Update calls, which release it when it waits for the main queue or for
 * an input image. Material records travel as copies owned by the command that carries them.
 */
#include "Runtime/Graphics/Textures/Procedural/ProceduralGenerationSystem.h"

#include "Platform/ProceduralKit/ProceduralKit.h"
#include "Platform/ProcessorCount.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Graphics/Device/CurrentGfxDevice.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/DeviceSupport/TextureFormat.h"
#include "Runtime/Graphics/Image/ImageRef.h"
#include "Runtime/Graphics/Textures/Procedural/ProceduralMaterial.h"
#include "Runtime/Graphics/Textures/Procedural/SubstanceLinkedData.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Input/TimeManager.h"

#include <chrono>
#include <cstring>

namespace
{
// Commands carry only plain words, so each code fixes what its payload means and who frees it. A
// new code whose payload owns memory also needs a branch in the clean-up in Stop.
enum Code : int32_t
{
    kAddToHandle = 0,
    kLowerBudget = 1,
    kError = 2,
    kLink = 3,
    kNothing = 4,
    kEnable = 5,
    kCompute = 6,
    kGenerateLinked = 7,
    kAddToProcessing = 8,
    kApplyAndGenerate = 9,
    kReleaseHandle = 10,
    kApply = 11,
    kOutputReady = 12,
    kWaitFence = 13,
    kNothingComputed = 14,
};

// Goes through uintptr_t so that a pointer of any width fits the 64-bit payload; Pointer reverses
// it, and the caller must name the right type.
uint64_t Word(const void* pointer)
{
    return uint64_t(reinterpret_cast<uintptr_t>(pointer));
}

template <typename T> T* Pointer(uint64_t word)
{
    return reinterpret_cast<T*>(uintptr_t(word));
}

ProceduralGenerationSystem* Installed()
{
    return static_cast<ProceduralGenerationSystem*>(GetSubstanceGenerationSystem());
}

// Commands hold instance IDs rather than material pointers because a material may be destroyed
// while its command is queued; callers must handle null.
ProceduralMaterial* FindMaterial(int32_t instanceID)
{
    return static_cast<ProceduralMaterial*>(
        DereferenceInstanceIDOfClass(instanceID, ProceduralMaterial::kClassID));
}

// Kit output in one payload word: width, height, two description bytes, mip count.
uint64_t PackOutput(const SubstanceKitOutput& output)
{
    // Each field is widened before its shift, since shifting a 32-bit value by 32 or more is
    // undefined. Width 256, height 128 and 9 mips with zero description bytes give
    // 0x0009000000800100, and UnpackOutput must use the same positions.
    return uint64_t(output.width) | uint64_t(output.height) << 16 | uint64_t(output.description[0]) << 32 |
           uint64_t(output.description[1]) << 40 | uint64_t(output.mipCount) << 48;
}

SubstanceKitOutput UnpackOutput(uint64_t pointer, uint64_t word)
{
    SubstanceKitOutput output;
    output.data = Pointer<uint8_t>(pointer);
    output.width = uint16_t(word);
    output.height = uint16_t(word >> 16);
    output.description[0] = uint8_t(word >> 32);
    output.description[1] = uint8_t(word >> 40);
    output.mipCount = uint8_t(word >> 48);
    return output;
}

void DestroyData(ProceduralMaterialData* data)
{
    delete data;
}
} // namespace

SubstanceLinkedData* SubstanceLinkedData::Create()
{
    // Allocation may fail, in which case no object is constructed and the caller gets null.
    void* memory = AllocateMemory(sizeof(SubstanceLinkedData), 32, kMemSubstance,
                                  kAllocateOptionFailureAllowed, __FILE__, __LINE__);
    return memory != nullptr ? new (memory) SubstanceLinkedData() : nullptr;
}

SubstanceLinkedData::~SubstanceLinkedData()
{
    if (ProceduralGenerationSystem* system = Installed())
    {
        // The lookup entry and budget ownership go before the handle does, so neither refers to a
        // destroyed handle.
        system->DropLinkedData(this);
        system->ReleaseKitHandle(kitHandle);
    }
    else
        ProceduralKit::DestroyHandle(kitHandle);
}

// Compares only the first payload word, which is enough for codes identified by one pointer or ID.
bool SubstanceCommandQueue::Holds(int32_t code, uint64_t word) const
{
    for (const SubstanceCommand& command : m_Commands)
        if (command.code == code && command.payload[0] == word)
            return true;
    return false;
}

void SubstanceCommandQueue::Reset()
{
    // Swapping with an empty vector gives back the memory of an unusually large batch; smaller
    // queues keep theirs for reuse.
    if (m_Commands.capacity() > 32)
        std::vector<SubstanceCommand>().swap(m_Commands);
    else
        m_Commands.clear();
}

// Usage 1 allows only core 0, usage 2 the first half of the processors, and other values all 32
// entries. With 8 processors and usage 2, cores 0 to 3 get code 9 and the rest code 1; the half is
// never less than 1, so a single processor still has one allowed core.
void FillProcessorUsageCodes(int32_t usage, int32_t processorCount, uint8_t codes[32])
{
    const int32_t half = processorCount < 2 ? 1 : std::max(1, processorCount / 2);
    for (int32_t core = 0; core < 32; ++core)
    {
        bool allowed = true;
        if (usage == 1)
            allowed = core == 0;
        else if (usage == 2)
            allowed = core < half;
        codes[core] = allowed ? 9 : 1;
    }
}

// Steps 0 to 2 double the value each time; step 3 ignores active, and only steps outside 0 to 3
// depend on it.
uint64_t GetSubstanceBudgetForStep(int32_t step, bool active)
{
    switch (step)
    {
    case 0:
        return 0x4000000;
    case 1:
        return 0x8000000;
    case 2:
        return 0x10000000;
    case 3:
        return 0;
    default:
        return active ? 0x4000000 : 1;
    }
}

ProceduralGenerationSystem::ProceduralGenerationSystem() : m_MainThread(std::this_thread::get_id())
{
}

ProceduralGenerationSystem::~ProceduralGenerationSystem()
{
    Stop();
}

// Raises small alignments to 16. It returns null after logging, so callers have to test the
// result.
void* ProceduralGenerationSystem::OnMalloc(size_t size, size_t alignment)
{
    void* memory = AllocateMemory(size, std::max<size_t>(alignment, 16), kMemSubstance,
                                  kAllocateOptionFailureAllowed, __FILE__, __LINE__);
    if (memory == nullptr)
        ORVEL_LOG_ERROR(
            Format("Could not allocate %d bytes in OnMalloc (SubstanceSystem)", int32_t(size)).c_str());
    return memory;
}

void ProceduralGenerationSystem::OnFree(void* memory)
{
    if (memory != nullptr)
        DeallocateMemory(memory, kMemSubstance);
}

bool ProceduralGenerationSystem::Start()
{
    ProceduralKit::Callbacks callbacks{};
    // The kit takes plain functions, so these lambdas capture nothing and find the system through
    // the user pointer set below.
    callbacks.allocate = [](void*, size_t size, size_t alignment) { return OnMalloc(size, alignment); };
    callbacks.release = [](void*, void* memory) { OnFree(memory); };
    callbacks.output = [](void* user, void*, uint32_t uid, const ProceduralKit::Texture& texture)
    { static_cast<ProceduralGenerationSystem*>(user)->OnKitOutput(uid, texture); };
    callbacks.inputImage = [](void* user, void*, uint32_t uid, ProceduralKit::Image& image)
    { return static_cast<ProceduralGenerationSystem*>(user)->OnKitInputImage(uid, image); };
    callbacks.user = this;
    if (ProceduralKit::CreateContext(callbacks, &m_KitContext) != ProceduralKit::kOk ||
        !DispatchSemaphore::Create(m_Wake) || !DispatchSemaphore::Create(m_HandOff))
    {
        // Stop also serves as clean-up for a partial start; the worker does not exist yet, so its
        // waiting loop is skipped.
        Stop();
        return false;
    }
    // The thread that calls Start counts as the main thread from here on, and m_Quit is cleared so
    // that a system can start again after Stop.
    m_MainThread = std::this_thread::get_id();
    m_Quit = false;
    m_Thread = std::thread([this] { WorkerLoop(); });
    // Compute throws its data away until the worker has executed this command.
    SubstanceCommand enable;
    enable.code = kEnable;
    PostToFilling(enable);
    return true;
}

void ProceduralGenerationSystem::Stop()
{
    if (m_Thread.joinable())
    {
        // The busy worker may itself be waiting for the main queue or for an input image, and only
        // Update answers either. Joining straight away could therefore hang. Animation is skipped
        // so that it does not add new work.
        while (m_WorkerBusy.load() != 0)
        {
            Update(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Set before the signal, because the worker reads it as soon as it wakes.
        m_Quit = true;
        DispatchSemaphore::Signal(m_Wake);
        m_Thread.join();
    }
    // Whatever is still queued is dropped with its data.
    for (SubstanceCommandQueue* queue : {&m_Filling, &m_Worker, &m_Main})
    {
        // The worker has been joined, so the queues can be read without locking. Records, pixels
        // and message strings each sit in a different payload word, which is why the code decides
        // what to free.
        for (size_t i = 0; i < queue->Size(); ++i)
        {
            const SubstanceCommand& command = (*queue)[i];
            if (command.code == kLowerBudget || command.code == kAddToProcessing ||
                command.code == kCompute || command.code == kApplyAndGenerate || command.code == kApply)
                DestroyData(Pointer<ProceduralMaterialData>(command.payload[0]));
            else if (command.code == kOutputReady)
                OnFree(Pointer<void>(command.payload[1]));
            else if (command.code == kError)
                delete Pointer<std::string>(command.payload[2]);
        }
        queue->Reset();
    }
    for (ProceduralMaterialData* data : m_Processing)
        DestroyData(data);
    m_Processing.clear();
    for (auto& [material, ready] : m_Ready)
        for (ReadyOutput& output : ready.outputs)
            OnFree(output.output.data);
    m_Ready.clear();
    m_OutputsReady = 0;
    m_PendingCommands = 0;
    m_FencesPending = 0;
    DispatchSemaphore::Destroy(m_Wake);
    DispatchSemaphore::Destroy(m_HandOff);
    if (m_KitContext != nullptr)
        ProceduralKit::DestroyContext(m_KitContext);
    m_KitContext = nullptr;
}

bool ProceduralGenerationSystem::IsProcessing() const
{
    // Work moves between these counters, so all three are needed: queued commands, outputs
    // awaiting upload and fences not yet passed.
    return m_PendingCommands.load() > 0 || m_OutputsReady.load() > 0 || m_FencesPending.load() > 0;
}

// Takes no lock, so it belongs to the thread that runs Update, which swaps this queue.
void ProceduralGenerationSystem::PostToFilling(const SubstanceCommand& command)
{
    m_PendingCommands.fetch_add(1);
    m_Filling.Post(command);
}

void ProceduralGenerationSystem::AcquireMainQueue()
{
    int32_t expected = 0;
    while (!m_MainLock.compare_exchange_strong(expected, 1))
    {
        // A failed exchange overwrites expected with the current value 1; without the reset the
        // next try would succeed while the lock is still held.
        expected = 0;
        // Tells Update to signal after it has taken the queue. If Update let go just before this
        // was set, the signal comes from its next call.
        m_WorkerWaiting = 1;
        DispatchSemaphore::Wait(m_HandOff);
    }
}

void ProceduralGenerationSystem::ReleaseMainQueue()
{
    m_MainLock.store(0);
}

// Pass true to have the lock taken here, and false when the caller already holds it, as Compute
// does. The lock is not recursive, so true under a held lock would wait forever.
void ProceduralGenerationSystem::PostToMain(const SubstanceCommand& command, bool locked)
{
    if (locked)
        AcquireMainQueue();
    m_PendingCommands.fetch_add(1);
    m_Main.Post(command);
    if (locked)
        ReleaseMainQueue();
}

void ProceduralGenerationSystem::ReportError(const char* message, int32_t materialID, uint32_t code)
{
    SubstanceCommand command;
    command.code = kError;
    // The cast through uint32_t keeps a negative ID from filling the upper half: -5 is stored as
    // 0xFFFFFFFB and comes back as -5 in Execute.
    command.payload[0] = uint64_t(uint32_t(materialID));
    command.payload[1] = code;
    // The text is copied to the heap because it is read later on another thread; the kError
    // command deletes it.
    command.payload[2] = Word(new std::string(message));
    PostToMain(command, true);
}

void ProceduralGenerationSystem::WorkerLoop()
{
    for (;;)
    {
        DispatchSemaphore::Wait(m_Wake);
        if (m_Quit.load())
            return;
        for (size_t i = 0; i < m_Worker.Size(); ++i)
            Execute(m_Worker[i]);
        // The queue is emptied before the busy flag drops, because Update may swap a new batch
        // into m_Worker as soon as it reads 0.
        m_Worker.Reset();
        m_WorkerBusy.store(0);
    }
}

void ProceduralGenerationSystem::Execute(const SubstanceCommand& command)
{
    const uint64_t* p = command.payload;
    switch (command.code)
    {
    case kAddToHandle:
    {
        // The worker and the main thread both use this map, so each access takes the mutex.
        std::lock_guard<std::mutex> lock(m_HandleMaterialsMutex);
        m_HandleMaterials[Pointer<ProceduralKit::Handle>(p[0])].insert(int32_t(p[1]));
        break;
    }
    case kLowerBudget:
    {
        auto* data = Pointer<ProceduralMaterialData>(p[0]);
        // The budget is applied before the record is destroyed, since the linked data is reached
        // through it.
        ApplyMemoryBudget(data->linkedData, false, false);
        DestroyData(data);
        break;
    }
    case kError:
    {
        auto* message = Pointer<std::string>(p[2]);
        // The material may be gone by now; the message is then logged as "INVALID" with instance
        // ID 0.
        ProceduralMaterial* material = FindMaterial(int32_t(p[0]));
        const std::string text =
            Format("%s Material(%s) Error Code (%u)", message->c_str(),
                   material != nullptr ? material->GetName() : "INVALID", uint32_t(p[1]));
        LogString(text.c_str(), 0, "", __LINE__, kLogModeError,
                  material != nullptr ? material->GetInstanceID() : 0, 0, nullptr);
        delete message;
        break;
    }
    case kLink:
        LinkPending();
        break;
    case kEnable:
        m_Enabled = 1;
        break;
    case kCompute:
        Compute(Pointer<ProceduralMaterialData>(p[0]));
        break;
    case kGenerateLinked:
        if (ProceduralMaterial* material = FindMaterial(int32_t(p[0])))
            QueueGeneration(*material, true);
        break;
    case kAddToProcessing:
        m_Processing.push_back(Pointer<ProceduralMaterialData>(p[0]));
        break;
    case kApplyAndGenerate:
        if (ProceduralMaterial* material = ApplyResult(Pointer<ProceduralMaterialData>(p[0])))
            QueueGeneration(*material, false);
        break;
    case kReleaseHandle:
        ProceduralKit::DestroyHandle(Pointer<ProceduralKit::Handle>(p[0]));
        break;
    case kApply:
        // Outputs follow: their upload ends one more pending generation.
        if (p[1] != 0)
            m_Ready[Pointer<ProceduralMaterialData>(p[0])->instanceID].generations += 1;
        ApplyResult(Pointer<ProceduralMaterialData>(p[0]));
        break;
    case kOutputReady:
        // The upper half of the first word is the material's ID and the lower half the texture's;
        // the pixels now belong to m_Ready until UploadReady frees them.
        m_Ready[int32_t(p[0] >> 32)].outputs.push_back({int32_t(uint32_t(p[0])), UnpackOutput(p[1], p[2])});
        m_OutputsReady.fetch_add(1);
        break;
    case kWaitFence:
        // Posted to the worker, so the wait for the graphics device does not hold up the main
        // thread.
        if (GfxDevice* device = PeekGfxDevice())
            device->WaitOnCPUFence(uint32_t(p[0]));
        m_FencesPending.fetch_sub(1);
        break;
    case kNothingComputed:
        // No upload will follow to end this generation, so it is counted off here.
        if (ProceduralMaterial* material = FindMaterial(int32_t(p[0])))
            material->AddPendingGenerations(-1);
        break;
    default:
        break;
    }
    // Lowered last: follow-up commands and ready outputs were counted during the switch, so
    // IsProcessing does not see zero between one stage and the next.
    m_PendingCommands.fetch_sub(1);
}

// Takes ownership of the record and destroys it even when the material no longer exists, in which
// case it returns null.
ProceduralMaterial* ProceduralGenerationSystem::ApplyResult(ProceduralMaterialData* data)
{
    ProceduralMaterial* material = FindMaterial(data->instanceID);
    if (material != nullptr)
        material->ApplyData(*data);
    DestroyData(data);
    return material;
}

void ProceduralGenerationSystem::Compute(ProceduralMaterialData* data)
{
    if (m_Enabled.load() < 1)
    {
        DestroyData(data);
        return;
    }
    // OnKitInputImage has no other way to learn which record the kit is working on.
    m_Computing = data;
    m_Results.clear();
    const bool computed = ComputeMaterial(*data) && !m_Results.empty();
    // The lock is held over the whole group, so one Update receives the record together with all
    // its outputs. It also keeps data alive for the reads of instanceID below, because the main
    // thread cannot execute kApply and destroy it until the queue is released.
    AcquireMainQueue();
    SubstanceCommand apply;
    apply.code = kApply;
    apply.payload[0] = Word(data);
    apply.payload[1] = computed ? 1 : 0;
    PostToMain(apply, false);
    if (computed)
        for (const auto& [textureID, output] : m_Results)
        {
            SubstanceCommand ready;
            ready.code = kOutputReady;
            ready.payload[0] = uint64_t(uint32_t(data->instanceID)) << 32 | uint32_t(textureID);
            ready.payload[1] = Word(output.data);
            ready.payload[2] = PackOutput(output);
            PostToMain(ready, false);
        }
    else
    {
        SubstanceCommand nothing;
        nothing.code = kNothingComputed;
        nothing.payload[0] = uint32_t(data->instanceID);
        PostToMain(nothing, false);
    }
    // For a computed material the posted commands now own the pixels, so the map is cleared
    // without freeing them.
    m_Results.clear();
    ReleaseMainQueue();
    m_Computing = nullptr;
}

void ProceduralGenerationSystem::Update(bool skipAnimation)
{
    // However many requests came in, one kLink is posted. QueueLink has already put its records in
    // the same queue, so the worker receives them before the link command.
    if (m_LinkRequests.exchange(0) > 0)
    {
        SubstanceCommand link;
        link.code = kLink;
        PostToFilling(link);
    }
    int32_t expected = 0;
    // Only tries the lock: if the worker holds it, the results wait for the next call and the main
    // thread does not block.
    if (m_MainLock.compare_exchange_strong(expected, 1))
    {
        SubstanceCommandQueue batch;
        // Taking the whole queue in one swap keeps the lock short and lets the commands run
        // without it.
        batch.Swap(m_Main);
        m_MainLock.store(0);
        int32_t waiting = 1;
        if (m_WorkerWaiting.compare_exchange_strong(waiting, 0))
            DispatchSemaphore::Signal(m_HandOff);
        for (size_t i = 0; i < batch.Size(); ++i)
            Execute(batch[i]);
    }
    int32_t idle = 0;
    // New work is handed over only while the worker is idle, because it reads m_Worker without a
    // lock. The flag is raised before the swap and lowered by the worker when its batch is done.
    if (!m_Filling.Empty() && m_WorkerBusy.compare_exchange_strong(idle, 1))
    {
        m_Filling.Swap(m_Worker);
        m_Filling.Reset();
        DispatchSemaphore::Signal(m_Wake);
    }
    ServeTextureInput();
    // Animation can request new generations, so it rests while WaitForAllProcessing waits for the
    // work to run out.
    if (!m_WaitingForAll && !skipAnimation && IsPlayModeActive())
    {
        const float time = GetTimeManagerPtr() != nullptr ? float(GetTimeManager().GetCurTime()) : 0.0f;
        // Materials that no longer exist are dropped from the list during the same pass.
        std::erase_if(m_Animated,
                      [time](int32_t id)
                      {
                          ProceduralMaterial* material = FindMaterial(id);
                          if (material != nullptr)
                              material->UpdateAnimation(time);
                          return material == nullptr;
                      });
    }
    UploadReady();
}

// The limit counts materials, not outputs: a material's outputs go up together, and materials
// beyond kMaxUploadsPerFrame stay in m_Ready for a later call.
void ProceduralGenerationSystem::UploadReady()
{
    int32_t uploaded = 0;
    for (auto it = m_Ready.begin(); it != m_Ready.end() && uploaded < kMaxUploadsPerFrame; ++uploaded)
    {
        ProceduralMaterial* material = FindMaterial(it->first);
        for (ReadyOutput& ready : it->second.outputs)
        {
            auto* texture = material != nullptr
                                ? static_cast<ProceduralTexture*>(DereferenceInstanceIDOfClass(
                                      ready.textureID, ProceduralTexture::kClassID))
                                : nullptr;
            if (texture != nullptr)
                texture->UploadGenerated(ready.output);
            // Freed whether or not the texture still exists, as m_Ready was the last owner.
            OnFree(ready.output.data);
            m_OutputsReady.fetch_sub(1);
        }
        if (material != nullptr)
        {
            ProceduralMaterialData& data = material->GetData();
            // The flag makes sure that the in-flight count of the linked data is lowered once for
            // this record, not for each output.
            if ((data.flags & kProceduralHoldsLinkedUse) != 0)
            {
                data.flags &= ~kProceduralHoldsLinkedUse;
                if (data.linkedData != nullptr)
                    data.linkedData->inFlight.fetch_sub(1);
            }
            material->AddPendingGenerations(-it->second.generations);
        }
        it = m_Ready.erase(it);
    }
    // One fence covers the whole run of uploads, so it is inserted only when no output is left
    // waiting.
    if (uploaded >= 1 && m_OutputsReady.load() == 0)
    {
        m_FencesPending.fetch_add(1);
        SubstanceCommand fence;
        fence.code = kWaitFence;
        GfxDevice* device = PeekGfxDevice();
        fence.payload[0] = device != nullptr ? device->InsertCPUFence() : 0;
        PostToFilling(fence);
    }
}

void ProceduralGenerationSystem::ServeTextureInput()
{
    int32_t requested = 1;
    // Claims the request so that it is answered once. From here the worker sleeps in
    // OnKitInputImage, and each way out must signal m_HandOff exactly once or it would not wake.
    if (!m_TextureInput.flag.compare_exchange_strong(requested, 0))
        return;
    TextureInputRequest& request = m_TextureInput;
    auto* texture =
        static_cast<Texture2D*>(DereferenceInstanceIDOfClass(request.textureID, Texture2D::kClassID));
    ProceduralMaterial* material = FindMaterial(request.materialID);
    const char* name = material != nullptr ? material->GetName() : "";
    if (texture != nullptr)
    {
        // A side of at least 1 keeps the pixel buffer from being empty, which the worker would
        // treat as failure.
        request.width = std::max(1, texture->GetDataWidth());
        request.height = std::max(1, texture->GetDataHeight());
        request.pixels->assign(size_t(request.width) * size_t(request.height) * 4, 0);
        const ImageRef destination(request.width, request.height, request.width * 4, kTexFormatRGBA32,
                                   request.pixels->data());
        // Without CPU pixels the extraction would only add its own error to ours.
        if (texture->GetTextureData() != nullptr &&
            texture->ExtractImage(destination, ImageRef::kBlitBilinear, false, 0))
        {
            // Must finish before the signal, since the worker uses the pixels as soon as it wakes.
            destination.FlipVertical();
            DispatchSemaphore::Signal(m_HandOff);
            return;
        }
        const char* message =
            texture->GetTextureData() == nullptr
                ? "ProceduralMaterial(%s): Unexpected error (Texture input is not in RAM), try a reimport"
                : "ProceduralMaterial(%s): Texture input is compressed in undecompressable format, "
                  "you should switch it to RAW, then reimport the material";
        LogString(Format(message, name).c_str(), 0, "", __LINE__, kLogModeError, request.textureID, 0,
                  nullptr);
    }
    else
    {
        // Without a texture a single pixel is enough to carry the red fill below.
        request.width = request.height = 1;
        request.pixels->assign(4, 0);
    }
    const ImageRef destination(request.width, request.height, request.width * 4, kTexFormatRGBA32,
                               request.pixels->data());
    // The kit gets opaque red instead of the missing picture, so the computation can go on.
    destination.ClearImage(ColorRGBA32(255, 0, 0, 255), 3);
    DispatchSemaphore::Signal(m_HandOff);
}

bool ProceduralGenerationSystem::OnKitInputImage(uint32_t inputUID, ProceduralKit::Image& image)
{
    ProceduralMaterialData* data = m_Computing;
    if (data == nullptr)
        return false;
    // Counts image inputs only, because inputImages has no entries for other types. With inputs
    // float, image, float, image, the last one uses entry 1.
    size_t ordinal = 0;
    for (SubstanceInput& input : data->inputs)
    {
        if (input.internalType != kSubstanceImage)
            continue;
        if (input.linkedIdentifier == inputUID && ordinal < data->inputImages.size())
        {
            SubstanceInputImage& record = data->inputImages[ordinal];
            m_TextureInput.materialID = data->instanceID;
            m_TextureInput.textureID = record.textureInstanceID;
            m_TextureInput.pixels = &record.pixels;
            // Stored after the other request fields, because the main thread reads them once it
            // sees the flag.
            m_TextureInput.flag.store(1);
            DispatchSemaphore::Wait(m_HandOff);
            record.width = m_TextureInput.width;
            record.height = m_TextureInput.height;
            image = {record.pixels.data(), uint16_t(record.width), uint16_t(record.height)};
            return !record.pixels.empty();
        }
        ++ordinal;
    }
    return false;
}

// Takes over texture.data in each case: an unrequested output is freed here, and the others are
// kept in m_Results.
void ProceduralGenerationSystem::OnKitOutput(uint32_t outputUID, const ProceduralKit::Texture& texture)
{
    auto requested = m_Requested.find(outputUID);
    if (requested == m_Requested.end())
    {
        OnFree(texture.data);
        return;
    }
    SubstanceKitOutput output;
    output.data = texture.data;
    output.width = texture.width;
    output.height = texture.height;
    output.description[0] = texture.format;
    output.description[1] = texture.reserved;
    output.mipCount = texture.mipCount;
    auto [it, inserted] = m_Results.emplace(requested->second.textureInstanceID, output);
    if (!inserted)
    {
        // A newer result for the same texture replaces the older one, whose pixels would otherwise
        // leak.
        OnFree(it->second.data);
        it->second = output;
    }
}

void ProceduralGenerationSystem::WaitForAllProcessing()
{
    m_WaitingForAll = true;
    const bool onMain = std::this_thread::get_id() == m_MainThread;
    while (IsProcessing())
    {
        // The main thread has to drive Update itself while it waits; any other thread only polls
        // and relies on the main thread to keep updating.
        if (onMain)
            Update(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_WaitingForAll = false;
}

void ProceduralGenerationSystem::QueueGeneration(ProceduralMaterial& material, bool reuse)
{
    if (material.IsBroken())
        return;
    ProceduralMaterialData& own = material.GetData();
    if (own.linkedData == nullptr)
    {
        // The material cannot be computed before it is linked, so linking is queued instead; in
        // play mode the two listed behaviours also record that generation was asked for.
        const int32_t behavior = own.loadingBehavior;
        if (IsPlayModeActive() && (behavior == ProceduralMaterial::kLoadNothing ||
                                   behavior == ProceduralMaterial::kLoadCachedOnRequest))
            own.flags |= kProceduralGenerateRequested;
        QueueLink(material);
        return;
    }
    if (reuse)
    {
        // The materials sharing this handle give up their input pixels; swapping with an empty
        // vector frees the memory, which clear would keep.
        for (int32_t id : GetHandleMaterials(own.linkedData->kitHandle))
            if (ProceduralMaterial* other = FindMaterial(id))
                for (SubstanceInputImage& image : other->GetData().inputImages)
                    std::vector<uint8_t>().swap(image.pixels);
        // One budget command for each linked data is enough, so a second is not queued while the
        // first waits.
        for (size_t i = 0; i < m_Filling.Size(); ++i)
            if (m_Filling[i].code == kLowerBudget &&
                Pointer<ProceduralMaterialData>(m_Filling[i].payload[0])->linkedData == own.linkedData)
                return;
    }
    else
        for (size_t i = 0; i < m_Filling.Size(); ++i)
            if (m_Filling[i].code == kCompute &&
                Pointer<ProceduralMaterialData>(m_Filling[i].payload[0])->instanceID ==
                    material.GetInstanceID())
            {
                // The queued computation stands for both requests and will finish only one
                // generation, so the extra one is taken back.
                material.AddPendingGenerations(-1);
                return;
            }
    SubstanceCommand command;
    command.code = reuse ? kLowerBudget : kCompute;
    // The worker gets its own copy, so the material can change while the computation runs; the
    // command owns that copy.
    command.payload[0] = Word(material.CopyDataForGeneration());
    PostToFilling(command);
}

void ProceduralGenerationSystem::QueueLink(ProceduralMaterial& material)
{
    if (material.IsBroken() || material.GetData().linkedData != nullptr)
        return;
    // A material already waiting in this queue is not added twice.
    for (size_t i = 0; i < m_Filling.Size(); ++i)
        if (m_Filling[i].code == kAddToProcessing &&
            Pointer<ProceduralMaterialData>(m_Filling[i].payload[0])->instanceID == material.GetInstanceID())
            return;
    SubstanceCommand command;
    command.code = kAddToProcessing;
    command.payload[0] = Word(material.CopyDataForGeneration());
    PostToFilling(command);
    m_LinkRequests.fetch_add(1);
}

void ProceduralGenerationSystem::RegisterAnimated(ProceduralMaterial& material)
{
    if ((material.GetFlags() & kProceduralAnimated) == 0)
        return;
    if (std::find(m_Animated.begin(), m_Animated.end(), material.GetInstanceID()) == m_Animated.end())
        m_Animated.push_back(material.GetInstanceID());
}

void ProceduralGenerationSystem::RemoveMaterialFromLinkedHandle(ProceduralMaterial& material)
{
    SubstanceLinkedData* linked = material.GetData().linkedData;
    if (linked == nullptr)
        return;
    // The worker also inserts into this map, hence the lock; the handle's entry stays even if its
    // set becomes empty.
    std::lock_guard<std::mutex> lock(m_HandleMaterialsMutex);
    auto it = m_HandleMaterials.find(linked->kitHandle);
    if (it != m_HandleMaterials.end())
        it->second.erase(material.GetInstanceID());
}

// Returns a copy, so the caller can go through the IDs without holding the mutex.
std::set<int32_t> ProceduralGenerationSystem::GetHandleMaterials(ProceduralKit::Handle* handle) const
{
    std::lock_guard<std::mutex> lock(m_HandleMaterialsMutex);
    auto it = m_HandleMaterials.find(handle);
    return it != m_HandleMaterials.end() ? it->second : std::set<int32_t>();
}

void ProceduralGenerationSystem::ReleaseKitHandle(ProceduralKit::Handle* handle)
{
    if (handle == nullptr)
        return;
    // While the worker is busy it may be using this handle, so the main thread queues the release
    // behind the current batch. Otherwise the handle is destroyed at once.
    if (std::this_thread::get_id() != m_MainThread || m_WorkerBusy.load() == 0)
    {
        ProceduralKit::DestroyHandle(handle);
        return;
    }
    SubstanceCommand command;
    command.code = kReleaseHandle;
    command.payload[0] = Word(handle);
    PostToFilling(command);
}

void ProceduralGenerationSystem::DropLinkedData(SubstanceLinkedData* linked)
{
    {
        std::lock_guard<std::mutex> lock(m_HandleMaterialsMutex);
        m_HandleMaterials.erase(linked->kitHandle);
    }
    SubstanceLinkedData* owner = linked;
    // Clears the owner only if it is this object; another linked data that has since taken the
    // budget keeps it.
    m_BudgetOwner.compare_exchange_strong(owner, nullptr);
}

void ProceduralGenerationSystem::ActivateMemoryBudget(SubstanceLinkedData* linked)
{
    SubstanceLinkedData* previous = m_BudgetOwner.exchange(nullptr);
    // The previous owner is lowered before the new one is raised. It is skipped when both use the
    // same handle, since the setting would be replaced right away.
    if (previous != nullptr && previous != linked && previous->kitHandle != linked->kitHandle)
        ApplyMemoryBudget(previous, false, false);
    ApplyMemoryBudget(linked, true, false);
    m_BudgetOwner.store(linked);
}

void ProceduralGenerationSystem::ApplyMemoryBudget(SubstanceLinkedData* linked, bool active, bool step)
{
    if (linked == nullptr || linked->kitHandle == nullptr)
        return;
    uint8_t codes[32];
    FillProcessorUsageCodes(m_ProcessorUsage, GetProcessorCount(), codes);
    // The step rises before the lookup, so moving from step 0 applies 0x8000000 when active.
    if (step)
        linked->activeBudgetStep += 1;
    const uint64_t budget =
        GetSubstanceBudgetForStep(active ? linked->activeBudgetStep : linked->inactiveBudgetStep, active);
    if (ProceduralKit::SetMemoryBudget(linked->kitHandle, budget) != ProceduralKit::kOk)
        ORVEL_LOG_ERROR("Failed to set substance memory budget");
}
