/*
 * Turns one list of names into the label numbers, and MemoryLabel.cpp expands the same list into
 * the report names, so a number and its name cannot drift apart. A label's value is simply its
 * position in the list. The custom numbers follow directly after the fixed ones, and the memory
 * manager looks them up in a slot table of their own. The list says nothing about which allocator
 * serves a label; MemoryManager::CreateAllocators decides that. The two asserts pin the size of
 * the list and the highest label, but the order of the entries is left to whoever edits them.
 */
#pragma once

#include <cstdint>

// A memory label names what an allocation is for; it selects the allocator
// that serves the request. Labels 0-120 are fixed (their names appear in
// reports), 121-632 are custom slots. Every label fits in 12 bits because
// objects store theirs in a bit field.
#define ORVEL_MEMORY_LABELS(X)                                                                               \
    X(TempLabels)                                                                                            \
    X(TempAlloc)                                                                                             \
    X(TempJobAlloc)                                                                                          \
    X(TempOverflow)                                                                                          \
    X(RegularLabels)                                                                                         \
    X(Default)                                                                                               \
    X(Permanent)                                                                                             \
    X(NewDelete)                                                                                             \
    X(MallocFree)                                                                                            \
    X(Thread)                                                                                                \
    X(PVS)                                                                                                   \
    X(Manager)                                                                                               \
    X(DynamicGeometry)                                                                                       \
    X(VertexData)                                                                                            \
    X(ImmediateGeometry)                                                                                     \
    X(Geometry)                                                                                              \
    X(BatchedGeometry)                                                                                       \
    X(Particles)                                                                                             \
    X(Texture)                                                                                               \
    X(Shader)                                                                                                \
    X(Material)                                                                                              \
    X(TextureCache)                                                                                          \
    X(GfxDevice)                                                                                             \
    X(GfxThread)                                                                                             \
    X(Animation)                                                                                             \
    X(Audio)                                                                                                 \
    X(AudioData)                                                                                             \
    X(AudioProcessing)                                                                                       \
    X(AudioTemp)                                                                                             \
    X(FMOD)                                                                                                  \
    X(FMODStream)                                                                                            \
    X(FMODSample)                                                                                            \
    X(FMODExtraDSP)                                                                                          \
    X(Font)                                                                                                  \
    X(Physics)                                                                                               \
    X(Physics2D)                                                                                             \
    X(Serialization)                                                                                         \
    X(Input)                                                                                                 \
    X(IO)                                                                                                    \
    X(IO2)                                                                                                   \
    X(ThreadStack)                                                                                           \
    X(JobScheduler)                                                                                          \
    X(TextAsset)                                                                                             \
    X(GarbageCollector)                                                                                      \
    X(GLib)                                                                                                  \
    X(GLibImage)                                                                                             \
    X(Mono)                                                                                                  \
    X(MonoCode)                                                                                              \
    X(ScriptingNativeRuntime)                                                                                \
    X(BaseObject)                                                                                            \
    X(Resource)                                                                                              \
    X(Renderer)                                                                                              \
    X(Transform)                                                                                             \
    X(File)                                                                                                  \
    X(Network)                                                                                               \
    X(WebCam)                                                                                                \
    X(Profiler)                                                                                              \
    X(MemoryProfiler)                                                                                        \
    X(MemoryProfilerString)                                                                                  \
    X(Culling)                                                                                               \
    X(Skinning)                                                                                              \
    X(Terrain)                                                                                               \
    X(TerrainPhysics)                                                                                        \
    X(Shadow)                                                                                                \
    X(STL)                                                                                                   \
    X(String)                                                                                                \
    X(StaticString)                                                                                          \
    X(DynamicArray)                                                                                          \
    X(UTF16String)                                                                                           \
    X(Utility)                                                                                               \
    X(Curl)                                                                                                  \
    X(PoolAlloc)                                                                                             \
    X(AI)                                                                                                    \
    X(AssetServerCache)                                                                                      \
    X(TypeTree)                                                                                              \
    X(ScriptManager)                                                                                         \
    X(Substance)                                                                                             \
    X(Sprites)                                                                                               \
    X(GI)                                                                                                    \
    X(OrvelNet)                                                                                              \
    X(ClusterRenderer)                                                                                       \
    X(ClusterInput)                                                                                          \
    X(Director)                                                                                              \
    X(GPUMemory)                                                                                             \
    X(CloudService)                                                                                          \
    X(WebRequest)                                                                                            \
    X(VR)                                                                                                    \
    X(SceneManager)                                                                                          \
    X(MessageLoop)                                                                                           \
    X(EditorGui)                                                                                             \
    X(EditorUtility)                                                                                         \
    X(VersionControl)                                                                                        \
    X(UndoBuffer)                                                                                            \
    X(Undo)                                                                                                  \
    X(AssetDatabase)                                                                                         \
    X(StreamingManager)                                                                                      \
    X(PreviewImage)                                                                                          \
    X(AssetImporter)                                                                                         \
    X(RestService)                                                                                           \
    X(FBXImporter)                                                                                           \
    X(EditorGi)                                                                                              \
    X(Yaml)                                                                                                  \
    X(Reserved102) /* no allocation uses it */                                                               \
    X(CADImporter)                                                                                           \
    X(OrvelConnect)                                                                                          \
    X(WebViewCallback)                                                                                       \
    X(PS3VideoMemory)                                                                                        \
    X(PS3RingBuffers)                                                                                        \
    X(PS3RSXBuffers)                                                                                         \
    X(PS3DelayedRelease)                                                                                     \
    X(PSP2GXMBuffers)                                                                                        \
    X(PSP2GXMVertexData)                                                                                     \
    X(PS4ShaderUcode)                                                                                        \
    X(WinRTTLS)                                                                                              \
    X(XboxOneGpuMemory)                                                                                      \
    X(GIS)                                                                                                   \
    X(WiiUMP4)                                                                                               \
    X(CafeOSDynLoad)                                                                                         \
    X(InvalidAlloc)                                                                                          \
    X(SketchUp)                                                                                              \
    X(EditorMetric)

