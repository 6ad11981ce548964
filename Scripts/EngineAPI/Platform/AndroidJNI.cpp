#include "Scripts/EngineAPI/Platform/AndroidJNI.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"

using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
using Handle = AndroidJNI::Handle;
using Text = AndroidJNI::Text;
using Arguments = AndroidJNI::Arguments;
template <class T> using ArrayOf = AndroidJNI::ArrayOf<T>;

#define JNI "OrvelEngine.AndroidJNI::"
InternalCall<void*(calvex::String*)> s_FindClass{JNI "FindClass(System.String)"};
InternalCall<void*(void*)> s_FromReflectedMethod{JNI "FromReflectedMethod(System.IntPtr)"};
InternalCall<void*(void*)> s_GetObjectClass{JNI "GetObjectClass(System.IntPtr)"};
InternalCall<void*(void*, calvex::String*, calvex::String*)> s_GetMethodID{
    JNI "GetMethodID(System.IntPtr,System.String,System.String)"};
InternalCall<void*(void*, calvex::String*, calvex::String*)> s_GetStaticMethodID{
    JNI "GetStaticMethodID(System.IntPtr,System.String,System.String)"};
InternalCall<void*()> s_ExceptionOccurred{JNI "ExceptionOccurred()"};
InternalCall<void()> s_ExceptionClear{JNI "ExceptionClear()"};
InternalCall<void*(void*)> s_NewGlobalRef{JNI "NewGlobalRef(System.IntPtr)"};
InternalCall<void(void*)> s_DeleteGlobalRef{JNI "DeleteGlobalRef(System.IntPtr)"};
InternalCall<void(void*)> s_DeleteLocalRef{JNI "DeleteLocalRef(System.IntPtr)"};
InternalCall<void*(calvex::String*)> s_NewStringUTF{JNI "NewStringUTF(System.String)"};
InternalCall<calvex::String*(void*)> s_GetStringUTFChars{JNI "GetStringUTFChars(System.IntPtr)"};
InternalCall<calvex::String*(void*, void*, calvex::ArrayBase*)> s_CallStringMethod{
    JNI "CallStringMethod(System.IntPtr,System.IntPtr,OrvelEngine.jvalue[])"};
InternalCall<void*(void*, void*, calvex::ArrayBase*)> s_CallObjectMethod{
    JNI "CallObjectMethod(System.IntPtr,System.IntPtr,OrvelEngine.jvalue[])"};
InternalCall<int32_t(void*, void*, calvex::ArrayBase*)> s_CallIntMethod{
    JNI "CallIntMethod(System.IntPtr,System.IntPtr,OrvelEngine.jvalue[])"};
InternalCall<bool(void*, void*, calvex::ArrayBase*)> s_CallBooleanMethod{
    JNI "CallBooleanMethod(System.IntPtr,System.IntPtr,OrvelEngine.jvalue[])"};
InternalCall<int16_t(void*, void*, calvex::ArrayBase*)> s_CallShortMethod{
    JNI "CallShortMethod(System.IntPtr,System.IntPtr,OrvelEngine.jvalue[])"};
InternalCall<uint8_t(void*, void*, calvex::ArrayBase*)> s_CallByteMethod{
    JNI "CallByteMethod(System.IntPtr,System.IntPtr,OrvelEngine.jvalue[])"};
InternalCall<char16_t(void*, void*, calvex::ArrayBase*)> s_CallCharMethod{
    JNI "CallCharMethod(System.IntPtr,System.IntPtr,OrvelEngine.jvalue[])"};
InternalCall<float(void*, void*, calvex::ArrayBase*)> s_CallFloatMethod{
    JNI "CallFloatMethod(System.IntPtr,System.IntPtr,OrvelEngine.jvalue[])"};
InternalCall<double(void*, void*, calvex::ArrayBase*)> s_CallDoubleMethod{
    JNI "CallDoubleMethod(System.IntPtr,System.IntPtr,OrvelEngine.jvalue[])"};
