#pragma once

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/Metadata.h"
#include "Platform/Calvex/Types.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string_view>
#include <vector>

// Calls a class's reflected method by name and parameter count through its
// thunk, as the runtime calls it: value and by-reference arguments by the
// address of the value, objects as themselves. A missing method fails the
// test and gives null.
inline calvex::MObject* CallReflected(const calvex::ClassInfo* klass, std::string_view name,
                                      calvex::MObject* self, std::vector<void*> arguments)
{
    for (const auto& method : klass->methods)
        if (method->name == name && method->parameters.size() == arguments.size())
            return method->thunk(method.get(), self, arguments.data());
    ADD_FAILURE() << "no reflected " << klass->name << "." << name << " of " << arguments.size()
                  << " parameters";
    return nullptr;
}

// The value a reflected call returned boxed.
template <class T> T UnboxedResult(calvex::MObject* box)
{
    return box != nullptr ? *static_cast<const T*>(calvex::Unbox(box)) : T();
}

// Whether two value records hold the same bytes.
template <class T> bool SameBytes(const T& a, const T& b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
