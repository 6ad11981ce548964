#include "Scripts/EngineAPI/Platform/AndroidJNIHelper.h"

#include "Scripts/EngineAPI/Core/InternalCallSlot.h"
#include "Scripts/EngineAPI/Platform/AndroidJavaProxy.h"
#include "Scripts/EngineAPI/Platform/JavaReflection.h"

#include <string>
#include <string_view>

using calvex::ClassInfo;
using calvex::MObject;
using calvex::Ref;
using calvex::String;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
InternalCall<void*(MObject*)> s_CreateJavaProxy{
    "OrvelEngine.AndroidJNIHelper::CreateJavaProxy(OrvelEngine.AndroidJavaProxy)"};

using Handle = _AndroidJNIHelper::Handle;
using Text = _AndroidJNIHelper::Text;
using Arguments = _AndroidJNIHelper::Arguments;

// Java type signatures, as the Java Native Interface writes them.
constexpr std::string_view kObjectSignature = "Ljava/lang/Object;";
constexpr std::string_view kStringSignature = "Ljava/lang/String;";
constexpr std::string_view kRunnableSignature = "Ljava/lang/Runnable;";
constexpr std::string_view kClassSignature = "Ljava/lang/Class;";
constexpr std::string_view kObjectPrefix = "L";
constexpr std::string_view kObjectSuffix = ";";
constexpr std::string_view kNoResultClosing = ")V";
constexpr std::string_view kObjectClass = "java/lang/Object";
constexpr std::string_view kStringClass = "java/lang/String";
constexpr std::string_view kGetName = "getName";
constexpr std::string_view kGetClass = "getClass";

Text NewText(std::string_view text)
{
    return calvex::NewString(text);
}

std::string Utf8(const Text& text)
{
    return text.IsNull() ? std::string() : text->ToUtf8();
}

const ClassInfo* Corlib(uint8_t kind)
{
    return calvex::CorlibClass(kind);
}

bool IsDelegateClass(const ClassInfo* klass)
{
    return klass == calvex::ClassOf<calvex::DelegateList>();
}

// The signature of a primitive type: empty for one Java has no match for.
std::string_view PrimitiveSignature(const ClassInfo* type)
{
    switch (type->primitiveKind)
    {
    case calvex::kTypeI4:
        return "I";
    case calvex::kTypeBoolean:
        return "Z";
    case calvex::kTypeU1:
        return "B";
    case calvex::kTypeI2:
        return "S";
    case calvex::kTypeI8:
        return "J";
    case calvex::kTypeR4:
        return "F";
    case calvex::kTypeR8:
        return "D";
    case calvex::kTypeChar:
        return "C";
    default:
        return "";
    }
}

std::string Framed(const Text& name)
{
    return std::string(kObjectPrefix) + Utf8(name) + std::string(kObjectSuffix);
}

std::string SignatureOfValue(MObject* value, const ClassInfo* type, bool valueIsType);

std::string SignatureOfObject(MObject* value)
{
    if (value == nullptr)
        return std::string(kObjectSignature);
    const ClassInfo* type = calvex::ClassOfTypeObject(value);
    if (type != nullptr)
        return SignatureOfValue(value, type, true);
    return SignatureOfValue(value, value->GetClass(), false);
}