InternalCall<int64_t(void*, void*, calvex::ArrayBase*)> s_CallLongMethod{
    JNI "CallLongMethod(System.IntPtr,System.IntPtr,OrvelEngine.jvalue[])"};
InternalCall<void(void*, void*, calvex::ArrayBase*)> s_CallVoidMethod{
    JNI "CallVoidMethod(System.IntPtr,System.IntPtr,OrvelEngine.jvalue[])"};
InternalCall<calvex::String*(void*, void*, calvex::ArrayBase*)> s_CallStaticStringMethod{
    JNI "CallStaticStringMethod(System.IntPtr,System.IntPtr,OrvelEngine.jvalue[])"};
InternalCall<void*(void*, void*, calvex::ArrayBase*)> s_CallStaticObjectMethod{
    JNI "CallStaticObjectMethod(System.IntPtr,System.IntPtr,OrvelEngine.jvalue[])"};
InternalCall<int32_t(void*, void*, calvex::ArrayBase*)> s_CallStaticIntMethod{
    JNI "CallStaticIntMethod(System.IntPtr,System.IntPtr,OrvelEngine.jvalue[])"};
InternalCall<bool(void*, void*, calvex::ArrayBase*)> s_CallStaticBooleanMethod{
    JNI "CallStaticBooleanMethod(System.IntPtr,System.IntPtr,OrvelEngine.jvalue[])"};
InternalCall<int16_t(void*, void*, calvex::ArrayBase*)> s_CallStaticShortMethod{
    JNI "CallStaticShortMethod(System.IntPtr,System.IntPtr,OrvelEngine.jvalue[])"};
InternalCall<uint8_t(void*, void*, calvex::ArrayBase*)> s_CallStaticByteMethod{
    JNI "CallStaticByteMethod(System.IntPtr,System.IntPtr,OrvelEngine.jvalue[])"};
InternalCall<char16_t(void*, void*, calvex::ArrayBase*)> s_CallStaticCharMethod{
    JNI "CallStaticCharMethod(System.IntPtr,System.IntPtr,OrvelEngine.jvalue[])"};
InternalCall<float(void*, void*, calvex::ArrayBase*)> s_CallStaticFloatMethod{
    JNI "CallStaticFloatMethod(System.IntPtr,System.IntPtr,OrvelEngine.jvalue[])"};
InternalCall<double(void*, void*, calvex::ArrayBase*)> s_CallStaticDoubleMethod{
    JNI "CallStaticDoubleMethod(System.IntPtr,System.IntPtr,OrvelEngine.jvalue[])"};
InternalCall<int64_t(void*, void*, calvex::ArrayBase*)> s_CallStaticLongMethod{
    JNI "CallStaticLongMethod(System.IntPtr,System.IntPtr,OrvelEngine.jvalue[])"};
InternalCall<void*(calvex::Array<bool>*)> s_ToBooleanArray{JNI "ToBooleanArray(System.Boolean[])"};
InternalCall<void*(calvex::Array<uint8_t>*)> s_ToByteArray{JNI "ToByteArray(System.Byte[])"};
InternalCall<void*(calvex::Array<char16_t>*)> s_ToCharArray{JNI "ToCharArray(System.Char[])"};
InternalCall<void*(calvex::Array<int16_t>*)> s_ToShortArray{JNI "ToShortArray(System.Int16[])"};
InternalCall<void*(calvex::Array<int32_t>*)> s_ToIntArray{JNI "ToIntArray(System.Int32[])"};
InternalCall<void*(calvex::Array<int64_t>*)> s_ToLongArray{JNI "ToLongArray(System.Int64[])"};
InternalCall<void*(calvex::Array<float>*)> s_ToFloatArray{JNI "ToFloatArray(System.Single[])"};
InternalCall<void*(calvex::Array<double>*)> s_ToDoubleArray{JNI "ToDoubleArray(System.Double[])"};
InternalCall<void*(calvex::Array<void*>*, void*)> s_ToObjectArray{
    JNI "ToObjectArray(System.IntPtr[],System.IntPtr)"};
