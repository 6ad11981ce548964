#pragma once

#include <cstdint>

namespace calvex
{
class MObject;
class String;
class ArrayBase;
struct ClassInfo;
struct TypeInfo;
struct FieldInfo;
struct MethodInfo;
struct Image;
struct Domain;
struct ThreadRecord;
} // namespace calvex

// The handles through which the engine talks to the scripting runtime, as
// opaque pointers: layers below the script binding hold and pass them on
// without knowing the runtime. Only the bridge (`Runtime/Mono/`) looks
// inside them; apart from that it reads what its functions give.
using ScriptingObjectPtr = calvex::MObject*;
using ScriptingClassPtr = const calvex::ClassInfo*;
using ScriptingTypePtr = const calvex::TypeInfo*;
using ScriptingFieldPtr = const calvex::FieldInfo*;
using ScriptingImagePtr = const calvex::Image*;
using ScriptingDomainPtr = calvex::Domain*;
using ScriptingStringPtr = calvex::String*;
using ScriptingArrayPtr = calvex::ArrayBase*;
using ScriptingExceptionPtr = calvex::MObject*;
using ScriptingThreadPtr = calvex::ThreadRecord*;
using ScriptingGCHandle = uint32_t;

// A method and a flag byte; handles made from a method or found by name carry flag 0.
struct ScriptingMethodPtr
{
    const calvex::MethodInfo* method = nullptr;
    uint8_t flags = 0;

    bool IsNull() const { return method == nullptr; }
    explicit operator bool() const { return method != nullptr; }
    bool operator==(const ScriptingMethodPtr& other) const { return method == other.method; }
};
