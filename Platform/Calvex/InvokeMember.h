#pragma once

#include "Platform/Calvex/Ref.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace calvex
{
// System.Type's reflective invoke-member call for methods. The binding flags
// choose what is searched: 4 instance, 8 static, 16 public, 32 non-public;
// 256 (invoke a method) must be set. The method is the first of the name
// whose parameter count equals the argument count, in the target's class and
// then its parents; a value-type parameter takes the value inside its boxed
// argument. None found raises MissingMethodException; what the method raises
// passes through.
Ref<MObject> InvokeMember(MObject* target, std::string_view name, int32_t bindingFlags,
                          const std::vector<MObject*>& arguments);

namespace BindingFlags
{
constexpr int32_t Instance = 4;
constexpr int32_t Static = 8;
constexpr int32_t Public = 16;
constexpr int32_t NonPublic = 32;
constexpr int32_t InvokeMethod = 256;
} // namespace BindingFlags
} // namespace calvex
