#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Interfaces/IAnimationBinding.h"
#include "Runtime/Math/AnimationCurve.h"

#include <cstdint>

class MonoScript;

// The curve records of an animation clip, one per animated transform or
// property. The project's curve types already carry the names QuaternionCurve
// and Vector3Curve, so the records have names of their own; files still know
// them as "QuaternionCurve", "Vector3Curve", "FloatCurve" and "PPtrCurve".
// `hash` is a run-time identity the legacy curve binding computes and caches
// (0 until then); it is copied with the record and never stored.

// A transform's rotation as quaternion keys.
struct ClipRotationCurve
{
    QuaternionCurve curve;
    String path;
    uint32_t hash = 0;

    static const char* GetTypeString() { return "QuaternionCurve"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

// A transform's Euler angles, position or scale as vector keys.
struct ClipVector3Curve
{
    Vector3Curve curve;
    String path;
    uint32_t hash = 0;

    static const char* GetTypeString() { return "Vector3Curve"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

// One float property of a component (or of a script, when classID is the
// script component's) below the transform path.
struct ClipFloatCurve
{
    AnimationCurve curve;
    String attribute;
    String path;
    int32_t classID = 0;
    PPtr<MonoScript> script;
    uint32_t hash = 0;

    static const char* GetTypeString() { return "FloatCurve"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(script, "script");
    }
};

// One key of an object-reference curve: from its time on, the property
// holds value.
struct PPtrKeyframe
{
    float time = 0.0f;
    PPtr<Object> value;

    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
    }
};

// An object-reference property, stepped from key to key.
struct ClipPPtrCurve
{
    dynamic_array<PPtrKeyframe> curve{kMemAnimation};
    String attribute;
    String path;
    int32_t classID = 0;
    PPtr<MonoScript> script;

    static const char* GetTypeString() { return "PPtrCurve"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(script, "script");
    }
};

// A generic binding as the clip stores it; the script is an object reference in the file.
struct ClipGenericBinding : GenericBinding
{
    static const char* GetTypeString() { return "GenericBinding"; }
    template <typename TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(path, "path");
        transfer.Transfer(attribute, "attribute");
        PPtr<Object> scriptReference(script);
        transfer.Transfer(scriptReference, "script");
        script = scriptReference.GetInstanceID();
        transfer.Transfer(classID, "classID");
        transfer.Transfer(customType, "customType");
        transfer.Transfer(isPPtrCurve, "isPPtrCurve");
    }
};
static_assert(sizeof(ClipGenericBinding) == sizeof(GenericBinding));
