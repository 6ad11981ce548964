// libFuzzer target for managed field transfer: any object bytes read into
// the script class with a field of every kind, through the stream read, the
// byte-swapped read and the tolerant read (against the class's own tree),
// must end as a clean read or a stream marked corrupted, never an overrun,
// a crash or a runaway allocation. The first byte picks the pass. After the
// read, every curve the instance holds is evaluated (unsorted, NaN and zero
// keys included) and every gradient's keys are walked by its key counts.
// With bit 2 of the first byte set, the bytes are read into a script holding
// two events instead (the tolerant reads against its own tree and against one
// under the listeners' former field names), and both events are invoked:
// stored listeners of any mode, method, type name or receiver either call
// their method or are dropped, and a raise stays a managed exception.
#include "Platform/Calvex/Calvex.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Core/Callbacks/InitializeAndCleanup.h"
#include "Runtime/Core/Logging/ConsolePrint.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Interfaces/IIMGUI.h"
#include "Runtime/Interfaces/ModuleInterfaces.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptFieldTransfer.h"
#include "Runtime/Scripting/Bindings/IncludedInternalCalls.h"
#include "Runtime/Startup/IncludedClasses.h"
#include "Runtime/Transfer/BinaryStreamReader.h"
#include "Runtime/Transfer/MemoryCacheReader.h"
#include "Runtime/Transfer/TolerantBinaryReader.h"
#include "Runtime/Transfer/TypeConversions.h"
#include "Runtime/Transfer/TypeTreeBuilder.h"
#include "Scripts/EngineAPI/GUI/GUIStyle.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Scripts/EventScriptTestAssembly.h"
#include "Tests/Scripts/ScriptFieldsTestAssembly.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
// Style fields are read as styles (the native record's layout) only where a GUI module names the class,
// as the player's does.
class StyleModule final : public IIMGUI
{
public:
    ScriptingClassPtr GetGUIStyleClass() override { return calvex::ClassOf<OrvelEngine::GUIStyle>(); }
};
// SetIIMGUI is handed this object's address, so it has static storage and outlives every input.
StyleModule s_StyleModule;

// LLVMFuzzerInitialize fills these five pointers once and all inputs share them. Each cache
// belongs with the trees built through it: s_Cache with s_Tree, and s_EventCache with both event
// trees.
MonoScriptCache* s_Cache = nullptr;
TypeTree* s_Tree = nullptr;
MonoScriptCache* s_EventCache = nullptr;
TypeTree* s_EventTree = nullptr;
TypeTree* s_FormerEventTree = nullptr;

// Walks the tree depth first and renames, in place, each node below the start whose name equals
// from. The start node's own name is not tested. The match is on the bare name at any depth, so
// one call covers the listeners of both events.
void RenameFields(TypeTree& tree, TypeTreeIterator node, const char* from, const char* to)
{
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        if (std::strcmp(child.Name(), from) == 0)
            tree.SetFieldName(child, to);
        // Descends whether or not the child was just renamed, because a renamed group still holds
        // children that need the same check.
        RenameFields(tree, child, from, to);
    }
}

// Describes the script's fields by running the same TransferScriptFields call that the reads use,
// with a builder in place of a reader, so the tree follows the field order of the reads. The
// caller keeps shape alive for the call and receives a heap tree that the globals hold for the
// life of the process.
TypeTree* BuildTree(calvex::MObject* shape, MonoScriptCache* cache)
{
    auto* tree = new TypeTree();
    TypeTreeBuilder builder(*tree);
    // The tolerant reads open with this same name and type, so a change here must be made in their
    // BeginTransfer calls too.
    builder.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
    TransferScriptFields(builder, shape, shape->GetClass(), cache);
    builder.EndTransfer();
    return tree;
}

// Reads one EventHolder and raises its events. Passes 0 and 1 both take the plain stream read,
// pass 2 reads against the current tree and pass 3 against the renamed one.
void ReadEvents(const dynamic_array<uint8_t>& bytes, uint8_t pass)
{
    MemoryCacheReader source(bytes);
    calvex::Ref<EventScriptTests::EventHolder> instance = calvex::New<EventScriptTests::EventHolder>();
    ScriptingClassPtr klass = instance->GetClass();
    if (pass < 2)
    {
        BinaryStreamReader reader(0, kMemDefault);
        reader.GetCachedReader().Start(&source, 0, bytes.size());
        TransferScriptFields(reader, instance.Get(), klass, s_EventCache);
        reader.GetCachedReader().End();
    }
    else
    {
        TolerantBinaryReader reader;
        // Init takes the stored tree and the byte count, and returns the cached reader that Start
        // then points at the source. The flags stay 0 here, so neither event tree is read
        // byte-swapped.
        reader
            .Init((pass == 2 ? s_EventTree : s_FormerEventTree)->Root(), 0,
                  static_cast<int64_t>(bytes.size()), 0u, kMemDefault)
            .Start(&source, 0, bytes.size());
        // EndTransfer pairs with a BeginTransfer that found the root, so both it and the field
        // read are skipped on kNotStored. The cached reader was started either way and is ended on
        // both paths.
        if (reader.BeginTransfer("Base", "MonoBehaviour", nullptr, true) != TolerantBinaryReader::kNotStored)
        {
            TransferScriptFields(reader, instance.Get(), klass, s_EventCache);
            reader.EndTransfer();
        }
        reader.GetCachedReader().End();
    }
    calvex::InvocationScope invocation;
    // One try covers both raises, so a ManagedThrow that leaves the first Invoke also skips the
    // second. Any other exception type is not caught and ends the run as a finding.
    try
    {
        // The events come from fuzzed bytes, so each reference is tested before use.
        if (!instance->onFire.IsNull())
            instance->onFire->Invoke();
        if (!instance->onValue.IsNull())
            instance->onValue->Invoke(0.5f);
    }
    catch (const calvex::ManagedThrow&)
    {
    }
}

