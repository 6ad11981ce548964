#pragma once

#include "Scripts/EngineAPI/Platform/AndroidJNIHelper.h"
#include "Scripts/EngineAPI/Platform/JNISafeCalls.h"

#include <type_traits>

// Scripts' disposable handle of a Java object: global references to the
// object and to its class, both deleted once, by Dispose or the finalizer.
// Calls name a Java method and pass managed arguments; the method is looked
// up by the signature of those arguments and of the result type. The class
// wrapper holds a class only. The player has no Java machine, so wrapping
// any handle it gives raises, and calls answer zero values.
namespace OrvelEngine
{
class JavaClassWrapper;

class JavaObjectWrapper : public calvex::MObject
{
    CALVEX_CLASS(JavaObjectWrapper, calvex::MObject);

public:
    using Handle = void*;
    using Arguments = _AndroidJNIHelper::Arguments;

    void Ctor() {}
    // A zero handle raises; else global references to the object and its class.
    void Ctor(Handle object);
    // Deletes both global references, the first time only.
    void Dispose(bool disposing);
    void Dispose() { DisposeAndSuppress(); }
    void DisposeAndSuppress();
    void Finalize();

    Handle GetRawObject() const { return m_JObject; }
    Handle GetRawClass() const { return m_JClass; }
    void DebugPrint(calvex::Ref<calvex::String> text);

    void Call(calvex::Ref<calvex::String> methodName, Arguments arguments)
    {
        CallVoidInternal(std::move(methodName), std::move(arguments));
    }
    void CallVoidInternal(calvex::Ref<calvex::String> methodName, Arguments arguments);
    // A null receiver raises NullReferenceException.
    template <class T>
    static T Call(JavaObjectWrapper* self, calvex::Ref<calvex::String> methodName, Arguments arguments);
    template <class T>
    static T CallStatic(JavaObjectWrapper* self, calvex::Ref<calvex::String> methodName, Arguments arguments);
    template <class T> T CallInternal(calvex::Ref<calvex::String> methodName, Arguments arguments);
    template <class T> T CallStaticInternal(calvex::Ref<calvex::String> methodName, Arguments arguments);

    // A new wrapper of the handle, whose local reference is then deleted,
    // also when wrapping raises.
    static calvex::Ref<JavaObjectWrapper> WrapAndDeleteLocalRef(Handle object);
    static calvex::Ref<JavaClassWrapper> WrapClassAndDeleteLocalRef(Handle klass);
    // The Java class object of a class name ("a/b/C" is looked up as "a.b.C").
    static calvex::Ref<JavaObjectWrapper> FindClass(calvex::Ref<calvex::String> name);
    // The class of Java classes, made once.
    static calvex::Ref<JavaClassWrapper> get_ClassOfClasses();
    // Drops the class of Java classes: the runtime that made it is going away.
    static void ForgetClassOfClasses();

    bool m_Disposed;
    Handle m_JObject;
    Handle m_JClass;

