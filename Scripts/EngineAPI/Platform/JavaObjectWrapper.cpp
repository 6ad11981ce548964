#include "Scripts/EngineAPI/Platform/JavaObjectWrapper.h"

#include "Scripts/EngineAPI/Core/Debug.h"

#include <string_view>

using calvex::Ref;
using calvex::String;
using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
constexpr std::string_view kClassOfClasses = "java/lang/Class";
constexpr std::string_view kClassLookup = "forName";

[[noreturn]] void RaiseNoJavaObject(const char* what)
{
    calvex::RaiseFormatted(calvex::SystemExceptionClass("Exception"), "%s", what);
}
} // namespace

void* detail::CallObject(bool isStatic, void* receiver, void* method, AndroidJNI::Arguments arguments)
{
    return isStatic ? JNISafeCalls::CallStaticObjectMethod(receiver, method, std::move(arguments))
                    : JNISafeCalls::CallObjectMethod(receiver, method, std::move(arguments));
}

void JavaObjectWrapper::Reflect(calvex::ClassBuilder<JavaObjectWrapper>& r)
{
    using W = JavaObjectWrapper;
    using Plain = void (W::*)();
    using WithHandle = void (W::*)(Handle);
    using DisposeWith = void (W::*)(bool);
    using DisposePlain = void (W::*)();
    using VoidCall = void (W::*)(Ref<String>, Arguments);
    r.Field("m_disposed", &W::m_Disposed, calvex::FA::Private);
    r.Native(&W::m_JObject);
    r.Native(&W::m_JClass);
    r.StaticField("enableDebugPrints", &W::s_EnableDebugPrints, calvex::FA::Private);
    r.Method(".ctor", static_cast<Plain>(&W::Ctor));
    r.Method(".ctor", static_cast<WithHandle>(&W::Ctor));
    r.Method("Dispose", static_cast<DisposeWith>(&W::Dispose), calvex::FA::Family | calvex::MA::Virtual);
    r.Method("Dispose", static_cast<DisposePlain>(&W::Dispose));
    r.Method("System.IDisposable.Dispose", &W::DisposeAndSuppress, calvex::MA::Private);
    r.Method("GetRawObject", &W::GetRawObject);
    r.Method("GetRawClass", &W::GetRawClass);
    r.Method("GetRawObjectPtr", &W::GetRawObject);
    r.Method("GetRawClassPtr", &W::GetRawClass);
    r.Method("DebugPrint", &W::DebugPrint, calvex::FA::Family);
    r.Method("Call", static_cast<VoidCall>(&W::Call));
    r.Method("CallVoidInternal", &W::CallVoidInternal, calvex::FA::Family);
    r.Method("WrapAndDeleteLocalRef", &W::WrapAndDeleteLocalRef, Public | Static);
    r.Method("WrapClassAndDeleteLocalRef", &W::WrapClassAndDeleteLocalRef, Public | Static);
    r.Method("FindClass", &W::FindClass, Public | Static);
    r.Method("get_ClassOfClasses", &W::get_ClassOfClasses, calvex::FA::Family | Static);
    r.Finalizer(&W::Finalize);
}

void JavaObjectWrapper::Ctor(Handle object)
{
    if (object == nullptr)
        RaiseNoJavaObject("A Java object wrapper needs a Java object (the handle is zero).");
    const Handle klass = JNISafeCalls::GetObjectClass(object);
    m_JObject = AndroidJNI::NewGlobalRef(object);
    m_JClass = AndroidJNI::NewGlobalRef(klass);
    JNISafeCalls::DeleteLocalRef(klass);
}

void JavaObjectWrapper::Dispose(bool)
{
    if (m_Disposed)
        return;
    m_Disposed = true;
    JNISafeCalls::DeleteGlobalRef(m_JObject);
    JNISafeCalls::DeleteGlobalRef(m_JClass);
}

void JavaObjectWrapper::DisposeAndSuppress()
{
    // After this the finalizer finds the wrapper disposed and does nothing.
    Dispose(true);
}

void JavaObjectWrapper::Finalize()
{
    Dispose(true);
}

void JavaObjectWrapper::DebugPrint(Ref<String> text)
{
    if (s_EnableDebugPrints)
        Debug::Log(Ref<calvex::MObject>(text.Get()));
}