std::string SignatureOfValue(MObject* value, const ClassInfo* type, bool valueIsType)
{
    if (calvex::IsPrimitiveClass(type))
        return std::string(PrimitiveSignature(type));
    if (type == Corlib(calvex::kTypeString))
        return std::string(kStringSignature);
    if (!valueIsType && calvex::IsInstanceOf(value, calvex::ClassOf<AndroidJavaProxy>()))
    {
        // The interface's name, asked of a wrapper of its class.
        auto* proxy = static_cast<AndroidJavaProxy*>(value);
        if (proxy->javaInterface.IsNull())
            calvex::RaiseNullReference("Object reference not set to an instance of an object");
        Ref<JavaObjectWrapper> interfaceClass =
            calvex::New<JavaObjectWrapper>(proxy->javaInterface->GetRawClass());
        return Framed(JavaObjectWrapper::Call<Text>(interfaceClass.Get(), NewText(kGetName), nullptr));
    }
    if (IsDelegateClass(type))
        return std::string(kRunnableSignature);
    if (type == calvex::ClassOf<JavaClassWrapper>())
        return std::string(kClassSignature);
    if (type == calvex::ClassOf<JavaObjectWrapper>())
    {
        if (valueIsType)
            return std::string(kObjectSignature);
        auto* wrapper = static_cast<JavaObjectWrapper*>(value);
        Ref<JavaObjectWrapper> classObject =
            JavaObjectWrapper::Call<Ref<JavaObjectWrapper>>(wrapper, NewText(kGetClass), nullptr);
        struct Dispose
        {
            Ref<JavaObjectWrapper>& classObject;
            ~Dispose()
            {
                if (!classObject.IsNull())
                    classObject->Dispose();
            }
        } disposeClassObject{classObject};
        return Framed(JavaObjectWrapper::Call<Text>(classObject.Get(), NewText(kGetName), nullptr));
    }
    if (type->rank > 0)
    {
        if (type->rank > 1)
            calvex::RaiseFormatted(calvex::SystemExceptionClass("Exception"),
                                   "Java arrays have one dimension; %s has %d.",
                                   calvex::FullNameOf(type).c_str(), type->rank);
        return "[" + SignatureOfValue(nullptr, type->elementClass, true);
    }
    const std::string valueText = valueIsType || value == nullptr ? calvex::FullNameOf(type) : "an instance";
    calvex::RaiseFormatted(calvex::SystemExceptionClass("Exception"),
                           "No Java signature for the type %s (the value %s, %s).",
                           calvex::FullNameOf(type).c_str(), valueText.c_str(),
                           valueIsType ? "passed as a type" : "passed as a value");
}

std::string ArgumentSignatures(const Arguments& arguments)
{
    std::string text = "(";
    if (!arguments.IsNull())
        for (uint32_t i = 0; i < arguments->Length(); ++i)
            text += SignatureOfObject((*arguments)[i].Get());
    return text;
}

template <class T> Handle ToJava(MObject* array, Handle (*convert)(calvex::Ref<calvex::Array<T>>))
{
    return convert(calvex::Ref<calvex::Array<T>>(static_cast<calvex::Array<T>*>(array)));
}

template <class T> Ref<MObject> FromJava(calvex::Ref<calvex::Array<T>> array)
{
    return Ref<MObject>(array.Get());
}
} // namespace

void _AndroidJNIHelper::Reflect(calvex::ClassBuilder<_AndroidJNIHelper>& r)
{
    using H = _AndroidJNIHelper;
    using OfValue = Text (*)(Ref<MObject>);
    using ByName = Handle (*)(Handle, Text, Text, bool);
    r.Method("SignatureOf", static_cast<OfValue>(&H::SignatureOf), Public | Static);
    r.Method("SignatureOf", &H::SignatureOfArguments, Public | Static);
    r.Method("ResolveMethod", static_cast<ByName>(&H::ResolveMethod), Public | Static);
    r.Method("ResolveMethod", &H::ResolveMethodFor, Public | Static);
    r.Method("WrapRunnable", &H::WrapRunnable, Public | Static);
    r.Method("BuildArgumentArray", &H::BuildArgumentArray, Public | Static);
    r.Method("ReleaseArgumentArray", &H::ReleaseArgumentArray, Public | Static);
    r.Method("ToJavaArray", &H::ToJavaArray, Public | Static);
}

void AndroidJNIHelper::Reflect(calvex::ClassBuilder<AndroidJNIHelper>& r)
{
    using H = AndroidJNIHelper;
    using ByName = Handle (*)(Handle, Text, Text, bool);
    r.Method("ResolveMethod", static_cast<ByName>(&H::ResolveMethod), Public | Static);
    r.Method("ResolveMethod", &H::ResolveMethodFor, Public | Static);
    r.Method("WrapRunnable", &H::WrapRunnable, Public | Static);
    r.Method("BuildArgumentArray", &H::BuildArgumentArray, Public | Static);
    r.Method("ReleaseArgumentArray", &H::ReleaseArgumentArray, Public | Static);
    r.Method("CreateJavaProxy", &H::CreateJavaProxy, Public | Static);
}

