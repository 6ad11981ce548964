#pragma once

#include "Scripts/EngineAPI/Platform/AndroidJNI.h"

// The Java bridge's operations checked for a pending Java exception: each
// makes the AndroidJNI call of its name and then, also when that call raised,
// turns a pending Java exception into a JavaException. Results come back
// unchanged when none is pending. The two deletes run unchecked and only for
// a non-zero handle.
namespace OrvelEngine
{
class JNISafeCalls : public calvex::MObject
{
    CALVEX_CLASS(JNISafeCalls, calvex::MObject);

public:
    using Handle = AndroidJNI::Handle;
    using Text = AndroidJNI::Text;
    using Arguments = AndroidJNI::Arguments;
    template <class T> using ArrayOf = AndroidJNI::ArrayOf<T>;

    // Raises a JavaException of the pending Java exception, if any, which it
    // clears; every reference it made is deleted, also when it raises.
    static void CheckException();
    static void DeleteLocalRef(Handle object);
    static void DeleteGlobalRef(Handle object);

    static Handle FindClass(Text name);
    static Handle GetMethodID(Handle klass, Text name, Text signature);
    static Handle GetStaticMethodID(Handle klass, Text name, Text signature);
    static Handle FromReflectedMethod(Handle reflectedMethod);
    static Handle GetObjectClass(Handle object);
    static Handle NewStringUTF(Text text);
    static Text GetStringUTFChars(Handle text);

    static Text CallStringMethod(Handle object, Handle method, Arguments arguments);
    static Handle CallObjectMethod(Handle object, Handle method, Arguments arguments);
    static int32_t CallIntMethod(Handle object, Handle method, Arguments arguments);
    static bool CallBooleanMethod(Handle object, Handle method, Arguments arguments);
    static int16_t CallShortMethod(Handle object, Handle method, Arguments arguments);
    static uint8_t CallByteMethod(Handle object, Handle method, Arguments arguments);
    static char16_t CallCharMethod(Handle object, Handle method, Arguments arguments);
    static float CallFloatMethod(Handle object, Handle method, Arguments arguments);
    static double CallDoubleMethod(Handle object, Handle method, Arguments arguments);
    static int64_t CallLongMethod(Handle object, Handle method, Arguments arguments);
    static void CallVoidMethod(Handle object, Handle method, Arguments arguments);

    static Text CallStaticStringMethod(Handle klass, Handle method, Arguments arguments);
    static Handle CallStaticObjectMethod(Handle klass, Handle method, Arguments arguments);
    static int32_t CallStaticIntMethod(Handle klass, Handle method, Arguments arguments);
    static bool CallStaticBooleanMethod(Handle klass, Handle method, Arguments arguments);
    static int16_t CallStaticShortMethod(Handle klass, Handle method, Arguments arguments);
    static uint8_t CallStaticByteMethod(Handle klass, Handle method, Arguments arguments);
    static char16_t CallStaticCharMethod(Handle klass, Handle method, Arguments arguments);
    static float CallStaticFloatMethod(Handle klass, Handle method, Arguments arguments);
    static double CallStaticDoubleMethod(Handle klass, Handle method, Arguments arguments);
    static int64_t CallStaticLongMethod(Handle klass, Handle method, Arguments arguments);

    static Handle ToBooleanArray(ArrayOf<bool> array);
    static Handle ToByteArray(ArrayOf<uint8_t> array);
    static Handle ToCharArray(ArrayOf<char16_t> array);
    static Handle ToShortArray(ArrayOf<int16_t> array);
    static Handle ToIntArray(ArrayOf<int32_t> array);
    static Handle ToLongArray(ArrayOf<int64_t> array);
    static Handle ToFloatArray(ArrayOf<float> array);
    static Handle ToDoubleArray(ArrayOf<double> array);
    static Handle ToObjectArray(ArrayOf<Handle> array, Handle elementClass);

    static ArrayOf<bool> FromBooleanArray(Handle array);
    static ArrayOf<uint8_t> FromByteArray(Handle array);
    static ArrayOf<char16_t> FromCharArray(Handle array);
    static ArrayOf<int16_t> FromShortArray(Handle array);
    static ArrayOf<int32_t> FromIntArray(Handle array);
    static ArrayOf<int64_t> FromLongArray(Handle array);
    static ArrayOf<float> FromFloatArray(Handle array);
    static ArrayOf<double> FromDoubleArray(Handle array);

    static int32_t GetArrayLength(Handle array);
};
} // namespace OrvelEngine
