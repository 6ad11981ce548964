/*
 * Registers the Java bridge's operations as instantiations of one template, Zero, so none has a
 * body of its own. RegisterAndroidJNIBindings lists the entries, and RegisterCalls covers the Call
 * families, whose members differ only in result type. The template arguments are the whole
 * definition of an entry, result type first and then the parameters, so they have to agree with
 * the managed declaration when one is added or changed.
 */
#include "Runtime/Scripting/Bindings/BindingRegistration.h"
#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"

#include "Platform/Calvex/Array.h"
#include "Platform/Calvex/MObject.h"
#include "Platform/Calvex/String.h"

#include <cstdint>
#include <type_traits>

// The player runs no Java virtual machine: every operation of the Java
// bridge answers the zero of its result type (a zero handle, null, 0, false
// or 0.0) and touches none of its arguments, so the managed helpers above it
// run unchanged and fail where they test for a zero handle.
namespace
{
using calvex::Array;
using calvex::ArrayBase;
using calvex::MObject;
using calvex::String;
using Handle = void*;

// The parameters exist only to give each instantiation the right signature: Zero<Handle, Handle,
// int32_t> takes a handle and an integer and returns a null pointer.
template <class R, class... A> R Zero(A...)
{
    // Decided at compile time, so a void instantiation never has to form a value. For the rest,
    // R{} value-initialises: null for pointers, false for bool, 0.0 for double.
    if constexpr (std::is_void_v<R>)
        return;
    else
        return R{};
}

// Adjacent string literals join, so JNI "FindClass" becomes "OrvelEngine.AndroidJNI::FindClass".
// This works only with a literal after the macro, not with a variable.
#define JNI "OrvelEngine.AndroidJNI::"

// Instance and static calls of one result type share their parameter list.
template <class R> void RegisterCalls(const char* instanceName, const char* staticName)
{
    // As in JNI, the handles are the object or class and the method ID. ArrayBase* serves for the
    // arguments whatever their element type, since the array is never read.
    RegisterBinding(instanceName, &Zero<R, Handle, Handle, ArrayBase*>);
    if (staticName != nullptr)
        RegisterBinding(staticName, &Zero<R, Handle, Handle, ArrayBase*>);
}
} // namespace

void RegisterAndroidJNIBindings()
{
    RegisterBinding(JNI "FindClass", &Zero<Handle, String*>);
    RegisterBinding(JNI "FromReflectedMethod", &Zero<Handle, Handle>);
    RegisterBinding(JNI "GetObjectClass", &Zero<Handle, Handle>);
    RegisterBinding(JNI "GetMethodID", &Zero<Handle, Handle, String*, String*>);
    RegisterBinding(JNI "GetStaticMethodID", &Zero<Handle, Handle, String*, String*>);
    // In JNI a null result here means that no exception is pending, so a caller that checks after
    // a failed lookup sees none.
    RegisterBinding(JNI "ExceptionOccurred", &Zero<Handle>);
    RegisterBinding(JNI "ExceptionClear", &Zero<void>);
    RegisterBinding(JNI "NewGlobalRef", &Zero<Handle, Handle>);
    RegisterBinding(JNI "DeleteGlobalRef", &Zero<void, Handle>);
    RegisterBinding(JNI "DeleteLocalRef", &Zero<void, Handle>);
    RegisterBinding(JNI "NewStringUTF", &Zero<Handle, String*>);
    // The result is a null string, not an empty one.
    RegisterBinding(JNI "GetStringUTFChars", &Zero<String*, Handle>);

    RegisterCalls<String*>(JNI "CallStringMethod", JNI "CallStaticStringMethod");
    RegisterCalls<Handle>(JNI "CallObjectMethod", JNI "CallStaticObjectMethod");
    RegisterCalls<int32_t>(JNI "CallIntMethod", JNI "CallStaticIntMethod");
    RegisterCalls<bool>(JNI "CallBooleanMethod", JNI "CallStaticBooleanMethod");
    RegisterCalls<int16_t>(JNI "CallShortMethod", JNI "CallStaticShortMethod");
    RegisterCalls<uint8_t>(JNI "CallByteMethod", JNI "CallStaticByteMethod");
    RegisterCalls<char16_t>(JNI "CallCharMethod", JNI "CallStaticCharMethod");
    RegisterCalls<float>(JNI "CallFloatMethod", JNI "CallStaticFloatMethod");
    RegisterCalls<double>(JNI "CallDoubleMethod", JNI "CallStaticDoubleMethod");
    RegisterCalls<int64_t>(JNI "CallLongMethod", JNI "CallStaticLongMethod");
    // The null second name makes RegisterCalls skip the static form, so only the instance call is
    // registered for void.
    RegisterCalls<void>(JNI "CallVoidMethod", nullptr);

    // This group turns managed arrays into Java handles and the From group below does the reverse,
    // so result and parameter types swap places.
    RegisterBinding(JNI "ToBooleanArray", &Zero<Handle, Array<bool>*>);
    RegisterBinding(JNI "ToByteArray", &Zero<Handle, Array<uint8_t>*>);
    RegisterBinding(JNI "ToCharArray", &Zero<Handle, Array<char16_t>*>);
    RegisterBinding(JNI "ToShortArray", &Zero<Handle, Array<int16_t>*>);
    RegisterBinding(JNI "ToIntArray", &Zero<Handle, Array<int32_t>*>);
    RegisterBinding(JNI "ToLongArray", &Zero<Handle, Array<int64_t>*>);
    RegisterBinding(JNI "ToFloatArray", &Zero<Handle, Array<float>*>);
    RegisterBinding(JNI "ToDoubleArray", &Zero<Handle, Array<double>*>);
    // Unlike its neighbours it takes a second handle after the array, and its elements are handles
    // themselves.
    RegisterBinding(JNI "ToObjectArray", &Zero<Handle, Array<Handle>*, Handle>);

    // The From group answers a null array, not one of length zero, so a caller has to test the
    // result before reading its length.
    RegisterBinding(JNI "FromBooleanArray", &Zero<Array<bool>*, Handle>);
    RegisterBinding(JNI "FromByteArray", &Zero<Array<uint8_t>*, Handle>);
    RegisterBinding(JNI "FromCharArray", &Zero<Array<char16_t>*, Handle>);
    RegisterBinding(JNI "FromShortArray", &Zero<Array<int16_t>*, Handle>);
    RegisterBinding(JNI "FromIntArray", &Zero<Array<int32_t>*, Handle>);
    RegisterBinding(JNI "FromLongArray", &Zero<Array<int64_t>*, Handle>);
    RegisterBinding(JNI "FromFloatArray", &Zero<Array<float>*, Handle>);
    RegisterBinding(JNI "FromDoubleArray", &Zero<Array<double>*, Handle>);

    // With a length of 0 for every handle, a loop bounded by it never asks for an element.
    RegisterBinding(JNI "GetArrayLength", &Zero<int32_t, Handle>);
    RegisterBinding(JNI "NewObjectArray", &Zero<Handle, int32_t, Handle, Handle>);
    RegisterBinding(JNI "GetObjectArrayElement", &Zero<Handle, Handle, int32_t>);
    RegisterBinding(JNI "SetObjectArrayElement", &Zero<void, Handle, int32_t, Handle>);

    // Belongs to another managed class, so the name is written out without the macro.
    RegisterBinding("OrvelEngine.AndroidJNIHelper::CreateJavaProxy", &Zero<Handle, MObject*>);
}
#undef JNI
