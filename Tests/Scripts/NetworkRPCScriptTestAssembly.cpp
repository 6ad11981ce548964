/*
 * Keeps a record of remote calls as text, so that what a script received can be compared line by
 * line. The methods of Target, Backup and Spawned turn their arguments into one string and append
 * it to the list Calls() returns, which the three classes share. The array methods of Target,
 * apart from Texts, go through Join, which puts the element count first. The Reflect methods bind
 * names to these functions, and RegisterAssembly, reached through the assembly entry, adds the
 * classes.
 */
#include "Tests/Scripts/NetworkRPCScriptTestAssembly.h"

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/Utilities/Format.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjects.h"
#include "Scripts/EngineAPI/Network/NetworkClasses.h"

namespace NetworkRPCTests
{
std::vector<std::string>& Calls()
{
    // Built on the first call and kept until the process ends, so lines pile up across tests
    // unless a caller empties the list through the reference.
    static std::vector<std::string> calls;
    return calls;
}

namespace
{
// A null string is recorded as "null", which a string holding that word would give as well.
std::string Text(const calvex::Ref<calvex::String>& text)
{
    return text.IsNull() ? "null" : text->ToUtf8();
}

// Writes the length, a colon, then each element after a space: the bytes 1 and 2 give "2: 1 2", an
// empty array gives "0:". The array must not be null, as its length is read at once.
template <typename T, typename F> std::string Join(const calvex::Ref<calvex::Array<T>>& values, F each)
{
    std::string out = std::to_string(values->Length()) + ":";
    for (uint32_t i = 0; i < values->Length(); ++i)
        out += " " + each(values->Elements()[i]);
    return out;
}
} // namespace

void Target::Hit(int32_t damage, float scale, calvex::Ref<calvex::String> text,
                 OrvelEngine::NetworkMessageInfo info)
{
    Calls().push_back(Format("Target.Hit %d %g %s from %d at %g", damage, scale, Text(text).c_str(),
                             info.m_Sender.index, info.m_TimeStamp));
}

void Target::Miss(int32_t value)
{
    Calls().push_back(Format("Target.Miss %d", value));
}

void Target::Precise(double value)
{
    // %g keeps six significant digits, so 3.14159265 is recorded as 3.14159.
    Calls().push_back(Format("Target.Precise %g", value));
}

void Target::Info(OrvelEngine::NetworkMessageInfo info)
{
    Calls().push_back(
        Format("Target.Info %d at %g view %u", info.m_Sender.index, info.m_TimeStamp, info.m_ViewID.b));
}

// Slashes part the arguments. Position (1, 2, 3), rotation (0, 0, 0, 1), an id of 4, 5, 6, player
// 2 and true record "Target.Pose 1 2 3 / 0 0 0 1 / 4 5 6 / 2 / 1".
void Target::Pose(OrvelEngine::Vector3 position, OrvelEngine::Quaternion rotation,
                  OrvelEngine::NetworkViewID id, OrvelEngine::NetworkPlayer player, bool flag)
{
    Calls().push_back(Format("Target.Pose %g %g %g / %g %g %g %g / %u %u %d / %d / %d", position.x,
                             position.y, position.z, rotation.x, rotation.y, rotation.z, rotation.w, id.a,
                             id.b, id.c, player.index, flag ? 1 : 0));
}

void Target::Bytes(calvex::Ref<calvex::Array<uint8_t>> values)
{
    // std::to_string takes the byte as an int, so 65 is recorded as "65" and not as the letter A.
    Calls().push_back("Target.Bytes " + Join(values, [](uint8_t v) { return std::to_string(v); }));
}

void Target::Bools(calvex::Ref<calvex::Array<bool>> values)
{
    Calls().push_back("Target.Bools " + Join(values, [](bool v) { return std::to_string(v ? 1 : 0); }));
}

void Target::Ints(calvex::Ref<calvex::Array<int32_t>> values)
{
    Calls().push_back("Target.Ints " + Join(values, [](int32_t v) { return std::to_string(v); }));
}

void Target::Floats(calvex::Ref<calvex::Array<float>> values)
{
    Calls().push_back("Target.Floats " + Join(values, [](float v) { return Format("%g", v); }));
}

void Target::Players(calvex::Ref<calvex::Array<OrvelEngine::NetworkPlayer>> values)
{
    Calls().push_back("Target.Players " +
                      Join(values, [](OrvelEngine::NetworkPlayer v) { return std::to_string(v.index); }));
}

void Target::IDs(calvex::Ref<calvex::Array<OrvelEngine::NetworkViewID>> values)
{
    Calls().push_back("Target.IDs " + Join(values, [](OrvelEngine::NetworkViewID v)
                                           { return Format("%u/%u/%d", v.a, v.b, v.c); }));
}

void Target::Vectors(calvex::Ref<calvex::Array<OrvelEngine::Vector3>> values)
{
    Calls().push_back("Target.Vectors " +
                      Join(values, [](OrvelEngine::Vector3 v) { return Format("%g,%g,%g", v.x, v.y, v.z); }));
}

void Target::Rotations(calvex::Ref<calvex::Array<OrvelEngine::Quaternion>> values)
{
    Calls().push_back("Target.Rotations " + Join(values, [](OrvelEngine::Quaternion v)
                                                 { return Format("%g,%g,%g,%g", v.x, v.y, v.z, v.w); }));
}

void Target::Texts(calvex::Ref<calvex::Array<calvex::String*>> values)
{
    // Only the count is recorded, and the null test comes before the length is read: a null array
    // gives -1, an empty one 0.
    Calls().push_back("Target.Texts " +
                      std::to_string(values.IsNull() ? -1 : static_cast<int>(values->Length())));
}

void Target::Throw()
{
    // Recorded before the exception is raised, so the line shows that the call arrived even though
    // the method does not finish normally.
    Calls().push_back("Target.Throw");
    RaiseOrvelException("thrown in %s", "Throw");
}

calvex::Enumerator Target::Later(int32_t value)
{
    Calls().push_back(Format("Target.Later %d", value));
    // The second line is recorded only when the enumerator is resumed after this yield. The
    // coroutine frame holds its own copy of value, so both lines show the same number.
    co_yield nullptr;
    Calls().push_back(Format("Target.Later+1 %d", value));
}

void Target::Reflect(calvex::ClassBuilder<Target>& r)
{
    using OrvelEngine::RPC;
    r.Method("Hit", &Target::Hit).Attr<RPC>();
    // The one method of Target registered without the RPC attribute, so that a call to Miss can be
    // told from a call to a marked method.
    r.Method("Miss", &Target::Miss);
    r.Method("Precise", &Target::Precise).Attr<RPC>();
    r.Method("Info", &Target::Info).Attr<RPC>();
    r.Method("Pose", &Target::Pose).Attr<RPC>();
    r.Method("Bytes", &Target::Bytes).Attr<RPC>();
    r.Method("Bools", &Target::Bools).Attr<RPC>();
    r.Method("Ints", &Target::Ints).Attr<RPC>();
    r.Method("Floats", &Target::Floats).Attr<RPC>();
    r.Method("Players", &Target::Players).Attr<RPC>();
    r.Method("IDs", &Target::IDs).Attr<RPC>();
    r.Method("Vectors", &Target::Vectors).Attr<RPC>();
    r.Method("Rotations", &Target::Rotations).Attr<RPC>();
    r.Method("Texts", &Target::Texts).Attr<RPC>();
    r.Method("Throw", &Target::Throw).Attr<RPC>();
    r.Method("Later", &Target::Later).Attr<RPC>();
}

// Has the parameters of Target::Hit but records only the damage; the class name at the start of
// the line tells which script took the call.
void Backup::Hit(int32_t damage, float, calvex::Ref<calvex::String>, OrvelEngine::NetworkMessageInfo)
{
    Calls().push_back(Format("Backup.Hit %d", damage));
}

void Backup::Reflect(calvex::ClassBuilder<Backup>& r)
{
    r.Method("Hit", &Backup::Hit).Attr<OrvelEngine::RPC>();
}

void Spawned::OnNetworkInstantiate(OrvelEngine::NetworkMessageInfo info)
{
    ::Object* native = GetCachedPtrFromScriptingObject(this);
    // The name comes from the native object behind this script; "?" stands in when there is none,
    // so the line is still recorded.
    Calls().push_back(Format("Spawned.OnNetworkInstantiate %s from %d",
                             native != nullptr ? native->GetName() : "?", info.m_Sender.index));
}

void Spawned::Reflect(calvex::ClassBuilder<Spawned>& r)
{
    r.Method("OnNetworkInstantiate", &Spawned::OnNetworkInstantiate);
}

namespace
{
void RegisterAssembly(calvex::AssemblyBuilder& a)
{
    a.Class<Target>("", "Target");
    a.Class<Backup>("", "Backup");
    a.Class<Spawned>("", "Spawned");
}
} // namespace

calvex::AssemblyEntry GetNetworkRPCTestsAssemblyEntry()
{
    return calvex::AssemblyEntry{"NetworkRPCTests.dll", &RegisterAssembly};
}
} // namespace NetworkRPCTests
