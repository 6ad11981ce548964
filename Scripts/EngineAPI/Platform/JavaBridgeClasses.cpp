/*
 * Declares the Java bridge's types to the assembly builder, which connects each name in the engine
 * namespace with its C++ type.
 */
#include "Scripts/EngineAPI/Platform/JavaBridgeClasses.h"

#include "Scripts/EngineAPI/Platform/AndroidJNI.h"
#include "Scripts/EngineAPI/Platform/AndroidJNIHelper.h"
#include "Scripts/EngineAPI/Platform/AndroidJavaProxy.h"
#include "Scripts/EngineAPI/Platform/JNISafeCalls.h"
#include "Scripts/EngineAPI/Platform/JavaException.h"
#include "Scripts/EngineAPI/Platform/JavaObjectWrapper.h"
#include "Scripts/EngineAPI/Platform/JavaReflection.h"

namespace OrvelEngine
{
// The order of the calls matters: a base has to be declared before the classes deriving from it,
// so a new class goes after its base.
void RegisterJavaBridgeClasses(calvex::AssemblyBuilder& a)
{
    constexpr const char* kEngine = "OrvelEngine";
    // A value type, registered with a free reflect function where the classes below pass type
    // flags or nothing.
    a.Struct<jvalue>(kEngine, "jvalue", &ReflectJValue);
    // Public is given only to this class and AndroidJNIHelper; the others are declared without it.
    a.Class<AndroidJNI>(kEngine, "AndroidJNI", calvex::TA::Public | calvex::TA::Sealed);
    a.Class<JavaException>(kEngine, "JavaException");
    a.Class<JNISafeCalls>(kEngine, "JNISafeCalls", calvex::TA::Sealed);
    a.Class<JavaObjectWrapper>(kEngine, "JavaObjectWrapper");
    a.Class<JavaClassWrapper>(kEngine, "JavaClassWrapper");
    a.Class<AndroidJavaProxy>(kEngine, "AndroidJavaProxy");
    a.Class<JavaRunnableProxy>(kEngine, "JavaRunnableProxy", calvex::TA::Sealed);
    a.Class<JavaReflection>(kEngine, "JavaReflection", calvex::TA::Sealed);
    a.Class<_AndroidJNIHelper>(kEngine, "_AndroidJNIHelper", calvex::TA::Sealed);
    a.Class<AndroidJNIHelper>(kEngine, "AndroidJNIHelper", calvex::TA::Public | calvex::TA::Sealed);
}
} // namespace OrvelEngine
