#include "Runtime/Network/ScriptRPC.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogString.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/EngineScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingClasses.h"
#include "Runtime/Mono/ScriptingExceptionLogging.h"
#include "Runtime/Mono/ScriptingMethods.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkStatePacker.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
std::set<std::string>& Names()
{
    static std::set<std::string> names;
    return names;
}

void LogRPCError(const Object* context, const std::string& text)
{
    LogString(text.c_str(), 0, "", __LINE__, kLogModeError, context != nullptr ? context->GetInstanceID() : 0,
              0, nullptr);
}

// Value slots of one call's arguments: blocks of at least 1,024 bytes, a new
// one when the current cannot hold a request, all freed with the arena.
class ArgumentArena
{
public:
    ArgumentArena() = default;
    ArgumentArena(const ArgumentArena&) = delete;
    ArgumentArena& operator=(const ArgumentArena&) = delete;

    // alignment: at most 16.
    void* Take(size_t size, size_t alignment)
    {
        size_t at = (m_Used + alignment - 1) / alignment * alignment;
        if (at + size > m_Capacity)
        {
            m_Capacity = std::max<size_t>(size, kBlockSize);
            m_Blocks.emplace_back(
                static_cast<std::byte*>(std::aligned_alloc(16, (m_Capacity + 15) / 16 * 16)));
            m_Current = m_Blocks.back().get();
            at = 0;
        }
        m_Used = at + size;
        return m_Current + at;
    }

private:
    static constexpr size_t kBlockSize = 1024;
    struct Free
    {
        void operator()(std::byte* block) const { std::free(block); }
    };
    // The first block is the arena's own, so that a call's usual few arguments take no allocation.
    alignas(16) std::byte m_First[kBlockSize];
    std::byte* m_Current = m_First;
    std::vector<std::unique_ptr<std::byte, Free>> m_Blocks;
    size_t m_Used = 0;
    size_t m_Capacity = kBlockSize;
};

enum class Form
{
    kMismatch,
    kBool,
    kByte,
    kInt,
    kFloat,
    kString,
    kPlayer,
    kViewID,
    kVector3,
    kQuaternion,
    kMessageInfo,
};

Form FormOf(ScriptingClassPtr klass)
{
    const CommonScriptingClasses& common = GetCommonScriptingClasses();
    const EngineScriptingClasses& engine = GetEngineScriptingClasses();
    if (klass == nullptr)
        return Form::kMismatch;
    const std::pair<ScriptingClassPtr, Form> forms[] = {
        {common.boolean, Form::kBool},
        {common.byteClass, Form::kByte},
        {common.int32, Form::kInt},
        {common.single, Form::kFloat},
        {common.string, Form::kString},
        {engine.networkPlayer, Form::kPlayer},
        {engine.networkViewID, Form::kViewID},
        {engine.vector3, Form::kVector3},
        {engine.quaternion, Form::kQuaternion},
        {engine.networkMessageInfo, Form::kMessageInfo},
    };
    for (const auto& [candidate, form] : forms)
        if (candidate != nullptr && candidate == klass)
            return form;
    return Form::kMismatch;
}

// The element size of an array parameter's raw form; 0 for an element type
// that has none (strings and every other class: a mismatch).
uint32_t ArrayElementSize(Form element)
{
    switch (element)
    {
    case Form::kBool:
    case Form::kByte:
        return 1;
    case Form::kInt:
    case Form::kFloat:
    case Form::kPlayer:
        return 4;
    case Form::kViewID:
    case Form::kVector3:
        return 12;
    case Form::kQuaternion:
        return 16;
    default:
        return 0;
    }
}

// One call's decoding: where each argument lives, and the managed objects kept alive until the call returns.
struct CallArguments
{
    // Keeps a string or an array alive until the call returns; the first few without an allocation.
    void Keep(calvex::MObject* object)
    {
        if (keptCount < kInlineObjects)
            kept[keptCount++] = calvex::Ref<calvex::MObject>(object);
        else
            moreKept.emplace_back(object);
    }

    static constexpr size_t kInlineObjects = 8;
    ArgumentArena arena;
    std::vector<void*> pointers;
    calvex::Ref<calvex::MObject> kept[kInlineObjects];
    size_t keptCount = 0;
    std::vector<calvex::Ref<calvex::MObject>> moreKept;
    NetworkMessageInfo info;
};

