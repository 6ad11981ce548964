#pragma once

#include "Scripts/EngineAPI/Platform/JavaObjectWrapper.h"

// A script object standing for a Java interface's implementation: it holds
// the wrapper of the Java interface, so building one looks the interface up
// (and raises where there is no Java machine). The runnable proxy implements
// the Java runnable interface with a parameterless delegate.
namespace OrvelEngine
{
using JavaRunnable = calvex::Delegate<void()>;

class AndroidJavaProxy : public calvex::MObject
{
    CALVEX_CLASS(AndroidJavaProxy, calvex::MObject);

public:
    void Ctor(calvex::Ref<calvex::String> javaInterface);
    void Ctor(calvex::Ref<JavaClassWrapper> javaInterface);

    calvex::Ref<JavaClassWrapper> javaInterface;
};

class JavaRunnableProxy : public AndroidJavaProxy
{
    CALVEX_CLASS(JavaRunnableProxy, AndroidJavaProxy);

public:
    void Ctor(calvex::Ref<calvex::DelegateList> runnable);

    calvex::Ref<calvex::DelegateList> mRunnable;
};

// The Java name of the runnable interface.
inline constexpr const char* kJavaRunnableInterface = "java/lang/Runnable";
} // namespace OrvelEngine
