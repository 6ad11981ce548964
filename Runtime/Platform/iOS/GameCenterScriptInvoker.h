#pragma once

#include "Runtime/Mono/ScriptingInvocation.h"

#include <functional>

// Delivers game-centre answers to scripts: installs the function through
// which queued and immediate answers call the named static method of the
// managed game-centre platform class. The method receives the argument when
// there is one and it takes one; what it raises is logged, never passed on.
// A method the class lacks, or one taking more arguments than the answer
// brings, logs one error naming it and is skipped.
void InstallGameCenterScriptInvoker();

// Runs work with the calling thread attached to scripting for its duration
// (the main thread runs it as it is), so that answers arriving on the
// service's threads may make managed records and call scripts.
void RunAttachedToScripting(const std::function<void()>& work);

// Calls at once, on the calling thread (attached): the named method of the
// target object, or with no target the static method of the platform class,
// with the arguments. Raised exceptions and missing methods are logged as
// above.
void InvokeGameCenterMethod(ScriptingObjectPtr target, const char* methodName,
                            const std::function<void(ScriptingArgumentList&)>& addArguments = {});