// A null reference and a curve with no native record both count as nothing to evaluate, which lets
// callers pass array elements unchecked.
void Evaluate(const calvex::Ref<OrvelEngine::AnimationCurve>& curve)
{
    AnimationCurveTpl<float>* record = curve.IsNull() ? nullptr : curve->m_Ptr;
    if (record == nullptr)
        return;
    // The times run from far below to far above ordinary key times, with a few small values
    // between, to reach the wrap handling as well as the key search. The results are discarded,
    // since only finishing the call matters.
    for (float time : {-1e30f, -1.0f, 0.0f, 0.25f, 1.0f, 7.5f, 1e30f})
        (void)record->EvaluateWithWrap(time);
}

// Like Evaluate, accepts a null reference or a gradient with no native record and does nothing.
void Walk(const calvex::Ref<OrvelEngine::Gradient>& gradient)
{
    const GradientNEW* record = gradient.IsNull() ? nullptr : gradient->m_Ptr;
    if (record == nullptr)
        return;
    // The counts bound the loops below, so they are checked before any indexing. A count above
    // kMaxKeys traps, which libFuzzer reports as a crash.
    if (record->m_NumColorKeys > GradientNEW::kMaxKeys || record->m_NumAlphaKeys > GradientNEW::kMaxKeys)
        __builtin_trap();
    uint32_t sum = 0;
    // Colour and alpha keys share m_Keys: colour keys use r and alpha keys use a, each with its
    // own time array and its own count. With 2 colour and 3 alpha keys, m_Keys[0] and m_Keys[1]
    // are read twice and m_Keys[2] once.
    for (int i = 0; i < record->m_NumColorKeys; ++i)
        sum += record->m_Keys[i].r + record->m_ColorTimes[i];
    for (int i = 0; i < record->m_NumAlphaKeys; ++i)
        sum += record->m_Keys[i].a + record->m_AlphaTimes[i];
    (void)sum;
}

// Only the arrays themselves are tested for null here; Evaluate and Walk deal with null elements.
void UseCurvesAndGradients(ScriptFieldsTests::AllKinds& instance)
{
    Evaluate(instance.curve);
    Walk(instance.gradient);
    if (!instance.curves.IsNull())
        for (uint32_t i = 0; i < instance.curves->Length(); ++i)
            Evaluate((*instance.curves)[i]);
    if (!instance.gradients.IsNull())
        for (uint32_t i = 0; i < instance.gradients->Length(); ++i)
            Walk((*instance.gradients)[i]);
}

} // namespace