Handle AndroidJNIHelper::CreateJavaProxy(Ref<AndroidJavaProxy> proxy)
{
    return s_CreateJavaProxy(proxy.Get());
}

Text _AndroidJNIHelper::SignatureOf(Ref<MObject> value)
{
    return NewText(SignatureOfObject(value.Get()));
}

Text _AndroidJNIHelper::SignatureOfArguments(Arguments arguments)
{
    return NewText(ArgumentSignatures(arguments) + std::string(kNoResultClosing));
}

Text _AndroidJNIHelper::SignatureOfCall(Arguments arguments, const ClassInfo* result)
{
    return NewText(ArgumentSignatures(arguments) + ")" + SignatureOfValue(nullptr, result, true));
}

Handle _AndroidJNIHelper::ResolveMethod(Handle klass, Text name, Text signature, bool isStatic)
{
    Handle reflected = nullptr;
    struct Delete
    {
        Handle& reflected;
        ~Delete() { JNISafeCalls::DeleteLocalRef(reflected); }
    } deleteReflected{reflected};
    try
    {
        reflected = JavaReflection::GetMethodMember(klass, name, signature, isStatic);
        return JNISafeCalls::FromReflectedMethod(reflected);
    }
    catch (const calvex::ManagedThrow& thrown)
    {
        if (!calvex::IsInstanceOf(thrown.exception.Get(), calvex::SystemExceptionClass("Exception")))
            throw;
        const Handle method = isStatic ? JNISafeCalls::GetStaticMethodID(klass, name, signature)
                                       : JNISafeCalls::GetMethodID(klass, name, signature);
        if (method != nullptr)
            return method;
        throw;
    }
}

Handle _AndroidJNIHelper::ResolveMethodFor(Handle klass, Text name, Arguments arguments, bool isStatic)
{
    return ResolveMethod(klass, std::move(name), SignatureOfArguments(std::move(arguments)), isStatic);
}

Handle _AndroidJNIHelper::WrapRunnable(Runnable runnable)
{
    Ref<JavaRunnableProxy> proxy = calvex::New<JavaRunnableProxy>(std::move(runnable));
    return AndroidJNIHelper::CreateJavaProxy(Ref<AndroidJavaProxy>(proxy.Get()));
}

Ref<JValueArray> _AndroidJNIHelper::BuildArgumentArray(Arguments arguments)
{
    const uint32_t count = arguments.IsNull() ? 0 : arguments->Length();
    Ref<JValueArray> values = JValueArray::New(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        MObject* const argument = (*arguments)[i].Get();
        jvalue& value = (*values)[i];
        if (argument == nullptr)
            continue;
        const ClassInfo* type = argument->GetClass();
        const void* boxed = calvex::Unbox(argument);
        switch (type->valueType ? type->primitiveKind : 0)
        {
        case calvex::kTypeI4:
            value.i = *static_cast<const int32_t*>(boxed);
            continue;
        case calvex::kTypeBoolean:
            value.z = *static_cast<const bool*>(boxed);
            continue;
        case calvex::kTypeU1:
            value.b = *static_cast<const uint8_t*>(boxed);
            continue;
        case calvex::kTypeI2:
            value.s = *static_cast<const int16_t*>(boxed);
            continue;
        case calvex::kTypeI8:
            value.j = *static_cast<const int64_t*>(boxed);
            continue;
        case calvex::kTypeR4:
            value.f = *static_cast<const float*>(boxed);
            continue;
        case calvex::kTypeR8:
            value.d = *static_cast<const double*>(boxed);
            continue;
        case calvex::kTypeChar:
            value.c = *static_cast<const char16_t*>(boxed);
            continue;
        default:
            break;
        }
        if (calvex::IsPrimitiveClass(type))
            continue; // Java has no match for it: the argument stays zero
        if (type == Corlib(calvex::kTypeString))
            value.l = JNISafeCalls::NewStringUTF(Text(static_cast<String*>(argument)));
        else if (calvex::IsInstanceOf(argument, calvex::ClassOf<JavaClassWrapper>()))
            value.l = static_cast<JavaClassWrapper*>(argument)->GetRawClass();
        else if (calvex::IsInstanceOf(argument, calvex::ClassOf<JavaObjectWrapper>()))
            value.l = static_cast<JavaObjectWrapper*>(argument)->GetRawObject();
        else if (type->rank > 0)
            value.l = ToJavaArray(Ref<calvex::ArrayBase>(static_cast<calvex::ArrayBase*>(argument)));
        else if (calvex::IsInstanceOf(argument, calvex::ClassOf<AndroidJavaProxy>()))
            value.l = AndroidJNIHelper::CreateJavaProxy(
                Ref<AndroidJavaProxy>(static_cast<AndroidJavaProxy*>(argument)));
        else if (IsDelegateClass(type))
            value.l = WrapRunnable(Runnable(static_cast<calvex::DelegateList*>(argument)));
        else
            RaiseUnsupported("A Java call cannot take an argument of type ", type, ".");
    }
    return values;
}

