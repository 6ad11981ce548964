#include "Scripts/EngineAPI/Platform/JavaReflection.h"

#include "Scripts/EngineAPI/Platform/JNISafeCalls.h"

#include <string_view>

using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
constexpr std::string_view kHelperClass = "org/orvel/bridge/Reflection";

calvex::Ref<calvex::String> Text(std::string_view text)
{
    return calvex::NewString(text);
}

// The static method of the helper class of a name and signature.
JavaReflection::Handle HelperMethod(std::string_view name, std::string_view signature)
{
    return JavaReflection::GetStaticMethodID(Text(kHelperClass), Text(name), Text(signature));
}
} // namespace

void JavaReflection::Reflect(calvex::ClassBuilder<JavaReflection>& r)
{
    using J = JavaReflection;
    r.StaticCtor(&J::StaticInit);
    r.Method("GetStaticMethodID", &J::GetStaticMethodID, Public | Static);
    r.Method("IsPrimitive", &J::IsPrimitive, Public | Static);
    r.Method("IsAssignableFrom", &J::IsAssignableFrom, Public | Static);
    r.Method("GetMethodMember", &J::GetMethodMember, Public | Static);
}

void JavaReflection::StaticInit()
{
    const Handle local = JNISafeCalls::FindClass(Text(kHelperClass));
    s_ReflectionHelperClass = AndroidJNI::NewGlobalRef(local);
    JNISafeCalls::DeleteLocalRef(local);
    s_ConstructorMember = HelperMethod("getConstructorMember", "(Ljava/lang/Class;Ljava/lang/String;)"
                                                               "Ljava/lang/reflect/Constructor;");
    s_MethodMember =
        HelperMethod("getMethodMember", "(Ljava/lang/Class;Ljava/lang/String;Ljava/lang/String;Z)"
                                        "Ljava/lang/reflect/Method;");
    s_FieldMember = HelperMethod("getFieldMember", "(Ljava/lang/Class;Ljava/lang/String;Ljava/lang/String;Z)"
                                                   "Ljava/lang/reflect/Field;");
    s_NewProxyInstance = HelperMethod("newProxyInstance", "(ILjava/lang/Class;)Ljava/lang/Object;");
}

JavaReflection::Handle JavaReflection::GetStaticMethodID(calvex::Ref<calvex::String> className,
                                                         calvex::Ref<calvex::String> name,
                                                         calvex::Ref<calvex::String> signature)
{
    const Handle klass = JNISafeCalls::FindClass(std::move(className));
    struct Delete
    {
        Handle klass;
        ~Delete() { JNISafeCalls::DeleteLocalRef(klass); }
    } deleteClass{klass};
    return JNISafeCalls::GetStaticMethodID(klass, std::move(name), std::move(signature));
}

bool JavaReflection::IsPrimitive(calvex::Ref<calvex::MObject> type)
{
    if (type.IsNull())
        calvex::RaiseNullReference("Object reference not set to an instance of an object");
    return calvex::IsPrimitiveClass(calvex::ClassOfTypeObject(type.Get()));
}

bool JavaReflection::IsAssignableFrom(calvex::Ref<calvex::MObject> target,
                                      calvex::Ref<calvex::MObject> source)
{
    if (target.IsNull())
        calvex::RaiseNullReference("Object reference not set to an instance of an object");
    if (source.IsNull())
        return false;
    return calvex::IsAssignableFrom(calvex::ClassOfTypeObject(target.Get()),
                                    calvex::ClassOfTypeObject(source.Get()));
}

JavaReflection::Handle JavaReflection::GetMethodMember(Handle klass, calvex::Ref<calvex::String> name,
                                                       calvex::Ref<calvex::String> signature, bool isStatic)
{
    calvex::EnsureInitialized<JavaReflection>();
    calvex::Ref<JValueArray> arguments = JValueArray::New(4);
    (*arguments)[0].l = klass;
    (*arguments)[1].l = JNISafeCalls::NewStringUTF(std::move(name));
    struct Delete
    {
        calvex::Ref<JValueArray>& arguments;
        ~Delete()
        {
            JNISafeCalls::DeleteLocalRef((*arguments)[1].l);
            JNISafeCalls::DeleteLocalRef((*arguments)[2].l);
        }
    } deleteTexts{arguments};
    (*arguments)[2].l = JNISafeCalls::NewStringUTF(std::move(signature));
    (*arguments)[3].z = isStatic;
    return JNISafeCalls::CallStaticObjectMethod(s_ReflectionHelperClass, s_MethodMember, arguments);
}
} // namespace OrvelEngine
