#pragma once

#include "Runtime/BaseClasses/Object.h"

// The common base of game objects, components and named assets.
class EditorExtension : public Object
{
public:
    static constexpr int32_t kClassID = 18;

    EditorExtension(int32_t label, CreationMode mode) : Object(label, mode) {}
    ~EditorExtension() override = default;

    int32_t GetClassID() const override { return kClassID; }
};

// Registers EditorExtension (and Object first).
void RegisterClass_EditorExtension();