InternalCall<calvex::Array<bool>*(void*)> s_FromBooleanArray{JNI "FromBooleanArray(System.IntPtr)"};
InternalCall<calvex::Array<uint8_t>*(void*)> s_FromByteArray{JNI "FromByteArray(System.IntPtr)"};
InternalCall<calvex::Array<char16_t>*(void*)> s_FromCharArray{JNI "FromCharArray(System.IntPtr)"};
InternalCall<calvex::Array<int16_t>*(void*)> s_FromShortArray{JNI "FromShortArray(System.IntPtr)"};
InternalCall<calvex::Array<int32_t>*(void*)> s_FromIntArray{JNI "FromIntArray(System.IntPtr)"};
InternalCall<calvex::Array<int64_t>*(void*)> s_FromLongArray{JNI "FromLongArray(System.IntPtr)"};
InternalCall<calvex::Array<float>*(void*)> s_FromFloatArray{JNI "FromFloatArray(System.IntPtr)"};
InternalCall<calvex::Array<double>*(void*)> s_FromDoubleArray{JNI "FromDoubleArray(System.IntPtr)"};
InternalCall<int32_t(void*)> s_GetArrayLength{JNI "GetArrayLength(System.IntPtr)"};
InternalCall<void*(int32_t, void*, void*)> s_NewObjectArray{
    JNI "NewObjectArray(System.Int32,System.IntPtr,System.IntPtr)"};
InternalCall<void*(void*, int32_t)> s_GetObjectArrayElement{
    JNI "GetObjectArrayElement(System.IntPtr,System.Int32)"};
InternalCall<void(void*, int32_t, void*)> s_SetObjectArrayElement{
    JNI "SetObjectArrayElement(System.IntPtr,System.Int32,System.IntPtr)"};
#undef JNI
} // namespace

void ReflectJValue(calvex::ClassBuilder<jvalue>& r)
{
    using calvex::FA::Public;
    r.Field("z", &jvalue::z, Public);
    r.Field("b", &jvalue::b, Public);
    r.Field("c", &jvalue::c, Public);
    r.Field("s", &jvalue::s, Public);
    r.Field("i", &jvalue::i, Public);
    r.Field("j", &jvalue::j, Public);
    r.Field("f", &jvalue::f, Public);
    r.Field("d", &jvalue::d, Public);
    r.Field("l", &jvalue::l, Public);
}

