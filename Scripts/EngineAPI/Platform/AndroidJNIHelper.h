#pragma once

#include "Scripts/EngineAPI/Platform/AndroidJNI.h"

// The helpers between script values and the Java bridge: Java type
// signatures of values and types, method lookup by name and signature, call
// arguments built from and released after managed arguments, and arrays
// converted both ways. AndroidJNIHelper forwards to _AndroidJNIHelper, which
// does the work; the engine looks both up by name at start-up. Unsupported
// argument, array and signature types raise an Exception naming the type.
// Delegates have no class of their own in this runtime, so any delegate
// argument is taken as a Java runnable.
namespace OrvelEngine
{
class AndroidJavaProxy;

class _AndroidJNIHelper : public calvex::MObject
{
    CALVEX_CLASS(_AndroidJNIHelper, calvex::MObject);

public:
    using Handle = void*;
    using Text = calvex::Ref<calvex::String>;
    using Arguments = calvex::Ref<calvex::Array<calvex::Ref<calvex::MObject>>>;
    using Runnable = calvex::Ref<calvex::DelegateList>;

    // The signature of a value, or of a type passed as the value (a System.Type).
    static Text SignatureOf(calvex::Ref<calvex::MObject> value);
    // "(" and the arguments' signatures, then the closing of a method without result.
    static Text SignatureOfArguments(Arguments arguments);
    // "(", the arguments' signatures, ")" and the signature of the result class.
    static Text SignatureOfCall(Arguments arguments, const calvex::ClassInfo* result);
    template <class T> static Text SignatureOf(Arguments arguments)
    {
        return SignatureOfCall(std::move(arguments), calvex::ElementClassOf<T>());
    }

    // The method's identifier through the reflected method, else through the
    // plain lookup; zero when neither finds one and nothing raised.
    static Handle ResolveMethod(Handle klass, Text name, Text signature, bool isStatic);
    static Handle ResolveMethodFor(Handle klass, Text name, Arguments arguments, bool isStatic);
    template <class T>
    static Handle ResolveMethod(Handle klass, Text name, Arguments arguments, bool isStatic)
    {
        return ResolveMethod(klass, std::move(name), SignatureOf<T>(std::move(arguments)), isStatic);
    }

    static Handle WrapRunnable(Runnable runnable);
    static calvex::Ref<JValueArray> BuildArgumentArray(Arguments arguments);
    static void ReleaseArgumentArray(Arguments arguments, calvex::Ref<JValueArray> values);
    static Handle ToJavaArray(calvex::Ref<calvex::ArrayBase> array);
    // A managed array of an array class from a Java array.
    static calvex::Ref<calvex::MObject> FromJavaArray(Handle array, const calvex::ClassInfo* arrayClass);
    template <class T> static T FromJavaArray(Handle array)
    {
        calvex::Ref<calvex::MObject> result = FromJavaArray(array, calvex::ElementClassOf<T>());
        return T(static_cast<typename calvex::IsRef<T>::Target*>(result.Get()));
    }

    // Null arguments stand for one null argument.
    static Arguments OrOneNull(Arguments arguments);
    [[noreturn]] static void RaiseUnsupported(const char* before, const calvex::ClassInfo* type,
                                              const char* after);
};

class AndroidJNIHelper : public calvex::MObject
{
    CALVEX_CLASS(AndroidJNIHelper, calvex::MObject);

public:
    using Handle = _AndroidJNIHelper::Handle;
    using Text = _AndroidJNIHelper::Text;
    using Arguments = _AndroidJNIHelper::Arguments;

    static Handle ResolveMethod(Handle klass, Text name, Text signature, bool isStatic)
    {
        return _AndroidJNIHelper::ResolveMethod(klass, std::move(name), std::move(signature), isStatic);
    }
    static Handle ResolveMethodFor(Handle klass, Text name, Arguments arguments, bool isStatic)
    {
        return _AndroidJNIHelper::ResolveMethodFor(klass, std::move(name), std::move(arguments), isStatic);
    }
    template <class T>
    static Handle ResolveMethod(Handle klass, Text name, Arguments arguments, bool isStatic)
    {
        return _AndroidJNIHelper::ResolveMethod<T>(klass, std::move(name), std::move(arguments), isStatic);
    }
    static Handle WrapRunnable(_AndroidJNIHelper::Runnable runnable)
    {
        return _AndroidJNIHelper::WrapRunnable(std::move(runnable));
    }
    static calvex::Ref<JValueArray> BuildArgumentArray(Arguments arguments)
    {
        return _AndroidJNIHelper::BuildArgumentArray(std::move(arguments));
    }
    static void ReleaseArgumentArray(Arguments arguments, calvex::Ref<JValueArray> values)
    {
        _AndroidJNIHelper::ReleaseArgumentArray(std::move(arguments), std::move(values));
    }
    template <class T> static T FromJavaArray(Handle array)
    {
        return _AndroidJNIHelper::FromJavaArray<T>(array);
    }
    // A Java object forwarding a Java interface's calls to the proxy; zero here.
    static Handle CreateJavaProxy(calvex::Ref<AndroidJavaProxy> proxy);
};
} // namespace OrvelEngine