    static inline bool s_EnableDebugPrints = false;

private:
    template <class T> T CallWith(bool isStatic, calvex::Ref<calvex::String> methodName, Arguments arguments);
    static inline calvex::Ref<JavaClassWrapper> s_ClassOfClasses;
};

class JavaClassWrapper : public JavaObjectWrapper
{
    CALVEX_CLASS(JavaClassWrapper, JavaObjectWrapper);

public:
    void Ctor(calvex::Ref<calvex::String> className);
    // A zero handle raises; else a global reference to the class, no object.
    void Ctor(Handle klass);
    void InitFromName(calvex::Ref<calvex::String> className);
};

namespace detail
{
template <class T> struct IsManagedArrayRef : std::false_type
{
};
template <class E> struct IsManagedArrayRef<calvex::Ref<calvex::Array<E>>> : std::true_type
{
};
// The Java argument kinds a call's result may have.
template <class T>
constexpr bool kIsJavaPrimitive =
    std::is_same_v<T, int32_t> || std::is_same_v<T, bool> || std::is_same_v<T, uint8_t> ||
    std::is_same_v<T, int16_t> || std::is_same_v<T, int64_t> || std::is_same_v<T, float> ||
    std::is_same_v<T, double> || std::is_same_v<T, char16_t>;

template <class T>
T CallPrimitive(bool isStatic, void* receiver, void* method, AndroidJNI::Arguments arguments)
{
    using S = JNISafeCalls;
    if constexpr (std::is_same_v<T, int32_t>)
        return isStatic ? S::CallStaticIntMethod(receiver, method, arguments)
                        : S::CallIntMethod(receiver, method, arguments);
    else if constexpr (std::is_same_v<T, bool>)
        return isStatic ? S::CallStaticBooleanMethod(receiver, method, arguments)
                        : S::CallBooleanMethod(receiver, method, arguments);
    else if constexpr (std::is_same_v<T, uint8_t>)
        return isStatic ? S::CallStaticByteMethod(receiver, method, arguments)
                        : S::CallByteMethod(receiver, method, arguments);
    else if constexpr (std::is_same_v<T, int16_t>)
        return isStatic ? S::CallStaticShortMethod(receiver, method, arguments)
                        : S::CallShortMethod(receiver, method, arguments);
    else if constexpr (std::is_same_v<T, int64_t>)
        return isStatic ? S::CallStaticLongMethod(receiver, method, arguments)
                        : S::CallLongMethod(receiver, method, arguments);
    else if constexpr (std::is_same_v<T, float>)
        return isStatic ? S::CallStaticFloatMethod(receiver, method, arguments)
                        : S::CallFloatMethod(receiver, method, arguments);
    else if constexpr (std::is_same_v<T, double>)
        return isStatic ? S::CallStaticDoubleMethod(receiver, method, arguments)
                        : S::CallDoubleMethod(receiver, method, arguments);
    else
        return isStatic ? S::CallStaticCharMethod(receiver, method, arguments)
                        : S::CallCharMethod(receiver, method, arguments);
}

// The object call of a static or instance method.
void* CallObject(bool isStatic, void* receiver, void* method, AndroidJNI::Arguments arguments);
} // namespace detail

template <class T>
T JavaObjectWrapper::Call(JavaObjectWrapper* self, calvex::Ref<calvex::String> methodName,
                          Arguments arguments)
{
    if (self == nullptr)
        calvex::RaiseNullReference("Object reference not set to an instance of an object");
    return self->CallInternal<T>(std::move(methodName), std::move(arguments));
}

template <class T>
T JavaObjectWrapper::CallStatic(JavaObjectWrapper* self, calvex::Ref<calvex::String> methodName,
                                Arguments arguments)
{
    if (self == nullptr)
        calvex::RaiseNullReference("Object reference not set to an instance of an object");
    return self->CallStaticInternal<T>(std::move(methodName), std::move(arguments));
}

template <class T>
T JavaObjectWrapper::CallInternal(calvex::Ref<calvex::String> methodName, Arguments arguments)
{
    return CallWith<T>(false, std::move(methodName), std::move(arguments));
}

template <class T>
T JavaObjectWrapper::CallStaticInternal(calvex::Ref<calvex::String> methodName, Arguments arguments)
{
    return CallWith<T>(true, std::move(methodName), std::move(arguments));
}

template <class T>
T JavaObjectWrapper::CallWith(bool isStatic, calvex::Ref<calvex::String> methodName, Arguments arguments)
{
    arguments = _AndroidJNIHelper::OrOneNull(std::move(arguments));
    void* const method = AndroidJNIHelper::ResolveMethod<T>(m_JClass, methodName, arguments, isStatic);
    calvex::Ref<JValueArray> values = AndroidJNIHelper::BuildArgumentArray(arguments);
    void* const receiver = isStatic ? m_JClass : m_JObject;
    struct Release
    {
        const Arguments& arguments;
        const calvex::Ref<JValueArray>& values;
        ~Release() { AndroidJNIHelper::ReleaseArgumentArray(arguments, values); }
    } release{arguments, values};
    if constexpr (detail::kIsJavaPrimitive<T>)
        return detail::CallPrimitive<T>(isStatic, receiver, method, values);
    else if constexpr (std::is_arithmetic_v<T>)
        return T();
    else if constexpr (std::is_same_v<T, calvex::Ref<calvex::String>>)
        return isStatic ? JNISafeCalls::CallStaticStringMethod(receiver, method, values)
                        : JNISafeCalls::CallStringMethod(receiver, method, values);
    else if constexpr (std::is_same_v<T, calvex::Ref<JavaClassWrapper>>)
        return WrapClassAndDeleteLocalRef(detail::CallObject(isStatic, receiver, method, values));
    else if constexpr (std::is_same_v<T, calvex::Ref<JavaObjectWrapper>>)
        return WrapAndDeleteLocalRef(detail::CallObject(isStatic, receiver, method, values));
    else if constexpr (detail::IsManagedArrayRef<T>::value)
    {
        void* const array = detail::CallObject(isStatic, receiver, method, values);
        struct Delete
        {
            void* array;
            ~Delete() { JNISafeCalls::DeleteLocalRef(array); }
        } deleteArray{array};
        return AndroidJNIHelper::FromJavaArray<T>(array);
    }
    else
    {
        _AndroidJNIHelper::RaiseUnsupported("Call: the result type ", calvex::ElementClassOf<T>(),
                                            " has no Java counterpart");
    }
}
} // namespace OrvelEngine