void JavaObjectWrapper::CallVoidInternal(Ref<String> methodName, Arguments arguments)
{
    arguments = _AndroidJNIHelper::OrOneNull(std::move(arguments));
    const Handle method =
        AndroidJNIHelper::ResolveMethodFor(m_JClass, std::move(methodName), arguments, false);
    Ref<JValueArray> values = AndroidJNIHelper::BuildArgumentArray(arguments);
    struct Release
    {
        const Arguments& arguments;
        const Ref<JValueArray>& values;
        ~Release() { AndroidJNIHelper::ReleaseArgumentArray(arguments, values); }
    } release{arguments, values};
    JNISafeCalls::CallVoidMethod(m_JObject, method, values);
}

Ref<JavaObjectWrapper> JavaObjectWrapper::WrapAndDeleteLocalRef(Handle object)
{
    struct Delete
    {
        Handle object;
        ~Delete() { JNISafeCalls::DeleteLocalRef(object); }
    } deleteObject{object};
    return calvex::New<JavaObjectWrapper>(object);
}

Ref<JavaClassWrapper> JavaObjectWrapper::WrapClassAndDeleteLocalRef(Handle klass)
{
    struct Delete
    {
        Handle klass;
        ~Delete() { JNISafeCalls::DeleteLocalRef(klass); }
    } deleteClass{klass};
    return calvex::New<JavaClassWrapper>(klass);
}

Ref<JavaObjectWrapper> JavaObjectWrapper::FindClass(Ref<String> name)
{
    Ref<JavaClassWrapper> classes = get_ClassOfClasses();
    Ref<String> dotted = calvex::StringReplace(name.Get(), calvex::NewString(std::string_view("/")).Get(),
                                               calvex::NewString(std::string_view(".")).Get());
    Arguments arguments = calvex::Array<Ref<calvex::MObject>>::New(1);
    (*arguments)[0] = Ref<calvex::MObject>(dotted.Get());
    return CallStatic<Ref<JavaObjectWrapper>>(classes.Get(), calvex::NewString(kClassLookup),
                                              std::move(arguments));
}

Ref<JavaClassWrapper> JavaObjectWrapper::get_ClassOfClasses()
{
    if (s_ClassOfClasses.IsNull())
        s_ClassOfClasses =
            calvex::New<JavaClassWrapper>(JNISafeCalls::FindClass(calvex::NewString(kClassOfClasses)));
    return s_ClassOfClasses;
}

void JavaObjectWrapper::ForgetClassOfClasses()
{
    s_ClassOfClasses = nullptr;
}

void JavaClassWrapper::Reflect(calvex::ClassBuilder<JavaClassWrapper>& r)
{
    using C = JavaClassWrapper;
    using ByName = void (C::*)(Ref<String>);
    using ByHandle = void (C::*)(Handle);
    r.Method(".ctor", static_cast<ByName>(&C::Ctor));
    r.Method(".ctor", static_cast<ByHandle>(&C::Ctor));
    r.Method("InitFromName", &C::InitFromName, calvex::MA::Private);
}

void JavaClassWrapper::Ctor(Ref<String> className)
{
    InitFromName(std::move(className));
}

void JavaClassWrapper::Ctor(Handle klass)
{
    if (klass == nullptr)
        RaiseNoJavaObject("A Java class wrapper needs a Java class (the handle is zero).");
    m_JClass = AndroidJNI::NewGlobalRef(klass);
    m_JObject = nullptr;
}

void JavaClassWrapper::InitFromName(Ref<String> className)
{
    DebugPrint(calvex::NewString("Java class wrapper of " +
                                 (className.IsNull() ? std::string() : className->ToUtf8())));
    Ref<JavaObjectWrapper> found = FindClass(std::move(className));
    struct Dispose
    {
        Ref<JavaObjectWrapper>& found;
        ~Dispose()
        {
            if (!found.IsNull())
                found->Dispose();
        }
    } disposeFound{found};
    if (found.IsNull())
        calvex::RaiseNullReference("Object reference not set to an instance of an object");
    m_JClass = AndroidJNI::NewGlobalRef(found->GetRawObject());
    m_JObject = nullptr;
}
} // namespace OrvelEngine
