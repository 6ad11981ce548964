#pragma once

#include "Scripts/EngineAPI/Platform/AndroidJNI.h"

// The Java side's reflection helper class, reached through the bridge: its
// class and four static methods are looked up once, by the static
// constructor; the reflected-method lookup is the one the helpers call.
namespace OrvelEngine
{
class JavaReflection : public calvex::MObject
{
    CALVEX_CLASS(JavaReflection, calvex::MObject);

public:
    using Handle = void*;

    static Handle GetStaticMethodID(calvex::Ref<calvex::String> className, calvex::Ref<calvex::String> name,
                                    calvex::Ref<calvex::String> signature);
    // System.Type's primitive and assignability tests.
    static bool IsPrimitive(calvex::Ref<calvex::MObject> type);
    static bool IsAssignableFrom(calvex::Ref<calvex::MObject> target, calvex::Ref<calvex::MObject> source);
    // The reflected Java method of a class by name, signature and static flag.
    static Handle GetMethodMember(Handle klass, calvex::Ref<calvex::String> name,
                                  calvex::Ref<calvex::String> signature, bool isStatic);

private:
    static void StaticInit();
    static inline Handle s_ReflectionHelperClass = nullptr;
    static inline Handle s_ConstructorMember = nullptr;
    static inline Handle s_MethodMember = nullptr;
    static inline Handle s_FieldMember = nullptr;
    static inline Handle s_NewProxyInstance = nullptr;
};
} // namespace OrvelEngine
