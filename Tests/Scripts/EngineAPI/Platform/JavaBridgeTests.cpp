/*
 * Tests the Java bridge in two layers. The first test looks up the registered internal calls by
 * name, casts each to its own signature and calls it directly. The others run the signature,
 * argument, wrapper and exception helpers over FakeJava, whose static functions take over some of
 * those names, note calls in a list and answer from tables that a test fills beforehand. Handles
 * are made-up numbers that get compared and printed but never dereferenced, so the exact value
 * shows which object, class or reference a helper passed on.
 */
#include "Scripts/EngineAPI/Platform/AndroidJNI.h"
#include "Scripts/EngineAPI/Platform/AndroidJNIHelper.h"
#include "Scripts/EngineAPI/Platform/AndroidJavaProxy.h"
#include "Scripts/EngineAPI/Platform/JNISafeCalls.h"
#include "Scripts/EngineAPI/Platform/JavaException.h"
#include "Scripts/EngineAPI/Platform/JavaObjectWrapper.h"

#include "Runtime/Scripting/Bindings/ScriptingInterfaceBindings.h"
#include "Tests/Runtime/Mono/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The Java bridge where there is no Java machine: every operation answers
// zero, and the helpers above it raise or answer zero values. Their own
// logic (argument building, element classes, disposal, name lookups,
// pending Java exceptions) is checked over counting bodies that the tests
// register over the zero ones before any bridge slot resolves.

using namespace OrvelEngine;
using calvex::MObject;
using calvex::Ref;
using MString = calvex::String;