void AndroidJNI::Reflect(calvex::ClassBuilder<AndroidJNI>& r)
{
    using A = AndroidJNI;
    r.Method("FindClass", &A::FindClass, Public | Static);
    r.Method("FromReflectedMethod", &A::FromReflectedMethod, Public | Static);
    r.Method("GetObjectClass", &A::GetObjectClass, Public | Static);
    r.Method("GetMethodID", &A::GetMethodID, Public | Static);
    r.Method("GetStaticMethodID", &A::GetStaticMethodID, Public | Static);
    r.Method("ExceptionOccurred", &A::ExceptionOccurred, Public | Static);
    r.Method("ExceptionClear", &A::ExceptionClear, Public | Static);
    r.Method("NewGlobalRef", &A::NewGlobalRef, Public | Static);
    r.Method("DeleteGlobalRef", &A::DeleteGlobalRef, Public | Static);
    r.Method("DeleteLocalRef", &A::DeleteLocalRef, Public | Static);
    r.Method("NewStringUTF", &A::NewStringUTF, Public | Static);
    r.Method("GetStringUTFChars", &A::GetStringUTFChars, Public | Static);
    r.Method("CallStringMethod", &A::CallStringMethod, Public | Static);
    r.Method("CallObjectMethod", &A::CallObjectMethod, Public | Static);
    r.Method("CallIntMethod", &A::CallIntMethod, Public | Static);
    r.Method("CallBooleanMethod", &A::CallBooleanMethod, Public | Static);
    r.Method("CallShortMethod", &A::CallShortMethod, Public | Static);
    r.Method("CallByteMethod", &A::CallByteMethod, Public | Static);
    r.Method("CallCharMethod", &A::CallCharMethod, Public | Static);
    r.Method("CallFloatMethod", &A::CallFloatMethod, Public | Static);
    r.Method("CallDoubleMethod", &A::CallDoubleMethod, Public | Static);
    r.Method("CallLongMethod", &A::CallLongMethod, Public | Static);
    r.Method("CallVoidMethod", &A::CallVoidMethod, Public | Static);
    r.Method("CallStaticStringMethod", &A::CallStaticStringMethod, Public | Static);
    r.Method("CallStaticObjectMethod", &A::CallStaticObjectMethod, Public | Static);
    r.Method("CallStaticIntMethod", &A::CallStaticIntMethod, Public | Static);
    r.Method("CallStaticBooleanMethod", &A::CallStaticBooleanMethod, Public | Static);
    r.Method("CallStaticShortMethod", &A::CallStaticShortMethod, Public | Static);
    r.Method("CallStaticByteMethod", &A::CallStaticByteMethod, Public | Static);
    r.Method("CallStaticCharMethod", &A::CallStaticCharMethod, Public | Static);
    r.Method("CallStaticFloatMethod", &A::CallStaticFloatMethod, Public | Static);
    r.Method("CallStaticDoubleMethod", &A::CallStaticDoubleMethod, Public | Static);
    r.Method("CallStaticLongMethod", &A::CallStaticLongMethod, Public | Static);
    r.Method("ToBooleanArray", &A::ToBooleanArray, Public | Static);
    r.Method("ToByteArray", &A::ToByteArray, Public | Static);
    r.Method("ToCharArray", &A::ToCharArray, Public | Static);
    r.Method("ToShortArray", &A::ToShortArray, Public | Static);
    r.Method("ToIntArray", &A::ToIntArray, Public | Static);
    r.Method("ToLongArray", &A::ToLongArray, Public | Static);
    r.Method("ToFloatArray", &A::ToFloatArray, Public | Static);
    r.Method("ToDoubleArray", &A::ToDoubleArray, Public | Static);
    r.Method("ToObjectArray", &A::ToObjectArray, Public | Static);
    r.Method("FromBooleanArray", &A::FromBooleanArray, Public | Static);
    r.Method("FromByteArray", &A::FromByteArray, Public | Static);
    r.Method("FromCharArray", &A::FromCharArray, Public | Static);
    r.Method("FromShortArray", &A::FromShortArray, Public | Static);
    r.Method("FromIntArray", &A::FromIntArray, Public | Static);
    r.Method("FromLongArray", &A::FromLongArray, Public | Static);
    r.Method("FromFloatArray", &A::FromFloatArray, Public | Static);
    r.Method("FromDoubleArray", &A::FromDoubleArray, Public | Static);
    r.Method("GetArrayLength", &A::GetArrayLength, Public | Static);
    r.Method("NewObjectArray", &A::NewObjectArray, Public | Static);
    r.Method("GetObjectArrayElement", &A::GetObjectArrayElement, Public | Static);
    r.Method("SetObjectArrayElement", &A::SetObjectArrayElement, Public | Static);
}