void _AndroidJNIHelper::ReleaseArgumentArray(Arguments arguments, Ref<JValueArray> values)
{
    if (arguments.IsNull() || values.IsNull())
        return;
    const uint32_t count = std::min(arguments->Length(), values->Length());
    for (uint32_t i = 0; i < count; ++i)
    {
        MObject* const argument = (*arguments)[i].Get();
        if (argument == nullptr)
            continue;
        const ClassInfo* type = argument->GetClass();
        if (type == Corlib(calvex::kTypeString) || IsDelegateClass(type) || type->rank > 0 ||
            calvex::IsInstanceOf(argument, calvex::ClassOf<AndroidJavaProxy>()))
            JNISafeCalls::DeleteLocalRef((*values)[i].l);
    }
}

Handle _AndroidJNIHelper::ToJavaArray(Ref<calvex::ArrayBase> array)
{
    if (array.IsNull())
        return nullptr;
    MObject* const object = array.Get();
    const ClassInfo* element = array->ElementClass();
    if (calvex::IsPrimitiveClass(element))
    {
        switch (element->primitiveKind)
        {
        case calvex::kTypeI4:
            return ToJava<int32_t>(object, &JNISafeCalls::ToIntArray);
        case calvex::kTypeBoolean:
            return ToJava<bool>(object, &JNISafeCalls::ToBooleanArray);
        case calvex::kTypeU1:
            return ToJava<uint8_t>(object, &JNISafeCalls::ToByteArray);
        case calvex::kTypeI2:
            return ToJava<int16_t>(object, &JNISafeCalls::ToShortArray);
        case calvex::kTypeI8:
            return ToJava<int64_t>(object, &JNISafeCalls::ToLongArray);
        case calvex::kTypeR4:
            return ToJava<float>(object, &JNISafeCalls::ToFloatArray);
        case calvex::kTypeR8:
            return ToJava<double>(object, &JNISafeCalls::ToDoubleArray);
        case calvex::kTypeChar:
            return ToJava<char16_t>(object, &JNISafeCalls::ToCharArray);
        default:
            return nullptr;
        }
    }
    const uint32_t length = array->Length();
    auto* const elements = reinterpret_cast<Ref<MObject>*>(array->Data());
    if (element == Corlib(calvex::kTypeString))
    {
        const Handle stringClass = JNISafeCalls::FindClass(NewText(kStringClass));
        struct Delete
        {
            Handle klass;
            ~Delete() { JNISafeCalls::DeleteLocalRef(klass); }
        } deleteClass{stringClass};
        const Handle javaArray =
            AndroidJNI::NewObjectArray(static_cast<int32_t>(length), stringClass, nullptr);
        for (uint32_t i = 0; i < length; ++i)
        {
            const Handle text = JNISafeCalls::NewStringUTF(Text(static_cast<String*>(elements[i].Get())));
            AndroidJNI::SetObjectArrayElement(javaArray, static_cast<int32_t>(i), text);
            JNISafeCalls::DeleteLocalRef(text);
        }
        return javaArray;
    }
    if (element == calvex::ClassOf<JavaObjectWrapper>() ||
        calvex::IsSubclassOf(element, calvex::ClassOf<JavaObjectWrapper>()))
    {
        const Handle rootClass = JNISafeCalls::FindClass(NewText(kObjectClass));
        struct Delete
        {
            Handle klass;
            ~Delete() { JNISafeCalls::DeleteLocalRef(klass); }
        } deleteClass{rootClass};
        Ref<calvex::Array<Handle>> handles = calvex::Array<Handle>::New(length);
        Handle elementClass = nullptr;
        bool mixed = false;
        for (uint32_t i = 0; i < length; ++i)
        {
            auto* const wrapper = static_cast<JavaObjectWrapper*>(elements[i].Get());
            if (wrapper == nullptr)
                continue;
            (*handles)[i] = wrapper->GetRawObject();
            if (mixed)
                continue;
            const Handle klass = wrapper->GetRawClass();
            if (elementClass == nullptr)
                elementClass = klass;
            else if (elementClass != klass)
            {
                // Elements of more than one class go in an array of the root class.
                elementClass = rootClass;
                mixed = true;
            }
        }
        return JNISafeCalls::ToObjectArray(handles, elementClass);
    }
    RaiseUnsupported("A Java array cannot hold elements of type ", element, ".");
}