namespace
{
using Handle = void*;

// Turns a number into an opaque handle. It points at nothing, so it may be compared and passed on
// but not read through.
Handle H(uintptr_t value)
{
    return reinterpret_cast<Handle>(value);
}
// The way back to a number, for use as a map key, for printing and for setting bits.
uintptr_t U(Handle handle)
{
    return reinterpret_cast<uintptr_t>(handle);
}
Ref<MString> Text(const char* text)
{
    return calvex::NewString(std::string_view(text));
}
// Takes null as well, so an absent string can be compared or looked up like any other text.
std::string Utf8(MString* text)
{
    return text == nullptr ? "<null>" : text->ToUtf8();
}
// The managed class follows from T, so callers name it: Boxed<uint8_t>(1) and Boxed<int32_t>(1)
// hold the same number but have different Java signatures.
template <class T> Ref<MObject> Boxed(T value)
{
    return Ref<MObject>(calvex::Box(calvex::ClassOf<T>(), &value));
}
// Gives the type object of a class. The signature code reads it as the type it names, not as an
// object of its own class.
Ref<MObject> TypeOf(const calvex::ClassInfo* klass)
{
    return Ref<MObject>(calvex::TypeObjectOf(klass));
}
// Builds the managed argument array a script call would pass. A null value stays in its place as a
// null argument.
_AndroidJNIHelper::Arguments Args(std::vector<Ref<MObject>> values)
{
    auto array = calvex::Array<Ref<MObject>>::New(static_cast<int64_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        (*array)[static_cast<uint32_t>(i)] = values[i];
    return array;
}

using ScriptFixtureJavaBridge = ScriptFixture;

// Each row calls the registered body of one operation with arguments that
// are not zero and checks the zero of its result type.
TEST_F(ScriptFixtureJavaBridge, EveryOperationAnswersTheZeroOfItsTypeAndLeavesItsArgumentsAlone)
{
    // The registered bodies themselves, whatever slots resolved to earlier.
    RegisterAndroidJNIBindings();
    calvex::InvocationScope invocation;
    const Handle h = H(0x1234);
    Ref<MString> text = Text("java/lang/Object");
    Ref<JValueArray> values = JValueArray::New(2);
    (*values)[0].i = 7;
    auto ints = calvex::Array<int32_t>::New(1);
    (*ints)[0] = 9;
    auto handles = calvex::Array<Handle>::New(1);
    (*handles)[0] = h;
    // A name that is not registered gives a null function, which the checks for the absent static
    // void call rely on.
    auto body = [](const char* name) { return calvex::ResolveInternalCall(name).function; };
// Adjacent literals are joined, so JNI "FindClass" is "OrvelEngine.AndroidJNI::FindClass".
#define JNI "OrvelEngine.AndroidJNI::"
    using CallOf = calvex::ArrayBase*;
    struct Row
    {
        const char* name;
        // Receives the raw function and casts it back. The cast must name the body's exact
        // signature, as a call through another type is undefined. For a void body the comma
        // operator makes the call and then yields true, so the row passes once the call returns.
        std::function<bool(void*)> answersZero;
    };
    const std::vector<Row> rows = {
        {JNI "FindClass",
         [&](void* f) { return reinterpret_cast<Handle (*)(MString*)>(f)(text.Get()) == nullptr; }},
        {JNI "FromReflectedMethod",
         [&](void* f) { return reinterpret_cast<Handle (*)(Handle)>(f)(h) == nullptr; }},
        {JNI "GetObjectClass",
         [&](void* f) { return reinterpret_cast<Handle (*)(Handle)>(f)(h) == nullptr; }},
        {JNI "GetMethodID",
         [&](void* f)
         {
             return reinterpret_cast<Handle (*)(Handle, MString*, MString*)>(f)(h, text.Get(), text.Get()) ==
                    nullptr;
         }},
        {JNI "GetStaticMethodID",
         [&](void* f)
         {
             return reinterpret_cast<Handle (*)(Handle, MString*, MString*)>(f)(h, text.Get(), text.Get()) ==
                    nullptr;
         }},
        {JNI "ExceptionOccurred", [&](void* f) { return reinterpret_cast<Handle (*)()>(f)() == nullptr; }},
        {JNI "ExceptionClear", [&](void* f) { return reinterpret_cast<void (*)()>(f)(), true; }},
        {JNI "NewGlobalRef", [&](void* f) { return reinterpret_cast<Handle (*)(Handle)>(f)(h) == nullptr; }},
        {JNI "DeleteGlobalRef", [&](void* f) { return reinterpret_cast<void (*)(Handle)>(f)(h), true; }},
        {JNI "DeleteLocalRef", [&](void* f) { return reinterpret_cast<void (*)(Handle)>(f)(h), true; }},
        {JNI "NewStringUTF",
         [&](void* f) { return reinterpret_cast<Handle (*)(MString*)>(f)(text.Get()) == nullptr; }},
        {JNI "GetStringUTFChars",
         [&](void* f) { return reinterpret_cast<MString* (*)(Handle)>(f)(h) == nullptr; }},
        {JNI "ToIntArray", [&](void* f)
         { return reinterpret_cast<Handle (*)(calvex::Array<int32_t>*)>(f)(ints.Get()) == nullptr; }},
        {JNI "ToObjectArray",
         [&](void* f) {
             return reinterpret_cast<Handle (*)(calvex::Array<Handle>*, Handle)>(f)(handles.Get(), h) ==
                    nullptr;
         }},
        {JNI "GetArrayLength", [&](void* f) { return reinterpret_cast<int32_t (*)(Handle)>(f)(h) == 0; }},
        {JNI "NewObjectArray", [&](void* f)
         { return reinterpret_cast<Handle (*)(int32_t, Handle, Handle)>(f)(3, h, h) == nullptr; }},
        {JNI "GetObjectArrayElement",
         [&](void* f) { return reinterpret_cast<Handle (*)(Handle, int32_t)>(f)(h, 1) == nullptr; }},
        {JNI "SetObjectArrayElement",
         [&](void* f) { return reinterpret_cast<void (*)(Handle, int32_t, Handle)>(f)(h, 1, h), true; }},
        {"OrvelEngine.AndroidJNIHelper::CreateJavaProxy",
         [&](void* f) { return reinterpret_cast<Handle (*)(MObject*)>(f)(text.Get()) == nullptr; }},
    };
    for (const Row& row : rows)
    {
        void* const function = body(row.name);
        // The next line calls through this pointer, so a name that is not registered must end the
        // test here.
        ASSERT_NE(function, nullptr) << row.name;
        EXPECT_TRUE(row.answersZero(function)) << row.name;
    }
    // The calls, instance and static, and the array conversions, by type.
    auto calls = [&](const char* kind, auto zero, bool hasStatic = true)
    {
        using R = decltype(zero);
        // Names are put together from parts: "Call" + "Int" + "Method" is the instance call and
        // "CallStatic" + "Int" + "Method" the static one. Both take two handles and the argument
        // array, so one cast fits both.
        for (const std::string prefix : {"Call", "CallStatic"})
        {
            const std::string name = JNI + prefix + kind + "Method";
            if (prefix == "CallStatic" && !hasStatic)
            {
                EXPECT_EQ(body(name.c_str()), nullptr) << "there is no static void call";
                continue;
            }
            // The return type R is the type of zero, so the rows below write uint8_t() or
            // int16_t(). A bare 0 would make the cast return int.
            auto* call = reinterpret_cast<R (*)(Handle, Handle, CallOf)>(body(name.c_str()));
            ASSERT_NE(call, nullptr) << name;
            EXPECT_EQ(call(h, h, values.Get()), zero) << name;
        }
    };
    calls("String", static_cast<MString*>(nullptr));
    calls("Object", Handle());
    calls("Int", int32_t());
    calls("Boolean", false);
    calls("Short", int16_t());
    calls("Byte", uint8_t());
    calls("Char", char16_t());
    calls("Float", 0.0f);
    calls("Double", 0.0);
    calls("Long", int64_t());
    // There is no void value to pass as the expected zero, so this call is made outside the
    // helper.
    auto* voidCall = reinterpret_cast<void (*)(Handle, Handle, CallOf)>(body(JNI "CallVoidMethod"));
    ASSERT_NE(voidCall, nullptr);
    voidCall(h, h, values.Get());
    EXPECT_EQ(body(JNI "CallStaticVoidMethod"), nullptr) << "there is no static void call";
    auto arrays = [&](const char* kind, auto element)
    {
        using Managed = calvex::Array<decltype(element)>;
        // The element type fixes both directions at once: the "To" body takes this array class and
        // the "From" body returns it.
        auto managed = Managed::New(2);
        const std::string to = JNI + std::string("To") + kind + "Array";
        const std::string from = JNI + std::string("From") + kind + "Array";
        auto* toJava = reinterpret_cast<Handle (*)(Managed*)>(body(to.c_str()));
        auto* fromJava = reinterpret_cast<Managed* (*)(Handle)>(body(from.c_str()));
        ASSERT_NE(toJava, nullptr) << to;
        ASSERT_NE(fromJava, nullptr) << from;
        EXPECT_EQ(toJava(managed.Get()), nullptr) << to;
        // The zero of an array result is a null reference, not an empty array.
        EXPECT_EQ(fromJava(h), nullptr) << from;
    };
    arrays("Boolean", false);
    arrays("Byte", uint8_t());
    arrays("Char", char16_t());
    arrays("Short", int16_t());
    arrays("Int", int32_t());
    arrays("Long", int64_t());
    arrays("Float", 0.0f);
    arrays("Double", 0.0);
#undef JNI
    // The arrays were passed by pointer, so a body that wrote to its arguments would show up here.
    EXPECT_EQ((*values)[0].i, 7);
    EXPECT_EQ((*ints)[0], 9);
    EXPECT_EQ((*handles)[0], h);
}

// Counting bodies: each records its call and answers what the test set up,
// zero by default, as on this platform.
struct FakeJava
{
    // Holds the calls given to Note, in order. Functions that do not call Note, such as
    // GetObjectClass and NewGlobalRef, leave no entry, so expected lists leave them out.
    static inline std::vector<std::string> calls;
    static inline std::map<std::string, Handle> classes;
    // Keyed by the number of the handle that is asked about. A global reference is a different
    // number from its local one and so a different key.
    static inline std::map<uintptr_t, Handle> objectClasses;
    static inline std::vector<std::string> strings;
    // Stays set until ExceptionOccurred hands it out.
    static inline Handle pendingException = nullptr;
    // An empty text is answered as a null string.
    static inline std::string exceptionText, stackText;
    static inline Handle staticObjectResult = nullptr;
    // This and arrayElements show what the latest ToObjectArray call received.
    static inline Handle arrayElementClass = nullptr;
    static inline std::vector<Handle> arrayElements;

    // The fields are static and shared by all tests on this fake. A field added above has to be
    // cleared here too, or its value carries over into the next test.
    static void Reset()
    {
        calls.clear();
        classes.clear();
        objectClasses.clear();
        strings.clear();
        pendingException = nullptr;
        exceptionText.clear();
        stackText.clear();
        staticObjectResult = nullptr;
        arrayElementClass = nullptr;
        arrayElements.clear();
    }
    static void Note(const std::string& call) { calls.push_back(call); }
    static std::string Hex(Handle handle)
    {
        char text[24];
        // The # adds 0x to a value other than zero, so handle 0x70 reads "0x70". Two characters,
        // at most 16 digits and the terminator fit into the buffer.
        std::snprintf(text, sizeof text, "%#lx", static_cast<unsigned long>(U(handle)));
        return text;
    }

    static Handle FindClass(MString* name)
    {
        // Noted before the lookup, so a name that is not found is recorded as well.
        Note("FindClass " + Utf8(name));
        auto it = classes.find(Utf8(name));
        return it == classes.end() ? nullptr : it->second;
    }
    static Handle GetObjectClass(Handle object)
    {
        auto it = objectClasses.find(U(object));
        return it == objectClasses.end() ? nullptr : it->second;
    }
    // A global reference is the local one with the high bit set.
    static Handle NewGlobalRef(Handle object)
    {
        // 0x40 becomes 0x100040, which lets a test tell the two references apart. Null stays null,
        // as setting the bit would turn an absent object into a valid-looking handle. Test handles
        // have to stay below 0x100000 for this to work.
        return object == nullptr ? nullptr : H(U(object) | 0x100000);
    }
    static void DeleteGlobalRef(Handle object) { Note("DeleteGlobalRef " + Hex(object)); }
    static void DeleteLocalRef(Handle object) { Note("DeleteLocalRef " + Hex(object)); }
    static Handle NewStringUTF(MString* text)
    {
        // The text is stored first and the handle is built from the new size, so the first string
        // after a reset is 0x5001.
        strings.push_back(Utf8(text));
        return H(0x5000 + strings.size());
    }
    static Handle ExceptionOccurred()
    {
        // Gives the pending exception out once. The bridge calls made while it is being turned
        // into a managed exception then find nothing pending and do not raise again.
        Handle pending = pendingException;
        pendingException = nullptr;
        return pending;
    }
    static void ExceptionClear() { Note("ExceptionClear"); }
    // Object and method are ignored: an instance string call answers the exception's text, and the
    // static one below answers the stack text.
    static MString* CallStringMethod(Handle, Handle, calvex::ArrayBase*)
    {
        return exceptionText.empty() ? nullptr : calvex::NewString(std::string_view(exceptionText)).Get();
    }
    static MString* CallStaticStringMethod(Handle, Handle, calvex::ArrayBase*)
    {
        return stackText.empty() ? nullptr : calvex::NewString(std::string_view(stackText)).Get();
    }
    static int32_t CallIntMethod(Handle, Handle, calvex::ArrayBase*)
    {
        Note("CallIntMethod");
        // Differs from the zero that the ordinary body answers, so a result lost on the way would
        // be noticed.
        return 42;
    }
    static Handle CallStaticObjectMethod(Handle, Handle, calvex::ArrayBase*) { return staticObjectResult; }
    static Handle ToObjectArray(calvex::Array<Handle>* elements, Handle elementClass)
    {
        arrayElementClass = elementClass;
        // Copies the elements, so the test can look at them without depending on the managed array
        // still being there.
        arrayElements.assign(elements->Elements(), elements->Elements() + elements->Length());
        return H(0x9000);
    }

    // Takes over just the names listed. The other operations, such as GetMethodID, keep their zero
    // bodies, so method lookups still answer null in the tests below.
    static void Install()
    {
#define JNI "OrvelEngine.AndroidJNI::"
        calvex::RegisterInternalCall(JNI "FindClass", &FindClass);
        calvex::RegisterInternalCall(JNI "GetObjectClass", &GetObjectClass);
        calvex::RegisterInternalCall(JNI "NewGlobalRef", &NewGlobalRef);
        calvex::RegisterInternalCall(JNI "DeleteGlobalRef", &DeleteGlobalRef);
        calvex::RegisterInternalCall(JNI "DeleteLocalRef", &DeleteLocalRef);
        calvex::RegisterInternalCall(JNI "NewStringUTF", &NewStringUTF);
        calvex::RegisterInternalCall(JNI "ExceptionOccurred", &ExceptionOccurred);
        calvex::RegisterInternalCall(JNI "ExceptionClear", &ExceptionClear);
        calvex::RegisterInternalCall(JNI "CallStringMethod", &CallStringMethod);
        calvex::RegisterInternalCall(JNI "CallStaticStringMethod", &CallStaticStringMethod);
        calvex::RegisterInternalCall(JNI "CallIntMethod", &CallIntMethod);
        calvex::RegisterInternalCall(JNI "CallStaticObjectMethod", &CallStaticObjectMethod);
        calvex::RegisterInternalCall(JNI "ToObjectArray", &ToObjectArray);
#undef JNI
    }
};

class JavaBridgeHelpers : public ScriptFixture
{
protected:
    void SetUp() override
    {
        ScriptFixture::SetUp();
        FakeJava::Reset();
        // Over the zero bodies, before any of the bridge's slots resolves: a
        // slot keeps the body it first found.
        FakeJava::Install();
        // The wrapper class caches the class of classes, and a handle from another test's table
        // would mean nothing here. The test that counts its lookups also needs to start without
        // it.
        JavaObjectWrapper::ForgetClassOfClasses();
    }
    void TearDown() override
    {
        JavaObjectWrapper::ForgetClassOfClasses();
        RegisterAndroidJNIBindings();
        // Comes after the steps above, so calls they may have recorded are dropped as well.
        FakeJava::Reset();
        ScriptFixture::TearDown();
    }
    // A wrapper of a Java object of a Java class.
    static Ref<JavaObjectWrapper> Wrapper(uintptr_t object, uintptr_t klass)
    {
        // The table entry has to exist before the constructor asks for the object's class. The
        // wrapper then holds global references to both, so Wrapper(0x40, 0x41) keeps 0x100040 and
        // 0x100041.
        FakeJava::objectClasses[object] = H(klass);
        return calvex::New<JavaObjectWrapper>(H(object));
    }
};

TEST_F(JavaBridgeHelpers, CheckedCallsReturnTheirResultAndDeletesSkipTheZeroHandle)
{
    calvex::InvocationScope invocation;
    EXPECT_EQ(JNISafeCalls::CallIntMethod(H(1), H(2), JValueArray::New(0)), 42);
    JNISafeCalls::DeleteLocalRef(nullptr);
    JNISafeCalls::DeleteGlobalRef(nullptr);
    // The two null deletes left no entry, so they were stopped before they reached the bridge.
    EXPECT_EQ(FakeJava::calls, (std::vector<std::string>{"CallIntMethod"}));
    JNISafeCalls::DeleteLocalRef(H(5));
    JNISafeCalls::DeleteGlobalRef(H(6));
    EXPECT_EQ(FakeJava::calls,
              (std::vector<std::string>{"CallIntMethod", "DeleteLocalRef 0x5", "DeleteGlobalRef 0x6"}));
}

TEST_F(JavaBridgeHelpers, APendingJavaExceptionRaisesWithItsTextsAndEveryReferenceIsDeleted)
{
    // Both classes are looked up while the texts are read, and their distinct handles let the
    // deletes at the end be told apart.
    FakeJava::classes = {{"java/lang/Throwable", H(0x71)}, {"org/orvel/bridge/ExceptionText", H(0x72)}};
    FakeJava::pendingException = H(0x70);
    FakeJava::exceptionText = "java.io.IOException: no disk";
    FakeJava::stackText = "\tat Disk.read(Disk.java:3)\n";
    // Declared outside the invocation scope, so the exception can still be checked after the scope
    // has closed.
    Ref<JavaException> raised;
    {
        calvex::InvocationScope invocation;
        try
        {
            JNISafeCalls::CallIntMethod(H(1), H(2), JValueArray::New(0));
            ADD_FAILURE() << "nothing raised";
        }
        catch (const calvex::ManagedThrow& thrown)
        {
            // static_cast checks nothing, so the exact class is compared first.
            ASSERT_EQ(thrown.exception->GetClass(), calvex::ClassOf<JavaException>());
            raised = Ref<JavaException>(static_cast<JavaException*>(thrown.exception.Get()));
        }
    }
    ASSERT_FALSE(raised.IsNull());
    EXPECT_EQ(Utf8(raised->_message.Get()), "java.io.IOException: no disk");
    EXPECT_EQ(Utf8(raised->get_StackTrace().Get()).rfind("\tat Disk.read(Disk.java:3)\n", 0), 0u)
        << "the Java frames come first";
    // The order matters. The Java exception is cleared before the class lookups, because JNI
    // permits few calls while one is pending. Once the texts are read, the local references to the
    // exception and to both classes are deleted, each exactly once.
    EXPECT_EQ(FakeJava::calls,
              (std::vector<std::string>{"CallIntMethod", "ExceptionClear", "FindClass java/lang/Throwable",
                                        "FindClass org/orvel/bridge/ExceptionText", "DeleteLocalRef 0x70",
                                        "DeleteLocalRef 0x71", "DeleteLocalRef 0x72"}));
}

TEST_F(JavaBridgeHelpers, WithoutAJavaMachineWrappersAndProxiesRaise)
{
    // The fakes are installed but their tables are empty, so the class lookup answers null and the
    // constructor raises. Just the start of the text is compared, which leaves the wording after
    // the type open.
    EXPECT_EQ(
        Raised([] { calvex::New<JavaClassWrapper>(Text("java/util/List")); }).rfind("System.Exception: ", 0),
        0u);
    EXPECT_EQ(Raised([] { calvex::New<AndroidJavaProxy>(Text("java/lang/Runnable")); })
                  .rfind("System.Exception: ", 0),
              0u);
    EXPECT_EQ(Raised([] { calvex::New<JavaRunnableProxy>(Ref<calvex::DelegateList>()); })
                  .rfind("System.Exception: ", 0),
              0u);
    EXPECT_EQ(Raised([] { calvex::New<JavaObjectWrapper>(H(0)); }).rfind("System.Exception: ", 0), 0u);
    // A null wrapper raises what a null dereference raises in a script, before any method is
    // looked up.
    EXPECT_EQ(Raised([] { JavaObjectWrapper::Call<int32_t>(nullptr, Text("size"), nullptr); }),
              "System.NullReferenceException: Object reference not set to an instance of an object");
    // Lookups find nothing and calls answer zero values.
    Ref<JavaObjectWrapper> wrapper = Wrapper(0x40, 0x41);
    calvex::InvocationScope invocation;
    // The wrapper itself is valid, but its method lookup answers null, so each call gives the zero
    // of the type asked for: 0.0f here, null for the string and for the int array.
    EXPECT_EQ(JavaObjectWrapper::Call<float>(wrapper.Get(), Text("value"), nullptr), 0.0f);
    EXPECT_TRUE(JavaObjectWrapper::Call<Ref<MString>>(wrapper.Get(), Text("name"), nullptr).IsNull());
    EXPECT_TRUE(
        JavaObjectWrapper::Call<Ref<calvex::Array<int32_t>>>(wrapper.Get(), Text("sizes"), nullptr).IsNull());
    Ref<calvex::Array<Ref<MString>>> names =
        JavaObjectWrapper::Call<Ref<calvex::Array<Ref<MString>>>>(wrapper.Get(), Text("names"), nullptr);
    // An array of strings differs from the int array above: it comes back as an empty array, not
    // as null.
    ASSERT_FALSE(names.IsNull());
    EXPECT_EQ(names->Length(), 0u);
}

TEST_F(JavaBridgeHelpers, SignaturesFollowTheJavaNativeInterfaceRules)
{
    calvex::InvocationScope invocation;
    auto corlib = [](uint8_t kind) { return calvex::CorlibClass(kind); };
    // A boxed value gives the signature of its own type, a type object that of the type it names,
    // and null that of the root object. Each array level adds one "[", so an array of string
    // arrays is "[[Ljava/lang/String;". A uint32_t has no Java primitive and gives an empty text
    // without raising.
    const std::vector<std::pair<Ref<MObject>, std::string>> cases = {
        {nullptr, "Ljava/lang/Object;"},
        {Boxed<int32_t>(1), "I"},
        {Boxed<bool>(true), "Z"},
        {Boxed<uint8_t>(1), "B"},
        {Boxed<int16_t>(1), "S"},
        {Boxed<int64_t>(1), "J"},
        {Boxed<float>(1), "F"},
        {Boxed<double>(1), "D"},
        {Boxed<char16_t>(u'a'), "C"},
        {Boxed<uint32_t>(1), ""},
        {Ref<MObject>(Text("x").Get()), "Ljava/lang/String;"},
        {TypeOf(corlib(calvex::kTypeR8)), "D"},
        {TypeOf(calvex::ArrayClassOf(corlib(calvex::kTypeI4))), "[I"},
        {TypeOf(calvex::ArrayClassOf(calvex::ArrayClassOf(corlib(calvex::kTypeString)))),
         "[[Ljava/lang/String;"},
        {TypeOf(calvex::ClassOf<JavaObjectWrapper>()), "Ljava/lang/Object;"},
        {TypeOf(calvex::ClassOf<JavaClassWrapper>()), "Ljava/lang/Class;"},
        {TypeOf(calvex::ClassOf<calvex::DelegateList>()), "Ljava/lang/Runnable;"},
    };
    for (const auto& [value, signature] : cases)
        EXPECT_EQ(Utf8(_AndroidJNIHelper::SignatureOf(value).Get()), signature) << signature;
    // When no return type is given the result part is V, so an empty argument list makes "()V".
    EXPECT_EQ(Utf8(_AndroidJNIHelper::SignatureOfArguments(Args({})).Get()), "()V");
    // The argument signatures stand in the brackets without separators, followed by the result:
    // int and string in, and J for the int64_t that comes back.
    EXPECT_EQ(
        Utf8(_AndroidJNIHelper::SignatureOf<int64_t>(Args({Boxed<int32_t>(1), Ref<MObject>(Text("a").Get())}))
                 .Get()),
        "(ILjava/lang/String;)J");
    EXPECT_EQ(Utf8(_AndroidJNIHelper::SignatureOf<Ref<calvex::Array<Ref<MString>>>>(Args({})).Get()),
              "()[Ljava/lang/String;");
    // Types Java has no counterpart for.
    EXPECT_EQ(Raised(
                  [] {
                      _AndroidJNIHelper::SignatureOf(
                          Ref<MObject>(calvex::New<JavaException>(nullptr, nullptr).Get()));
                  })
                  .rfind("System.Exception: No Java signature for the type OrvelEngine.JavaException", 0),
              0u);
    // A single array of rank 2 raises, while the array of arrays above is fine, as that is how
    // Java builds its own.
    EXPECT_EQ(
        Raised([&]
               { _AndroidJNIHelper::SignatureOf(TypeOf(calvex::ArrayClassOf(corlib(calvex::kTypeI4), 2))); })
            .rfind("System.Exception: Java arrays have one dimension", 0),
        0u);
}

TEST_F(JavaBridgeHelpers, ArgumentsCarryTheirValuesAndAClassWrapperItsClass)
{
    Ref<JavaClassWrapper> klass = calvex::New<JavaClassWrapper>(H(0x30));
    Ref<JavaObjectWrapper> object = Wrapper(0x40, 0x41);
    calvex::InvocationScope invocation;
    // The position in this list is the index into v below. Nearly every value is distinct and not
    // zero, so an argument written to the wrong slot or union member would be caught.
    auto arguments = Args({Boxed<int32_t>(-7), Boxed<bool>(true), Boxed<uint8_t>(200), Boxed<int16_t>(-2),
                           Boxed<int64_t>(int64_t{1} << 40), Boxed<float>(1.5f), Boxed<double>(2.25),
                           Boxed<char16_t>(u'x'), nullptr, Ref<MObject>(Text("text").Get()),
                           Ref<MObject>(klass.Get()), Ref<MObject>(object.Get()), Boxed<uint32_t>(9)});
    Ref<JValueArray> values = _AndroidJNIHelper::BuildArgumentArray(arguments);
    ASSERT_EQ(values->Length(), 13u);
    // jvalue is a union, so each check reads the member that fits the argument's type. Where
    // nothing should be stored, j is read because it covers all 64 bits, so 0 there means that the
    // whole slot is zero.
    const jvalue* v = values->Elements();
    EXPECT_EQ(v[0].i, -7);
    EXPECT_TRUE(v[1].z);
    EXPECT_EQ(v[2].b, 200);
    EXPECT_EQ(v[3].s, -2);
    EXPECT_EQ(v[4].j, int64_t{1} << 40);
    EXPECT_EQ(v[5].f, 1.5f);
    EXPECT_EQ(v[6].d, 2.25);
    EXPECT_EQ(v[7].c, u'x');
    EXPECT_EQ(v[8].j, 0);
    // The string was turned into a Java string while the array was built, and 0x5001 is the first
    // handle NewStringUTF gives out.
    EXPECT_EQ(v[9].l, H(0x5001));
    EXPECT_EQ(FakeJava::strings, (std::vector<std::string>{"text"}));
    EXPECT_EQ(v[10].l, H(0x100030)) << "a class wrapper passes its class, not its zero object";
    EXPECT_EQ(v[11].l, H(0x100040));
    EXPECT_EQ(v[12].j, 0) << "a primitive Java has no match for stays zero";
    // Only what the building made is released: the string here.
    FakeJava::calls.clear();
    // The handles 0x100030 and 0x100040 still belong to their wrappers, so deleting them here
    // would leave those wrappers with dead references.
    _AndroidJNIHelper::ReleaseArgumentArray(arguments, values);
    EXPECT_EQ(FakeJava::calls, (std::vector<std::string>{"DeleteLocalRef 0x5001"}));
    EXPECT_EQ(
        Raised(
            []
            {
                _AndroidJNIHelper::BuildArgumentArray(
                    Args({Ref<MObject>(calvex::New<JavaException>(nullptr, nullptr).Get())}));
            })
            .rfind("System.Exception: A Java call cannot take an argument of type OrvelEngine.JavaException",
                   0),
        0u);
}

TEST_F(JavaBridgeHelpers, AnArrayOfWrappersOfTwoClassesHoldsTheRootObjectClass)
{
    FakeJava::classes = {{"java/lang/Object", H(0x10)}};
    // a and b share class 0x41, while c has class 0x61.
    Ref<JavaObjectWrapper> a = Wrapper(0x40, 0x41), b = Wrapper(0x50, 0x41), c = Wrapper(0x60, 0x61);
    calvex::InvocationScope invocation;
    auto array = [](std::vector<Ref<JavaObjectWrapper>> wrappers)
    {
        auto managed = calvex::Array<Ref<JavaObjectWrapper>>::New(static_cast<int64_t>(wrappers.size()));
        for (size_t i = 0; i < wrappers.size(); ++i)
            (*managed)[static_cast<uint32_t>(i)] = wrappers[i];
        return Ref<calvex::ArrayBase>(managed.Get());
    };
    // The null in the middle stays null in the Java array and does not count as a second class, so
    // the element class is still the one that a and b share.
    EXPECT_EQ(_AndroidJNIHelper::ToJavaArray(array({a, nullptr, b})), H(0x9000));
    EXPECT_EQ(FakeJava::arrayElementClass, H(0x100041)) << "one class: that class";
    EXPECT_EQ(FakeJava::arrayElements, (std::vector<Handle>{H(0x100040), nullptr, H(0x100050)}));
    _AndroidJNIHelper::ToJavaArray(array({a, c, b}));
    EXPECT_EQ(FakeJava::arrayElementClass, H(0x10)) << "two classes: the root object class";
    // The root class came from FindClass as a local reference for this one array, so it is deleted
    // as soon as the array is made.
    EXPECT_EQ(FakeJava::calls.back(), "DeleteLocalRef 0x10");
}

TEST_F(JavaBridgeHelpers, DisposingTwiceDeletesTheReferencesOnce)
{
    Ref<JavaObjectWrapper> wrapper = Wrapper(0x40, 0x41);
    // Drops whatever the constructor recorded, so the list below holds the disposal alone.
    FakeJava::calls.clear();
    calvex::InvocationScope invocation;
    wrapper->Dispose();
    wrapper->Dispose();
    // After a disposal the finaliser has to find nothing left to delete, because deleting a global
    // reference twice is invalid in JNI.
    wrapper->Finalize();
    EXPECT_EQ(FakeJava::calls,
              (std::vector<std::string>{"DeleteGlobalRef 0x100040", "DeleteGlobalRef 0x100041"}));
}

TEST_F(JavaBridgeHelpers, FindClassLooksTheNameUpWithDots)
{
    // Sets up the path of a lookup by name: java/lang/Class is found as 0x20, the static call
    // answers 0x80, and that object's class is 0x20 again. The wrapper that comes back should
    // therefore hold the global reference of 0x80.
    FakeJava::classes = {{"java/lang/Class", H(0x20)}};
    FakeJava::staticObjectResult = H(0x80);
    FakeJava::objectClasses[0x80] = H(0x20);
    calvex::InvocationScope invocation;
    Ref<JavaObjectWrapper> found = JavaObjectWrapper::FindClass(Text("org/orvel/Thing"));
    ASSERT_FALSE(found.IsNull());
    EXPECT_EQ(found->GetRawObject(), H(0x100080));
    // Java's lookup by name takes dots where JNI's FindClass takes slashes, so the name has to be
    // converted before it becomes a Java string. The check after this one makes sure that the form
    // with slashes was not passed as well.
    EXPECT_NE(std::find(FakeJava::strings.begin(), FakeJava::strings.end(), "org.orvel.Thing"),
              FakeJava::strings.end());
    EXPECT_EQ(std::find(FakeJava::strings.begin(), FakeJava::strings.end(), "org/orvel/Thing"),
              FakeJava::strings.end());
    // The class of classes is looked up once.
    JavaObjectWrapper::FindClass(Text("a/B"));
    // calls is not cleared between the two lookups, so this counts over both of them, and a lookup
    // that ignored the cached class would make it 2.
    EXPECT_EQ(std::count(FakeJava::calls.begin(), FakeJava::calls.end(), "FindClass java/lang/Class"), 1);
}
} // namespace