Handle AndroidJNI::FindClass(Text name)
{
    return s_FindClass(name.Get());
}
Handle AndroidJNI::FromReflectedMethod(Handle reflectedMethod)
{
    return s_FromReflectedMethod(reflectedMethod);
}
Handle AndroidJNI::GetObjectClass(Handle object)
{
    return s_GetObjectClass(object);
}
Handle AndroidJNI::GetMethodID(Handle klass, Text name, Text signature)
{
    return s_GetMethodID(klass, name.Get(), signature.Get());
}
Handle AndroidJNI::GetStaticMethodID(Handle klass, Text name, Text signature)
{
    return s_GetStaticMethodID(klass, name.Get(), signature.Get());
}
Handle AndroidJNI::ExceptionOccurred()
{
    return s_ExceptionOccurred();
}
void AndroidJNI::ExceptionClear()
{
    s_ExceptionClear();
}
Handle AndroidJNI::NewGlobalRef(Handle object)
{
    return s_NewGlobalRef(object);
}
void AndroidJNI::DeleteGlobalRef(Handle object)
{
    s_DeleteGlobalRef(object);
}
void AndroidJNI::DeleteLocalRef(Handle object)
{
    s_DeleteLocalRef(object);
}
Handle AndroidJNI::NewStringUTF(Text text)
{
    return s_NewStringUTF(text.Get());
}
Text AndroidJNI::GetStringUTFChars(Handle text)
{
    return Text(s_GetStringUTFChars(text));
}

Text AndroidJNI::CallStringMethod(Handle object, Handle method, Arguments arguments)
{
    return Text(s_CallStringMethod(object, method, arguments.Get()));
}

Handle AndroidJNI::CallObjectMethod(Handle object, Handle method, Arguments arguments)
{
    return s_CallObjectMethod(object, method, arguments.Get());
}

int32_t AndroidJNI::CallIntMethod(Handle object, Handle method, Arguments arguments)
{
    return s_CallIntMethod(object, method, arguments.Get());
}

bool AndroidJNI::CallBooleanMethod(Handle object, Handle method, Arguments arguments)
{
    return s_CallBooleanMethod(object, method, arguments.Get());
}

int16_t AndroidJNI::CallShortMethod(Handle object, Handle method, Arguments arguments)
{
    return s_CallShortMethod(object, method, arguments.Get());
}

uint8_t AndroidJNI::CallByteMethod(Handle object, Handle method, Arguments arguments)
{
    return s_CallByteMethod(object, method, arguments.Get());
}

char16_t AndroidJNI::CallCharMethod(Handle object, Handle method, Arguments arguments)
{
    return s_CallCharMethod(object, method, arguments.Get());
}

float AndroidJNI::CallFloatMethod(Handle object, Handle method, Arguments arguments)
{
    return s_CallFloatMethod(object, method, arguments.Get());
}

double AndroidJNI::CallDoubleMethod(Handle object, Handle method, Arguments arguments)
{
    return s_CallDoubleMethod(object, method, arguments.Get());
}

int64_t AndroidJNI::CallLongMethod(Handle object, Handle method, Arguments arguments)
{
    return s_CallLongMethod(object, method, arguments.Get());
}

void AndroidJNI::CallVoidMethod(Handle object, Handle method, Arguments arguments)
{
    s_CallVoidMethod(object, method, arguments.Get());
}

Text AndroidJNI::CallStaticStringMethod(Handle klass, Handle method, Arguments arguments)
{
    return Text(s_CallStaticStringMethod(klass, method, arguments.Get()));
}

Handle AndroidJNI::CallStaticObjectMethod(Handle klass, Handle method, Arguments arguments)
{
    return s_CallStaticObjectMethod(klass, method, arguments.Get());
}

int32_t AndroidJNI::CallStaticIntMethod(Handle klass, Handle method, Arguments arguments)
{
    return s_CallStaticIntMethod(klass, method, arguments.Get());
}

bool AndroidJNI::CallStaticBooleanMethod(Handle klass, Handle method, Arguments arguments)
{
    return s_CallStaticBooleanMethod(klass, method, arguments.Get());
}

int16_t AndroidJNI::CallStaticShortMethod(Handle klass, Handle method, Arguments arguments)
{
    return s_CallStaticShortMethod(klass, method, arguments.Get());
}

uint8_t AndroidJNI::CallStaticByteMethod(Handle klass, Handle method, Arguments arguments)
{
    return s_CallStaticByteMethod(klass, method, arguments.Get());
}

char16_t AndroidJNI::CallStaticCharMethod(Handle klass, Handle method, Arguments arguments)
{
    return s_CallStaticCharMethod(klass, method, arguments.Get());
}