// libFuzzer calls this once before the first input. The steps build on each other: memory and the
// class registry first, then the runtime, the assemblies, the MonoManager, and last the caches and
// trees that need script classes.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    InitializeMemory();
    ExecuteInitializations();
    SetConsolePrintHook(&SilentConsole);
    InitializeObjectRegistry();
    RegisterIncludedClasses();
    Object::SetUpClassRegistry();
    CreateMessageDispatchTable();
    Object::CallClassInitializers();
    BuildMessageDispatchTable();
    InitializeManagerTableClassIDs();
    RegisterDefaultTypeConversions();
    // Installed before the script caches are made, so that style fields are recognised when the
    // classes are examined.
    SetIIMGUI(&s_StyleModule);
    calvex::StartRuntime(calvex::RuntimeOptions{"CALVEX Root Domain", "v2.0.50727", "", ""});
    RegisterIncludedInternalCalls();
    calvex::LoadAssembly(GetEngineAPIAssemblyEntry());
    calvex::LoadAssembly(ScriptFieldsTests::GetScriptFieldsTestsAssemblyEntry());
    calvex::LoadAssembly(EventScriptTests::GetEventScriptTestsAssemblyEntry());
    auto* manager = static_cast<MonoManager*>(
        Object::RegisterWithNewInstanceID(ProduceObject<MonoManager>(kMemBaseObject, kCreationModeNormal)));
    StringVector names(kMemTempAlloc);
    // These names list the same three assemblies that were loaded above; a new test assembly needs
    // both a LoadAssembly call and an entry here.
    names.push_back(String("OrvelEngine.dll"));
    names.push_back(String("ScriptFieldsTests.dll"));
    names.push_back(String("EventScriptTests.dll"));
    manager->SetAssemblyNames(names);
    manager->AfterLoad(0);
    ScriptingClassPtr klass = calvex::ClassOf<ScriptFieldsTests::AllKinds>();
    s_Cache = MonoScriptCache::Create(MakeScriptClassKey(klass), klass, nullptr);
    s_Tree = new TypeTree();
    calvex::Ref<ScriptFieldsTests::AllKinds> shape = calvex::New<ScriptFieldsTests::AllKinds>();
    TypeTreeBuilder builder(*s_Tree);
    // The same steps as BuildTree, written out for AllKinds. The root name and type must match
    // what the tolerant read asks for.
    builder.BeginTransfer("Base", "MonoBehaviour", nullptr, 0);
    TransferScriptFields(builder, shape.Get(), klass, s_Cache);
    builder.EndTransfer();
    ScriptingClassPtr events = calvex::ClassOf<EventScriptTests::EventHolder>();
    s_EventCache = MonoScriptCache::Create(MakeScriptClassKey(events), events, nullptr);
    calvex::Ref<EventScriptTests::EventHolder> holder = calvex::New<EventScriptTests::EventHolder>();
    s_EventTree = BuildTree(holder.Get(), s_EventCache);
    // Built separately instead of sharing s_EventTree, because RenameFields edits its tree in
    // place and would otherwise change the current names as well.
    s_FormerEventTree = BuildTree(holder.Get(), s_EventCache);
    // Each row is the current name, then the former one: a node called "m_IntValue" becomes
    // "intArgument". No former name is also a current name in another row, so the rows can run in
    // any order.
    const char* const renames[][2] = {{"m_PersistentListenerGroup", "m_PersistentListeners"},
                                      {"m_Entries", "m_Listeners"},
                                      {"m_Receiver", "instance"},
                                      {"m_Method", "methodName"},
                                      {"m_ListenerMode", "mode"},
                                      {"m_Values", "arguments"},
                                      {"m_State", "enabled"},
                                      {"m_ObjectValueTypeName", "objectArgumentAssemblyTypeName"},
                                      {"m_IntValue", "intArgument"},
                                      {"m_FloatValue", "floatArgument"},
                                      {"m_StringValue", "stringArgument"}};
    for (const auto& rename : renames)
        RenameFields(*s_FormerEventTree, s_FormerEventTree->Root(), rename[0], rename[1]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The low two bits pick the pass and bit 2 picks the script. A first byte of 3 gives pass 3 on
    // AllKinds, the swapped tolerant read; 7 gives pass 3 on EventHolder, the read against the
    // former names.
    const uint8_t pass = data[0] % 4;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // The selector byte is not part of the object. A one-byte input leaves this array empty, and
    // the chosen read still runs on it.
    bytes.assign(data + 1, data + size);
    if ((data[0] & 4) != 0)
    {
        ReadEvents(bytes, pass);
        calvex::ScriptingFrameSafePoint();
        return 0;
    }
    MemoryCacheReader source(bytes);
    {
        calvex::Ref<ScriptFieldsTests::AllKinds> instance = calvex::New<ScriptFieldsTests::AllKinds>();
        ScriptingClassPtr klass = instance->GetClass();
        if (pass == 0)
        {
            BinaryStreamReader reader(0, kMemDefault);
            reader.GetCachedReader().Start(&source, 0, bytes.size());
            TransferScriptFields(reader, instance.Get(), klass, s_Cache);
            reader.GetCachedReader().End();
        }
        else if (pass == 1)
        {
            SwappedBinaryStreamReader reader(0, kMemDefault);
            reader.GetCachedReader().Start(&source, 0, bytes.size());
            TransferScriptFields(reader, instance.Get(), klass, s_Cache);
            reader.GetCachedReader().End();
        }
        else
        {
            TolerantBinaryReader reader;
            // Passes 2 and 3 share this branch and the same tree; they differ only in the swap
            // flag, which pass 3 sets.
            reader
                .Init(s_Tree->Root(), 0, static_cast<int64_t>(bytes.size()), pass == 3 ? kSwapEndianess : 0u,
                      kMemDefault)
                .Start(&source, 0, bytes.size());
            if (reader.BeginTransfer("Base", "MonoBehaviour", nullptr, true) !=
                TolerantBinaryReader::kNotStored)
            {
                TransferScriptFields(reader, instance.Get(), klass, s_Cache);
                reader.EndTransfer();
            }
            reader.GetCachedReader().End();
        }
        // Runs after every pass, including reads that stopped early, so it must cope with a partly
        // filled instance.
        UseCurvesAndGradients(*instance.Get());
    }
    // The block above has closed, so its Ref to the instance is gone before the safe point. The
    // events branch gets the same order because ReadEvents has already returned.
    calvex::ScriptingFrameSafePoint();
    return 0;
}
