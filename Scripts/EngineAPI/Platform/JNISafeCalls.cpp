/*
 * Wraps the raw Java calls so that a Java exception surfaces as a managed one right where it
 * happened. The wrappers pass a lambda with the AndroidJNI call to Checked, which runs it and then
 * CheckException; the latter clears the pending exception, renders it to text and raises a
 * JavaException. The two delete functions stay outside this path because CheckException itself
 * relies on them for its cleanup. No state is kept here: the pending exception lives in the Java
 * environment until it is cleared.
 */
#include "Scripts/EngineAPI/Platform/JNISafeCalls.h"

#include "Scripts/EngineAPI/Platform/JavaException.h"

#include <string_view>

using calvex::MA::Public;
using calvex::MA::Static;

namespace OrvelEngine
{
namespace
{
using Handle = JNISafeCalls::Handle;
using Text = JNISafeCalls::Text;
using Arguments = JNISafeCalls::Arguments;

// What renders a pending Java exception: an instance method of the first
// class gives its text, a static method of the second its stack trace.
constexpr std::string_view kThrowableClass = "java/lang/Throwable";
// Looked up by name at run time. The signatures are JNI descriptors: "()Ljava/lang/String;" takes
// nothing and returns a String, so name and descriptor must both match the Java side exactly.
constexpr std::string_view kTextMethod = "toString";
constexpr std::string_view kTextSignature = "()Ljava/lang/String;";
// This class has to be present in the running app under exactly this name, written with slashes as
// JNI expects. Renaming or stripping it on the Java side breaks the rendering of exceptions, not
// the build.
constexpr std::string_view kStackTraceClass = "org/orvel/bridge/ExceptionText";
constexpr std::string_view kStackTraceMethod = "stackTraceOf";
constexpr std::string_view kStackTraceSignature = "(Ljava/lang/Throwable;)Ljava/lang/String;";

// The AndroidJNI lookups take managed strings, so the constants above are converted at each use.
Text NewText(std::string_view text)
{
    return calvex::NewString(text);
}

// The call, then the exception check, which also runs when the call raised:
// a Java exception raised by the check then replaces the call's.
template <class F> auto Checked(F&& call) -> decltype(call())
{
    using R = decltype(call());
    // The check sits inside the try as well. If it raises a ManagedThrow, the handler below
    // catches it, finds nothing pending any more because CheckException has already cleared it,
    // and rethrows the same JavaException.
    try
    {
        // A void result can't be stored in a variable, so such calls need a branch of their own.
        if constexpr (std::is_void_v<R>)
        {
            call();
            JNISafeCalls::CheckException();
            return;
        }
        else
        {
            // The result is held until the check has passed. After a Java exception it means
            // nothing: a 0 from an int call, for example, would look like a real answer, so it is
            // dropped when the check raises.
            R result = call();
            JNISafeCalls::CheckException();
            return result;
        }
    }
    catch (const calvex::ManagedThrow&)
    {
        // If a Java exception is pending, this raises and the rethrow below is not reached;
        // otherwise the original exception goes on unchanged.
        JNISafeCalls::CheckException();
        throw;
    }
}
} // namespace

// Pairs each name with its function. The strings are independent of the C++ identifiers, so
// renaming a function leaves its registered name as it was, and a new operation has to be added
// here to be registered at all.
void JNISafeCalls::Reflect(calvex::ClassBuilder<JNISafeCalls>& r)
{
    using J = JNISafeCalls;
    r.Method("CheckException", &J::CheckException, Public | Static);
    r.Method("DeleteLocalRef", &J::DeleteLocalRef, Public | Static);
    r.Method("DeleteGlobalRef", &J::DeleteGlobalRef, Public | Static);
    r.Method("FindClass", &J::FindClass, Public | Static);
    r.Method("GetMethodID", &J::GetMethodID, Public | Static);
    r.Method("GetStaticMethodID", &J::GetStaticMethodID, Public | Static);
    r.Method("FromReflectedMethod", &J::FromReflectedMethod, Public | Static);
    r.Method("GetObjectClass", &J::GetObjectClass, Public | Static);
    r.Method("NewStringUTF", &J::NewStringUTF, Public | Static);
    r.Method("GetStringUTFChars", &J::GetStringUTFChars, Public | Static);
    r.Method("CallStringMethod", &J::CallStringMethod, Public | Static);
    r.Method("CallObjectMethod", &J::CallObjectMethod, Public | Static);
    r.Method("CallIntMethod", &J::CallIntMethod, Public | Static);
    r.Method("CallBooleanMethod", &J::CallBooleanMethod, Public | Static);
    r.Method("CallShortMethod", &J::CallShortMethod, Public | Static);
    r.Method("CallByteMethod", &J::CallByteMethod, Public | Static);
    r.Method("CallCharMethod", &J::CallCharMethod, Public | Static);
    r.Method("CallFloatMethod", &J::CallFloatMethod, Public | Static);
    r.Method("CallDoubleMethod", &J::CallDoubleMethod, Public | Static);
    r.Method("CallLongMethod", &J::CallLongMethod, Public | Static);
    r.Method("CallVoidMethod", &J::CallVoidMethod, Public | Static);
    r.Method("CallStaticStringMethod", &J::CallStaticStringMethod, Public | Static);
    r.Method("CallStaticObjectMethod", &J::CallStaticObjectMethod, Public | Static);
    r.Method("CallStaticIntMethod", &J::CallStaticIntMethod, Public | Static);
    r.Method("CallStaticBooleanMethod", &J::CallStaticBooleanMethod, Public | Static);
    r.Method("CallStaticShortMethod", &J::CallStaticShortMethod, Public | Static);
    r.Method("CallStaticByteMethod", &J::CallStaticByteMethod, Public | Static);
    r.Method("CallStaticCharMethod", &J::CallStaticCharMethod, Public | Static);
    r.Method("CallStaticFloatMethod", &J::CallStaticFloatMethod, Public | Static);
    r.Method("CallStaticDoubleMethod", &J::CallStaticDoubleMethod, Public | Static);
    r.Method("CallStaticLongMethod", &J::CallStaticLongMethod, Public | Static);
    r.Method("ToBooleanArray", &J::ToBooleanArray, Public | Static);
    r.Method("ToByteArray", &J::ToByteArray, Public | Static);
    r.Method("ToCharArray", &J::ToCharArray, Public | Static);
    r.Method("ToShortArray", &J::ToShortArray, Public | Static);
    r.Method("ToIntArray", &J::ToIntArray, Public | Static);
    r.Method("ToLongArray", &J::ToLongArray, Public | Static);
    r.Method("ToFloatArray", &J::ToFloatArray, Public | Static);
    r.Method("ToDoubleArray", &J::ToDoubleArray, Public | Static);
    r.Method("ToObjectArray", &J::ToObjectArray, Public | Static);
    r.Method("FromBooleanArray", &J::FromBooleanArray, Public | Static);
    r.Method("FromByteArray", &J::FromByteArray, Public | Static);
    r.Method("FromCharArray", &J::FromCharArray, Public | Static);
    r.Method("FromShortArray", &J::FromShortArray, Public | Static);
    r.Method("FromIntArray", &J::FromIntArray, Public | Static);
    r.Method("FromLongArray", &J::FromLongArray, Public | Static);
    r.Method("FromFloatArray", &J::FromFloatArray, Public | Static);
    r.Method("FromDoubleArray", &J::FromDoubleArray, Public | Static);
    r.Method("GetArrayLength", &J::GetArrayLength, Public | Static);
}

// Uses the raw AndroidJNI calls throughout. Going through the checked wrappers would lead back
// into this function, and a lookup that keeps failing would then recurse without end.
void JNISafeCalls::CheckException()
{
    // Gives a local reference to the throwable, or null in the usual case that nothing is pending,
    // which makes the check cheap after a successful call.
    const Handle exception = AndroidJNI::ExceptionOccurred();
    if (exception == nullptr)
        return;
    // Must come before the lookups: JNI permits hardly any calls while an exception is pending.
    // The reference obtained above stays valid after the clear.
    AndroidJNI::ExceptionClear();
    const Handle throwable = AndroidJNI::FindClass(NewText(kThrowableClass));
    const Handle stackTraces = AndroidJNI::FindClass(NewText(kStackTraceClass));
    // Deletes the three references however the function is left, including through the raise at
    // its end. DeleteLocalRef skips null, so a class that wasn't found needs no special case.
    struct Cleanup
    {
        Handle exception, throwable, stackTraces;
        ~Cleanup()
        {
            DeleteLocalRef(exception);
            DeleteLocalRef(throwable);
            DeleteLocalRef(stackTraces);
        }
    } cleanup{exception, throwable, stackTraces};
    // Method IDs are not references, so unlike the classes they are not handed to the cleanup.
    const Handle textMethod =
        AndroidJNI::GetMethodID(throwable, NewText(kTextMethod), NewText(kTextSignature));
    const Handle stackTraceMethod =
        AndroidJNI::GetStaticMethodID(stackTraces, NewText(kStackTraceMethod), NewText(kStackTraceSignature));
    // For a Java IllegalStateException with message "x" the text is
    // "java.lang.IllegalStateException: x", so the Java type survives in the message. The empty
    // array matches the method's empty parameter list.
    Text message = AndroidJNI::CallStringMethod(exception, textMethod, JValueArray::New(0));
    // One slot for the single Throwable parameter; l is the jvalue member for object references.
    calvex::Ref<JValueArray> argument = JValueArray::New(1);
    (*argument)[0].l = exception;
    Text stackTrace = AndroidJNI::CallStaticStringMethod(stackTraces, stackTraceMethod, argument);
    // Both texts are managed strings by now, so the JavaException doesn't depend on the Java
    // references about to be deleted.
    calvex::Ref<JavaException> raised = calvex::New<JavaException>(std::move(message), std::move(stackTrace));
    calvex::Raise(raised);
}

// Has to stay unchecked: the cleanup in CheckException calls it from a destructor, possibly during
// unwinding, where a raised exception would end the program.
void JNISafeCalls::DeleteLocalRef(Handle object)
{
    if (object != nullptr)
        AndroidJNI::DeleteLocalRef(object);
}

// For global references only. These stay alive until deleted explicitly, whereas JNI frees local
// ones when the native method returns to Java; a handle must go to the delete of its own kind.
void JNISafeCalls::DeleteGlobalRef(Handle object)
{
    if (object != nullptr)
        AndroidJNI::DeleteGlobalRef(object);
}

// For a missing class JNI returns null and leaves an exception pending, so callers get a
// JavaException instead of a null handle.
Handle JNISafeCalls::FindClass(Text name)
{
    return Checked([&] { return AndroidJNI::FindClass(name); });
}

// A wrong name or signature leaves a NoSuchMethodError pending, which the check turns into a
// JavaException. The ID is for the instance calls below, not for the static ones.
Handle JNISafeCalls::GetMethodID(Handle klass, Text name, Text signature)
{
    return Checked([&] { return AndroidJNI::GetMethodID(klass, name, signature); });
}

Handle JNISafeCalls::GetStaticMethodID(Handle klass, Text name, Text signature)
{
    return Checked([&] { return AndroidJNI::GetStaticMethodID(klass, name, signature); });
}

// Takes a java.lang.reflect Method or Constructor object and gives the ID that the call functions
// expect.
Handle JNISafeCalls::FromReflectedMethod(Handle reflectedMethod)
{
    return Checked([&] { return AndroidJNI::FromReflectedMethod(reflectedMethod); });
}

Handle JNISafeCalls::GetObjectClass(Handle object)
{
    return Checked([&] { return AndroidJNI::GetObjectClass(object); });
}

// The result is a new Java string held by a reference, which the caller gives back through
// DeleteLocalRef.
Handle JNISafeCalls::NewStringUTF(Text text)
{
    return Checked([&] { return AndroidJNI::NewStringUTF(text); });
}

// Returns managed text, not a raw character buffer, so there is no matching release call in this
// class.
Text JNISafeCalls::GetStringUTFChars(Handle text)
{
    return Checked([&] { return AndroidJNI::GetStringUTFChars(text); });
}

// The instance calls need an ID from GetMethodID and the variant matching the method's return
// type. JNI raises no Java exception for a mismatch, so the check can't be relied on to catch one.
Text JNISafeCalls::CallStringMethod(Handle object, Handle method, Arguments arguments)
{
    return Checked([&] { return AndroidJNI::CallStringMethod(object, method, arguments); });
}

Handle JNISafeCalls::CallObjectMethod(Handle object, Handle method, Arguments arguments)
{
    return Checked([&] { return AndroidJNI::CallObjectMethod(object, method, arguments); });
}

int32_t JNISafeCalls::CallIntMethod(Handle object, Handle method, Arguments arguments)
{
    return Checked([&] { return AndroidJNI::CallIntMethod(object, method, arguments); });
}

bool JNISafeCalls::CallBooleanMethod(Handle object, Handle method, Arguments arguments)
{
    return Checked([&] { return AndroidJNI::CallBooleanMethod(object, method, arguments); });
}

int16_t JNISafeCalls::CallShortMethod(Handle object, Handle method, Arguments arguments)
{
    return Checked([&] { return AndroidJNI::CallShortMethod(object, method, arguments); });
}

// Java bytes are signed but arrive here unsigned: a Java -1 is read as 255.
uint8_t JNISafeCalls::CallByteMethod(Handle object, Handle method, Arguments arguments)
{
    return Checked([&] { return AndroidJNI::CallByteMethod(object, method, arguments); });
}

// A Java char is one UTF-16 unit, so a character beyond the basic plane takes two.
char16_t JNISafeCalls::CallCharMethod(Handle object, Handle method, Arguments arguments)
{
    return Checked([&] { return AndroidJNI::CallCharMethod(object, method, arguments); });
}

float JNISafeCalls::CallFloatMethod(Handle object, Handle method, Arguments arguments)
{
    return Checked([&] { return AndroidJNI::CallFloatMethod(object, method, arguments); });
}

double JNISafeCalls::CallDoubleMethod(Handle object, Handle method, Arguments arguments)
{
    return Checked([&] { return AndroidJNI::CallDoubleMethod(object, method, arguments); });
}

int64_t JNISafeCalls::CallLongMethod(Handle object, Handle method, Arguments arguments)
{
    return Checked([&] { return AndroidJNI::CallLongMethod(object, method, arguments); });
}

// Returning the void expression is valid C++; Checked takes its void branch here.
void JNISafeCalls::CallVoidMethod(Handle object, Handle method, Arguments arguments)
{
    return Checked([&] { return AndroidJNI::CallVoidMethod(object, method, arguments); });
}

// The static calls take the class instead of an object, and an ID from GetStaticMethodID.
Text JNISafeCalls::CallStaticStringMethod(Handle klass, Handle method, Arguments arguments)
{
    return Checked([&] { return AndroidJNI::CallStaticStringMethod(klass, method, arguments); });
}

Handle JNISafeCalls::CallStaticObjectMethod(Handle klass, Handle method, Arguments arguments)
{
    return Checked([&] { return AndroidJNI::CallStaticObjectMethod(klass, method, arguments); });
}

int32_t JNISafeCalls::CallStaticIntMethod(Handle klass, Handle method, Arguments arguments)
{
    return Checked([&] { return AndroidJNI::CallStaticIntMethod(klass, method, arguments); });
}

bool JNISafeCalls::CallStaticBooleanMethod(Handle klass, Handle method, Arguments arguments)
{
    return Checked([&] { return AndroidJNI::CallStaticBooleanMethod(klass, method, arguments); });
}

int16_t JNISafeCalls::CallStaticShortMethod(Handle klass, Handle method, Arguments arguments)
{
    return Checked([&] { return AndroidJNI::CallStaticShortMethod(klass, method, arguments); });
}

uint8_t JNISafeCalls::CallStaticByteMethod(Handle klass, Handle method, Arguments arguments)
{
    return Checked([&] { return AndroidJNI::CallStaticByteMethod(klass, method, arguments); });
}

char16_t JNISafeCalls::CallStaticCharMethod(Handle klass, Handle method, Arguments arguments)
{
    return Checked([&] { return AndroidJNI::CallStaticCharMethod(klass, method, arguments); });
}

float JNISafeCalls::CallStaticFloatMethod(Handle klass, Handle method, Arguments arguments)
{
    return Checked([&] { return AndroidJNI::CallStaticFloatMethod(klass, method, arguments); });
}

double JNISafeCalls::CallStaticDoubleMethod(Handle klass, Handle method, Arguments arguments)
{
    return Checked([&] { return AndroidJNI::CallStaticDoubleMethod(klass, method, arguments); });
}

int64_t JNISafeCalls::CallStaticLongMethod(Handle klass, Handle method, Arguments arguments)
{
    return Checked([&] { return AndroidJNI::CallStaticLongMethod(klass, method, arguments); });
}

// The To functions turn a managed array into a Java one and return its handle. Running out of Java
// memory, for instance, shows up as a JavaException and not as a null handle.
Handle JNISafeCalls::ToBooleanArray(ArrayOf<bool> array)
{
    return Checked([&] { return AndroidJNI::ToBooleanArray(array); });
}

Handle JNISafeCalls::ToByteArray(ArrayOf<uint8_t> array)
{
    return Checked([&] { return AndroidJNI::ToByteArray(array); });
}

Handle JNISafeCalls::ToCharArray(ArrayOf<char16_t> array)
{
    return Checked([&] { return AndroidJNI::ToCharArray(array); });
}

Handle JNISafeCalls::ToShortArray(ArrayOf<int16_t> array)
{
    return Checked([&] { return AndroidJNI::ToShortArray(array); });
}

Handle JNISafeCalls::ToIntArray(ArrayOf<int32_t> array)
{
    return Checked([&] { return AndroidJNI::ToIntArray(array); });
}

Handle JNISafeCalls::ToLongArray(ArrayOf<int64_t> array)
{
    return Checked([&] { return AndroidJNI::ToLongArray(array); });
}

Handle JNISafeCalls::ToFloatArray(ArrayOf<float> array)
{
    return Checked([&] { return AndroidJNI::ToFloatArray(array); });
}

Handle JNISafeCalls::ToDoubleArray(ArrayOf<double> array)
{
    return Checked([&] { return AndroidJNI::ToDoubleArray(array); });
}

// Java arrays of objects are typed, so the element class is passed too. It should be a class that
// all the elements are instances of, since Java refuses to store others.
Handle JNISafeCalls::ToObjectArray(ArrayOf<Handle> array, Handle elementClass)
{
    return Checked([&] { return AndroidJNI::ToObjectArray(array, elementClass); });
}

// The From functions go the other way. The element type must match the Java array's own, as the
// handle itself doesn't carry it.
JNISafeCalls::ArrayOf<bool> JNISafeCalls::FromBooleanArray(Handle array)
{
    return Checked([&] { return AndroidJNI::FromBooleanArray(array); });
}

JNISafeCalls::ArrayOf<uint8_t> JNISafeCalls::FromByteArray(Handle array)
{
    return Checked([&] { return AndroidJNI::FromByteArray(array); });
}

// Elements are UTF-16 units, as in CallCharMethod.
JNISafeCalls::ArrayOf<char16_t> JNISafeCalls::FromCharArray(Handle array)
{
    return Checked([&] { return AndroidJNI::FromCharArray(array); });
}

JNISafeCalls::ArrayOf<int16_t> JNISafeCalls::FromShortArray(Handle array)
{
    return Checked([&] { return AndroidJNI::FromShortArray(array); });
}

JNISafeCalls::ArrayOf<int32_t> JNISafeCalls::FromIntArray(Handle array)
{
    return Checked([&] { return AndroidJNI::FromIntArray(array); });
}

JNISafeCalls::ArrayOf<int64_t> JNISafeCalls::FromLongArray(Handle array)
{
    return Checked([&] { return AndroidJNI::FromLongArray(array); });
}

JNISafeCalls::ArrayOf<float> JNISafeCalls::FromFloatArray(Handle array)
{
    return Checked([&] { return AndroidJNI::FromFloatArray(array); });
}

JNISafeCalls::ArrayOf<double> JNISafeCalls::FromDoubleArray(Handle array)
{
    return Checked([&] { return AndroidJNI::FromDoubleArray(array); });
}

// Counts elements, not bytes: a Java int array of 3 gives 3.
int32_t JNISafeCalls::GetArrayLength(Handle array)
{
    return Checked([&] { return AndroidJNI::GetArrayLength(array); });
}
} // namespace OrvelEngine