float AndroidJNI::CallStaticFloatMethod(Handle klass, Handle method, Arguments arguments)
{
    return s_CallStaticFloatMethod(klass, method, arguments.Get());
}

double AndroidJNI::CallStaticDoubleMethod(Handle klass, Handle method, Arguments arguments)
{
    return s_CallStaticDoubleMethod(klass, method, arguments.Get());
}

int64_t AndroidJNI::CallStaticLongMethod(Handle klass, Handle method, Arguments arguments)
{
    return s_CallStaticLongMethod(klass, method, arguments.Get());
}

Handle AndroidJNI::ToBooleanArray(ArrayOf<bool> array)
{
    return s_ToBooleanArray(array.Get());
}

Handle AndroidJNI::ToByteArray(ArrayOf<uint8_t> array)
{
    return s_ToByteArray(array.Get());
}

Handle AndroidJNI::ToCharArray(ArrayOf<char16_t> array)
{
    return s_ToCharArray(array.Get());
}

Handle AndroidJNI::ToShortArray(ArrayOf<int16_t> array)
{
    return s_ToShortArray(array.Get());
}

Handle AndroidJNI::ToIntArray(ArrayOf<int32_t> array)
{
    return s_ToIntArray(array.Get());
}

Handle AndroidJNI::ToLongArray(ArrayOf<int64_t> array)
{
    return s_ToLongArray(array.Get());
}

Handle AndroidJNI::ToFloatArray(ArrayOf<float> array)
{
    return s_ToFloatArray(array.Get());
}

Handle AndroidJNI::ToDoubleArray(ArrayOf<double> array)
{
    return s_ToDoubleArray(array.Get());
}

Handle AndroidJNI::ToObjectArray(ArrayOf<Handle> array, Handle elementClass)
{
    return s_ToObjectArray(array.Get(), elementClass);
}

AndroidJNI::ArrayOf<bool> AndroidJNI::FromBooleanArray(Handle array)
{
    return ArrayOf<bool>(s_FromBooleanArray(array));
}

AndroidJNI::ArrayOf<uint8_t> AndroidJNI::FromByteArray(Handle array)
{
    return ArrayOf<uint8_t>(s_FromByteArray(array));
}

AndroidJNI::ArrayOf<char16_t> AndroidJNI::FromCharArray(Handle array)
{
    return ArrayOf<char16_t>(s_FromCharArray(array));
}

AndroidJNI::ArrayOf<int16_t> AndroidJNI::FromShortArray(Handle array)
{
    return ArrayOf<int16_t>(s_FromShortArray(array));
}

AndroidJNI::ArrayOf<int32_t> AndroidJNI::FromIntArray(Handle array)
{
    return ArrayOf<int32_t>(s_FromIntArray(array));
}

AndroidJNI::ArrayOf<int64_t> AndroidJNI::FromLongArray(Handle array)
{
    return ArrayOf<int64_t>(s_FromLongArray(array));
}

AndroidJNI::ArrayOf<float> AndroidJNI::FromFloatArray(Handle array)
{
    return ArrayOf<float>(s_FromFloatArray(array));
}

AndroidJNI::ArrayOf<double> AndroidJNI::FromDoubleArray(Handle array)
{
    return ArrayOf<double>(s_FromDoubleArray(array));
}

int32_t AndroidJNI::GetArrayLength(Handle array)
{
    return s_GetArrayLength(array);
}
Handle AndroidJNI::NewObjectArray(int32_t length, Handle elementClass, Handle initialElement)
{
    return s_NewObjectArray(length, elementClass, initialElement);
}
Handle AndroidJNI::GetObjectArrayElement(Handle array, int32_t index)
{
    return s_GetObjectArrayElement(array, index);
}
void AndroidJNI::SetObjectArrayElement(Handle array, int32_t index, Handle element)
{
    s_SetObjectArrayElement(array, index, element);
}
} // namespace OrvelEngine