// Reads an array argument; false on a count that is negative or beyond the unread bits.
bool ReadArray(ScriptingClassPtr arrayClass, NetworkStatePacker& packer, netkit::BitStream& stream,
               CallArguments& call)
{
    const Form element = FormOf(arrayClass->elementClass);
    const uint32_t elementSize = ArrayElementSize(element);
    if (elementSize == 0)
        return false;
    int32_t count = 0;
    packer.SerializeInt(count);
    if (!packer.HasSucceeded() || count < 0 ||
        static_cast<uint64_t>(count) * elementSize > stream.GetNumberOfUnreadBits() / 8)
        return false;
    ScriptingArrayPtr array =
        NewScriptingArray(arrayClass->elementClass, static_cast<int32_t>(elementSize), count);
    if (array == nullptr)
        return false;
    call.Keep(array);
    uint32_t bytes = static_cast<uint32_t>(count) * elementSize;
    auto* elements = static_cast<uint8_t*>(GetScriptingArrayElementPtr(array, 0, 1));
    if (bytes != 0)
        packer.SerializeBytes(elements, bytes);
    // A boolean is 0 or 1 in managed memory: any other byte from the wire reads as true.
    if (element == Form::kBool)
        for (uint32_t i = 0; i < bytes; ++i)
            elements[i] = elements[i] != 0 ? 1 : 0;
    call.pointers.push_back(array);
    return true;
}

// Decodes one argument into call; false when the parameter's type has no form.
bool ReadArgument(ScriptingClassPtr klass, NetworkStatePacker& packer, netkit::BitStream& stream,
                  CallArguments& call)
{
    if (klass != nullptr && klass->rank == 1)
        return ReadArray(klass, packer, stream, call);
    const Form form = FormOf(klass);
    void* slot = nullptr;
    switch (form)
    {
    case Form::kBool:
        slot = call.arena.Take(1, 4);
        packer.SerializeBool(*new (slot) bool(false));
        break;
    case Form::kInt:
    case Form::kPlayer:
        slot = call.arena.Take(4, 4);
        packer.SerializeInt(*new (slot) int32_t(0));
        break;
    case Form::kFloat:
        slot = call.arena.Take(4, 4);
        packer.SerializeFloat(*new (slot) float(0.0f), 0.0f);
        break;
    case Form::kViewID:
        slot = call.arena.Take(sizeof(NetworkViewID), 4);
        packer.SerializeViewID(*new (slot) NetworkViewID());
        break;
    case Form::kVector3:
        slot = call.arena.Take(sizeof(Vector3f), 4);
        packer.SerializeVector3(*new (slot) Vector3f(), 0.0f);
        break;
    case Form::kQuaternion:
        slot = call.arena.Take(sizeof(Quaternionf), 4);
        packer.SerializeQuaternion(*new (slot) Quaternionf(), 0.0f);
        break;
    case Form::kMessageInfo:
        slot = &call.info;
        break;
    case Form::kString:
    {
        // A text that does not decode arrives as null; the call still runs.
        std::string text;
        ScriptingStringPtr managed = nullptr;
        if (netkit::DecodeString(text, stream))
        {
            managed = NewScriptingStringWithLength(text.data(), text.size());
            call.Keep(managed);
        }
        call.pointers.push_back(managed);
        return true;
    }
    default:
        return false;
    }
    call.pointers.push_back(slot);
    return true;
}
} // namespace

void RegisterScriptRPCName(const char* name)
{
    Names().insert(name);
    if (NetworkManager* manager = GetNetworkManagerIfExists())
        manager->RegisterRPC(name, &ReceiveScriptRPC);
}

const std::set<std::string>& GetScriptRPCNames()
{
    return Names();
}

bool InvokeRPCMethod(MonoBehaviour& script, ScriptingMethodPtr method, netkit::BitStream& stream,
                     const netkit::SystemAddress& sender, const NetworkViewID& viewID, uint64_t timestamp,
                     const NetworkView* view)
{
    CallArguments call;
    const NetworkManager* manager = GetNetworkManagerIfExists();
    call.info.timestamp = static_cast<double>(timestamp) / 1000.0;
    call.info.sender = manager != nullptr ? manager->FindPlayerID(sender) : kNoPlayer;
    call.info.viewID = viewID;
    NetworkStatePacker packer(stream, true);
    const int32_t count = GetScriptingMethodParamCount(method);
    call.pointers.reserve(static_cast<size_t>(std::max(count, 0)));
    bool matched = true;
    // Every parameter is examined, so a later one cannot read what an earlier mismatch left unread.
    for (int32_t i = 0; i < count; ++i)
        if (matched && !ReadArgument(GetScriptingClassFromType(GetScriptingMethodParamType(method, i)),
                                     packer, stream, call))
            matched = false;
    if (!matched || !packer.HasSucceeded())
    {
        LogRPCError(view,
                    Format("Failed to invoke arriving RPC method because the parameters didn't match the "
                           "function declaration. '%s' of '%s'.",
                           GetScriptingMethodName(method), script.GetScriptClassName().c_str()));
        return false;
    }
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr result =
        InvokeScriptingMethod(method, script.GetInstance(), call.pointers.data(), &exception, 0);
    if (exception != nullptr)
    {
        LogScriptingException(exception, script.GetInstanceID());
        return false;
    }
    script.TryStartCoroutineFromResult(method, result);
    return true;
}

