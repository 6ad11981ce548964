#pragma once

#include "Runtime/Core/Strings/String.h"

#include <cstdint>

class Object;
class TypeTree;

// What loading and cloning ask of the script binding about script components
// (class 114 and the classes derived from it). A script component refers to
// a script asset, whose class decides the component's stored layout and its
// place in the after-load order. The script component's class registration
// installs the table. Without it (no script binding in the process) no
// script component can be produced, and the readers' default holds:
// execution order 0, layouts read tolerantly, no script named in a mismatch.
struct ScriptComponentLoading
{
    static constexpr int32_t kClassID = 114;

    // Records the script asset a component produced from a file refers to;
    // nothing is looked up (the read binds the class).
    void (*setScriptReference)(Object& component, int32_t scriptInstanceID);
    // The execution order of the component's script, 0 without one.
    int32_t (*executionOrder)(Object& component);
    // The script asset to compare the stored layout with: the one the
    // component refers to, found without loading (findFlags as for
    // FindObjectForLoading), with a usable class, while the component is not
    // bound yet; null otherwise. layoutSerial names the script's current
    // layout, so a comparison made for it holds for every component of it.
    Object* (*scriptToCompare)(Object& component, uint32_t findFlags, uint64_t& layoutSerial);
    // The component's stored layout under that script; false when it cannot be generated.
    bool (*generateLayout)(Object& component, Object& script, TypeTree& tree, uint32_t options);
    // Binds the script ahead of the component's next read, which keeps the binding.
    void (*bindBeforeRead)(Object& component, Object& script);
    // The class name of the script asset the component refers to, when that
    // asset is registered or loaded by the loading thread; false otherwise.
    bool (*referencedScriptClassName)(Object& component, String& name);
    // A clone, its data copied from the source, binds the source's script.
    void (*bindScriptOfSource)(Object& clone, const Object& source);
};

void SetScriptComponentLoading(const ScriptComponentLoading* loading);
// Null until installed.
const ScriptComponentLoading* GetScriptComponentLoading();