Ref<MObject> _AndroidJNIHelper::FromJavaArray(Handle array, const ClassInfo* arrayClass)
{
    const ClassInfo* element = arrayClass != nullptr ? arrayClass->elementClass : nullptr;
    if (arrayClass == nullptr || arrayClass->rank == 0 || element == nullptr)
        RaiseUnsupported("A Java array cannot become a managed ", arrayClass, ".");
    if (calvex::IsPrimitiveClass(element))
    {
        switch (element->primitiveKind)
        {
        case calvex::kTypeI4:
            return FromJava(JNISafeCalls::FromIntArray(array));
        case calvex::kTypeBoolean:
            return FromJava(JNISafeCalls::FromBooleanArray(array));
        case calvex::kTypeU1:
            return FromJava(JNISafeCalls::FromByteArray(array));
        case calvex::kTypeI2:
            return FromJava(JNISafeCalls::FromShortArray(array));
        case calvex::kTypeI8:
            return FromJava(JNISafeCalls::FromLongArray(array));
        case calvex::kTypeR4:
            return FromJava(JNISafeCalls::FromFloatArray(array));
        case calvex::kTypeR8:
            return FromJava(JNISafeCalls::FromDoubleArray(array));
        case calvex::kTypeChar:
            return FromJava(JNISafeCalls::FromCharArray(array));
        default:
            return nullptr;
        }
    }
    if (element == Corlib(calvex::kTypeString))
    {
        const int32_t length = JNISafeCalls::GetArrayLength(array);
        Ref<calvex::Array<Ref<String>>> texts = calvex::Array<Ref<String>>::New(length);
        for (int32_t i = 0; i < length; ++i)
        {
            const Handle text = AndroidJNI::GetObjectArrayElement(array, i);
            (*texts)[static_cast<uint32_t>(i)] = JNISafeCalls::GetStringUTFChars(text);
            JNISafeCalls::DeleteLocalRef(text);
        }
        return Ref<MObject>(texts.Get());
    }
    if (element == calvex::ClassOf<JavaObjectWrapper>())
    {
        const int32_t length = JNISafeCalls::GetArrayLength(array);
        Ref<calvex::Array<Ref<JavaObjectWrapper>>> wrappers =
            calvex::Array<Ref<JavaObjectWrapper>>::New(length);
        for (int32_t i = 0; i < length; ++i)
        {
            const Handle object = AndroidJNI::GetObjectArrayElement(array, i);
            (*wrappers)[static_cast<uint32_t>(i)] = calvex::New<JavaObjectWrapper>(object);
        }
        return Ref<MObject>(wrappers.Get());
    }
    RaiseUnsupported("A Java array cannot become a managed array of ", element, ".");
}

Arguments _AndroidJNIHelper::OrOneNull(Arguments arguments)
{
    return arguments.IsNull() ? calvex::Array<Ref<MObject>>::New(1) : std::move(arguments);
}

void _AndroidJNIHelper::RaiseUnsupported(const char* before, const ClassInfo* type, const char* after)
{
    const std::string name = type != nullptr ? calvex::FullNameOf(type) : std::string("(none)");
    calvex::RaiseFormatted(calvex::SystemExceptionClass("Exception"), "%s%s%s", before, name.c_str(), after);
}
} // namespace OrvelEngine
