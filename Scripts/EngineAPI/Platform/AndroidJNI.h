#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// The lowest layer of the scripts' bridge to a Java machine: one static
// method per Java Native Interface operation, each a plain forwarder to its
// internal call. Java references, classes, method identifiers and Java
// arrays travel as pointer-sized handles, zero meaning none. The player has
// no Java machine, so every operation answers the zero of its result type.
namespace OrvelEngine
{
// One call argument: eight bytes holding one member, in parameter order in an
// argument array.
struct jvalue
{
    union
    {
        int64_t j = 0;
        bool z;
        uint8_t b;
        char16_t c;
        int16_t s;
        int32_t i;
        float f;
        double d;
        void* l;
    };
};
static_assert(sizeof(jvalue) == 8, "an argument is passed to native code as its eight bytes");
void ReflectJValue(calvex::ClassBuilder<jvalue>& r);

using JValueArray = calvex::Array<jvalue>;

class AndroidJNI : public calvex::MObject
{
    CALVEX_CLASS(AndroidJNI, calvex::MObject);

public:
    using Handle = void*;
    using Text = calvex::Ref<calvex::String>;
    using Arguments = calvex::Ref<JValueArray>;
    template <class T> using ArrayOf = calvex::Ref<calvex::Array<T>>;

    static Handle FindClass(Text name);
    static Handle FromReflectedMethod(Handle reflectedMethod);
    static Handle GetObjectClass(Handle object);
    static Handle GetMethodID(Handle klass, Text name, Text signature);
    static Handle GetStaticMethodID(Handle klass, Text name, Text signature);
    static Handle ExceptionOccurred();
    static void ExceptionClear();
    static Handle NewGlobalRef(Handle object);
    static void DeleteGlobalRef(Handle object);
    static void DeleteLocalRef(Handle object);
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
    // Element handles and the elements' class.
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
    static Handle NewObjectArray(int32_t length, Handle elementClass, Handle initialElement);
    static Handle GetObjectArrayElement(Handle array, int32_t index);
    static void SetObjectArrayElement(Handle array, int32_t index, Handle element);
};
} // namespace OrvelEngine
