/*
 * Turns a fixed list of names into a table of identifier and name pairs, hashed once and then
 * shared by every caller. GetValueNameTable builds the table through BuildTable on its first call,
 * and GetValueNameID reads from it by position, so no separate set-up call is needed. The order of
 * the list is the contract: code elsewhere can name an entry by its index alone.
 */
#include "Runtime/Animation/Runtime/ValueNames.h"

#include "Runtime/Core/Services/CRC32.h"

#include <cstring>

namespace trovant
{
namespace
{

// The order must match ValueNameIndex: "GravityWeight" sits at 43, "PositionX" at 92,
// "QuaternionX" at 95 and "ScaleX" at 99. A name inserted earlier would shift all of these without
// a compile error if kValueNameCount grew with it. The components of one kind stand side by side,
// so "QuaternionW" is 95 + 3 = 98. The list must also fill all kValueNameCount places: a missing
// string would leave a null pointer at the end, which BuildTable would hand to strlen, while an
// extra one does not compile.
constexpr const char* kNames[kValueNameCount] = {"T",
                                                 "Q",
                                                 "S",
                                                 "A",
                                                 "B",
                                                 "C",
                                                 "D",
                                                 "E",
                                                 "X",
                                                 "Y",
                                                 "Z",
                                                 "W",
                                                 "Result",
                                                 "Min",
                                                 "Max",
                                                 "Value",
                                                 "MinMin",
                                                 "MinMax",
                                                 "MaxMin",
                                                 "MaxMax",
                                                 "In",
                                                 "Out",
                                                 "RangeA",
                                                 "RangeB",
                                                 "RangeC",
                                                 "RangeD",
                                                 "RangeE",
                                                 "WeightA",
                                                 "WeightB",
                                                 "WeightC",
                                                 "WeightD",
                                                 "WeightE",
                                                 "OutA",
                                                 "OutB",
                                                 "OutC",
                                                 "OutD",
                                                 "OutE",
                                                 "Num",
                                                 "Den",
                                                 "Rem",
                                                 "DampTime",
                                                 "DeltaTime",
                                                 "PreviousValue",
                                                 "GravityWeight",
                                                 "SrcRefX",
                                                 "DstRefX",
                                                 "SrcPivotX",
                                                 "DstPivotX",
                                                 "RefWeight",
                                                 "PivotWeight",
                                                 "XI",
                                                 "XO",
                                                 "Condition",
                                                 "StateTime",
                                                 "StateSpeed",
                                                 "StateExitTime",
                                                 "DoTransition",
                                                 "NextStateStartTime",
                                                 "TransitionDuration",
                                                 "TransitionOffset",
                                                 "TransitionStartTime",
                                                 "StateMachineWeight",
                                                 "TransitionTime",
                                                 "BlendWeight",
                                                 "StateWeight",
                                                 "StabilizeFeet",
                                                 "RootX",
                                                 "LeftFoot.WeightT",
                                                 "LeftFoot.WeightR",
                                                 "RightFoot.WeightT",
                                                 "RightFoot.WeightR",
                                                 "ComputeSource",
                                                 "LookAt",
                                                 "LeftFootX",
                                                 "RightFootX",
                                                 "LeftFootSpeedT",
                                                 "LeftFootSpeedQ",
                                                 "RightFootSpeedT",
                                                 "RightFootSpeedQ",
                                                 "LeftFootStableT",
                                                 "LeftFootStableQ",
                                                 "RightFootStableT",
                                                 "RightFootStableQ",
                                                 "RootSpeedT",
                                                 "RootSpeedQ",
                                                 "RootStableT",
                                                 "RootStableQ",
                                                 "LeftFootProjX",
                                                 "RightFootProjX",
                                                 "PlantFeet",
                                                 "LeftFootSafeX",
                                                 "RightFootSafeX",
                                                 "PositionX",
                                                 "PositionY",
                                                 "PositionZ",
                                                 "QuaternionX",
                                                 "QuaternionY",
                                                 "QuaternionZ",
                                                 "QuaternionW",
                                                 "ScaleX",
                                                 "ScaleY",
                                                 "ScaleZ",
                                                 "DynamicCurve"};

// Returns the table by value; its name pointers stay valid because they refer to string literals,
// which live as long as the program.
ValueNameTable BuildTable()
{
    ValueNameTable table{};
    // The hash covers the characters without the closing zero, since strlen stops before it.
    // Spelling and case both count, so changing a single letter of a name changes its identifier,
    // and data that stores the old identifier no longer matches.
    for (uint32_t i = 0; i < kValueNameCount; ++i)
        table.m_Names[i] = {CRC32(kNames[i], std::strlen(kNames[i])), kNames[i]};
    return table;
}

} // namespace

// The reference can be kept, since the table is not rebuilt or moved after the first call. That
// call pays for hashing all 103 names; later ones only return the finished table.
const ValueNameTable& GetValueNameTable()
{
    // A function-local static is built once even when threads race to it.
    static const ValueNameTable table = BuildTable();
    return table;
}

// Takes a position in the list, not an identifier, and uses it as given, so index must be at most
// 102. For example, kPositionXValueName, 92, yields the CRC-32 of "PositionX". The first use may
// build the whole table.
uint32_t GetValueNameID(uint32_t index)
{
    return GetValueNameTable().m_Names[index].m_ID;
}

} // namespace trovant