// Values count up from 0 in list order: kMemTempLabels is 0, kMemTempAlloc 1, kMemTempJobAlloc 2,
// kMemTempOverflow 3 and kMemNewDelete 7. Inserting or moving an entry renumbers the ones behind
// it, so code built with the old numbers would pick the wrong entry in the manager's tables. The
// fixed int32_t base makes any int32_t a valid value of the type, so a custom label such as 200
// can be held in a MemoryLabel although no enumerator has that number.
enum MemoryLabel : int32_t
{
// Pastes the prefix onto each name, so X(Default) becomes kMemDefault. The comma belongs to the
// macro, which is why the list has no separators and another enumerator can follow directly after
// its last entry.
#define ORVEL_MEMORY_LABEL_ENUM(name) kMem##name,
    // No entry has an explicit value, so each is one more than the entry before it. kMemLabelCount
    // must stay behind the expansion: there it takes the value after the last label, which is also
    // the number of labels. With kMemEditorMetric at 120 it becomes 121, the size used for arrays
    // indexed by a fixed label and the bound that GetMemoryLabelName and GetAllocator test
    // against.
    ORVEL_MEMORY_LABELS(ORVEL_MEMORY_LABEL_ENUM)
#undef ORVEL_MEMORY_LABEL_ENUM
        kMemLabelCount,
};

// Stops the build when an entry is added or removed without a deliberate change here. The count
// matters beyond this list because the custom range starts at it: with 122 entries the first
// custom label would move from 121 to 122, and a stored 121 would then mean a fixed label. The
// assert sees only the total, so swapping two entries, or removing one and adding another
// elsewhere, passes unnoticed while still changing what the numbers mean.
static_assert(kMemLabelCount == 121, "the fixed label table has 121 entries");

// Subtracting this from a custom label gives its slot in the manager's table: label 121 is slot 0,
// 130 is slot 9 and 632 is slot 511. A label below it belongs to the fixed table and would give a
// negative slot, so GetAllocator handles the fixed range first.
constexpr int32_t kFirstCustomMemoryLabel = kMemLabelCount;
// Besides sizing the custom table, this value separates two kinds of content in a slot. The
// manager fills unused slots with the numbers 1 to 512 and takes anything larger as the address of
// an allocator. Code that tests a slot therefore has to compare with this constant and not with
// zero, and a larger count is workable only while real allocator addresses lie above it.
constexpr int32_t kCustomMemoryLabelSlots = 512;
// Twelve bits hold 0 to 4095. The sum is one past the highest label, so equality with 4096 is
// still allowed: today it is 121 + 512 = 633, with 632 as the highest label. With 121 fixed labels
// the slots could grow to 3975 before this fails; beyond that a label stored in such a bit field
// would lose its top bit and turn into a different, valid-looking label.
static_assert(kFirstCustomMemoryLabel + kCustomMemoryLabelSlots <= 4096, "labels fit in 12 bits");

// True for TempLabels, TempAlloc, TempJobAlloc and TempOverflow.
constexpr bool IsTemporaryLabel(int32_t label)
{
    // Both ends are included, so 0 to 3 give true, while 4 (kMemRegularLabels), negative numbers
    // and custom labels give false. The test compares only with the first and last of the group,
    // so the four entries must stay next to each other: a label inserted between them would count
    // as temporary, and one moved out would stop doing so. The parameter is a plain int32_t so
    // that custom labels can be tested without a cast.
    return label >= kMemTempLabels && label <= kMemTempOverflow;
}

// The label's name as it appears in reports; "Custom" above the fixed table.
const char* GetMemoryLabelName(int32_t label);