void InvokeRPCOnGameObject(Orvel::GameObject& gameObject, const char* name, netkit::BitStream& stream,
                           const netkit::SystemAddress& sender, const NetworkViewID& viewID,
                           uint64_t timestamp, const NetworkView* view)
{
    const uint32_t start = stream.GetReadOffset();
    ScriptingClassPtr rpc = GetEngineScriptingClasses().rpc;
    bool found = false;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // By the cached class ID alone: a failed ObjectCast falls back to a dynamic cast, which compares
        // type names for each of the object's other components on every call.
        Orvel::Component* component = gameObject.GetComponentAtIndex(i);
        if (component == nullptr || !component->IsDerivedFrom(MonoBehaviour::kClassID))
            continue;
        auto* script = static_cast<MonoBehaviour*>(component);
        if (script->GetInstance() == nullptr)
        {
            LogRPCError(
                view, Format("RPC call failed because the script couldn't be loaded. The function was '%s'.",
                             name));
            return;
        }
        ScriptingMethodPtr method = script->FindMethod(name);
        if (method.method == nullptr)
            continue;
        if (rpc == nullptr || !ScriptingMethodHasAttribute(method, rpc))
        {
            LogRPCError(view,
                        Format("RPC call failed because the function '%s' in '%s' does not have the RPC "
                               "attribute. You need to add the RPC attribute in front of the function "
                               "declaration",
                               name, script->GetScriptClassName().c_str()));
            return;
        }
        stream.SetReadOffset(start);
        if (InvokeRPCMethod(*script, method, stream, sender, viewID, timestamp, view))
            return;
        found = true;
    }
    if (!found)
        LogRPCError(view,
                    Format("RPC call failed because the function '%s' does not exist in any script attached "
                           "to'%s'",
                           name, gameObject.GetName()));
}

void ReceiveScriptRPC(const netkit::ProcedureCall& call)
{
    NetworkManager* manager = GetNetworkManagerIfExists();
    if (manager == nullptr)
        return;
    netkit::BitStream stream;
    stream.WriteBits(call.bits, call.bitCount, false);
    NetworkViewID viewID;
    uint8_t mode = 0;
    const auto sender = [&] { return call.sender.ToString(); };
    if (!ReadViewID(viewID, stream) || !stream.ReadBits(&mode, 3))
    {
        LogNetworkError(manager, "Malformed RPC '%s' from %s. It was ignored.", call.name.c_str(),
                        sender().c_str());
        return;
    }
    if (manager->GetDebugLevel() >= 2)
        LogNetworkFull(manager, "Received RPC '%s'- mode %d - sender %s", call.name.c_str(), mode & 3,
                       sender().c_str());
    bool relay = false;
    if ((mode & 3) == 3 && stream.GetNumberOfUnreadBits() >= 1 && stream.ReadBit(relay) && relay)
    {
        uint32_t target = 0;
        if (!stream.ReadNetworkOrder(target))
        {
            LogNetworkError(manager, "Malformed RPC '%s' from %s. It was ignored.", call.name.c_str(),
                            sender().c_str());
            return;
        }
        LogNetworkFull(manager, "RPC relay target player %d", static_cast<int32_t>(target));
        netkit::BitStream relayed;
        WriteViewID(viewID, relayed);
        relayed.WriteBits(&mode, 3);
        relayed.WriteBit(false);
        std::vector<uint8_t> rest((stream.GetNumberOfUnreadBits() + 7) / 8);
        const uint32_t restBits = stream.GetNumberOfUnreadBits();
        stream.ReadBits(rest.data(), restBits, false);
        relayed.WriteBits(rest.data(), restBits, false);
        manager->SendRPCToPlayer(call.name, relayed, static_cast<NetworkPlayer>(target));
        return;
    }
    const NetworkView* view = manager->FindNetworkView(viewID);
    if (view == nullptr)
    {
        LogNetworkError(manager,
                        "Could't invoke RPC function '%s' because the networkView '%s' doesn't exist",
                        call.name.c_str(), viewID.ToString().c_str());
        return;
    }
    if (!manager->IsGroupEnabledFrom(call.sender, view->GetGroup()))
    {
        LogNetworkInfo(view, "RPC %s is ignored since the group of the network view is disabled.",
                       call.name.c_str());
        return;
    }
    const uint32_t arguments = stream.GetReadOffset();
    stream.SetReadOffset(0);
    manager->RelayRPC(call.name, mode, viewID, view->GetGroup(), call.timestamp, call.sender, stream);
    stream.SetReadOffset(arguments);
    Orvel::GameObject* gameObject = view->GetGameObject();
    if (gameObject != nullptr)
        InvokeRPCOnGameObject(*gameObject, call.name.c_str(), stream, call.sender, view->GetViewID(),
                              call.timestamp, view);
}
