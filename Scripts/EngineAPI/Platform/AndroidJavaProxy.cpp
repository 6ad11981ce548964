/*
 * Builds proxies in two steps: a name becomes a class wrapper, which the base stores; the runnable
 * variant then adds its delegate.
 */
#include "Scripts/EngineAPI/Platform/AndroidJavaProxy.h"

namespace OrvelEngine
{
void AndroidJavaProxy::Reflect(calvex::ClassBuilder<AndroidJavaProxy>& r)
{
    using P = AndroidJavaProxy;
    using ByName = void (P::*)(calvex::Ref<calvex::String>);
    using ByWrapper = void (P::*)(calvex::Ref<JavaClassWrapper>);
    r.Field("javaInterface", &P::javaInterface, calvex::FA::Public | calvex::FA::InitOnly);
    // Ctor is overloaded, so the casts pick which one each entry registers.
    r.Method(".ctor", static_cast<ByName>(&P::Ctor));
    r.Method(".ctor", static_cast<ByWrapper>(&P::Ctor));
}

void AndroidJavaProxy::Ctor(calvex::Ref<calvex::String> javaInterface)
{
    // The interface first: where it cannot be found nothing is built.
    Ctor(calvex::New<JavaClassWrapper>(std::move(javaInterface)));
}

void AndroidJavaProxy::Ctor(calvex::Ref<JavaClassWrapper> wrapper)
{
    javaInterface = std::move(wrapper);
}

void JavaRunnableProxy::Reflect(calvex::ClassBuilder<JavaRunnableProxy>& r)
{
    r.Field("mRunnable", &JavaRunnableProxy::mRunnable, calvex::FA::Private);
    r.Method(".ctor", &JavaRunnableProxy::Ctor);
}

void JavaRunnableProxy::Ctor(calvex::Ref<calvex::DelegateList> runnable)
{
    // Qualified because this class's own Ctor hides the base overloads. It runs first, so a failed
    // lookup leaves mRunnable unset.
    AndroidJavaProxy::Ctor(calvex::NewString(std::string_view(kJavaRunnableInterface)));
    mRunnable = std::move(runnable);
}
} // namespace OrvelEngine
