/*
 * Supplies the transfer tests with a value covering many field types, a filled sample of it and an
 * equality check for round trips. Each struct has one templated Transfer that serves whichever
 * pass is handed in, so the order of calls inside it is the stored layout, and moving a call
 * changes the bytes. EveryFieldKind holds a TestPoint both directly and in an array, along with a
 * reference, a map and a raw byte block. A test takes Sample, sends it through a pass and compares
 * the result with operator==.
 */
#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Strings/String.h"
#include "Runtime/Transfer/PPtrRemapper.h"

#include <map>
#include <type_traits>

// A persistent pointer carried as plain values; the remap pass sees its file ID.
struct TestPPtr
{
    int32_t m_FileID = 0;
    int64_t m_PathID = 0;
    static const char* GetTypeString() { return "PPtr<Object>"; }
    template <typename F> void Transfer(F& transfer)
    {
        // The choice is made at compile time, so a pass without RemapInstanceID still compiles. In
        // the remap pass m_PathID is left untouched.
        if constexpr (std::is_same_v<F, PPtrRemapper>)
            transfer.RemapInstanceID(m_FileID);
        else
        {
            transfer.Transfer(m_FileID, "m_FileID");
            transfer.Transfer(m_PathID, "m_PathID");
        }
    }
    bool operator==(const TestPPtr&) const = default;
};

// Kept an aggregate: Sample and the tests build points from brace lists in the order x, y, tag, so
// reordering the members or adding a constructor breaks those lists.
struct TestPoint
{
    float x = 0;
    float y = 0;
    int16_t tag = 0;
    static const char* GetTypeString() { return "TestPoint"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(tag, "tag");
        // Two floats and a short take 10 bytes. From a 4-byte boundary this pads to 12, so the
        // next array element starts on a boundary too.
        transfer.Align();
    }
    bool operator==(const TestPoint&) const = default;
};

// Every kind of field the transfer interface carries.
struct EveryFieldKind
{
    int8_t m_S8 = 0;
    uint8_t m_U8 = 0;
    int16_t m_S16 = 0;
    uint16_t m_U16 = 0;
    int32_t m_S32 = 0;
    uint32_t m_U32 = 0;
    int64_t m_S64 = 0;
    uint64_t m_U64 = 0;
    float m_Float = 0;
    double m_Double = 0;
    bool m_Flag = false;
    String m_Name;
    dynamic_array<int32_t> m_Values;
    dynamic_array<TestPoint> m_Points;
    std::map<int32_t, String> m_Labels;
    TestPoint m_Origin;
    TestPPtr m_Ref;
    dynamic_array<uint8_t> m_Raw;

    static const char* GetTypeString() { return "EveryFieldKind"; }
    template <typename F> void Transfer(F& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(m_S8, "m_S8");
        transfer.Transfer(m_U8, "m_U8");
        transfer.Transfer(m_S16, "m_S16");
        transfer.Transfer(m_U16, "m_U16");
        transfer.Transfer(m_S32, "m_S32");
        transfer.Transfer(m_U32, "m_U32");
        transfer.Transfer(m_S64, "m_S64");
        transfer.Transfer(m_U64, "m_U64");
        transfer.Transfer(m_Float, "m_Float");
        transfer.Transfer(m_Double, "m_Double");
        transfer.Transfer(m_Flag, "m_Flag");
        // The scalars are packed without gaps and end at byte 43 when the value starts at 0, so
        // this pads to 44 before the name's length.
        transfer.Align();
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Points, "m_Points");
        transfer.Transfer(m_Labels, "m_Labels");
        transfer.Transfer(m_Origin, "m_Origin");
        transfer.Transfer(m_Ref, "m_Ref");
        // When writing, the count comes from the array. When reading, the next call replaces it
        // with the stored count.
        uint32_t rawSize = static_cast<uint32_t>(m_Raw.size());
        transfer.TransferTypeless(&rawSize, "m_Raw");
        // Must come between the count and the data: a read needs room for the incoming bytes, and
        // data() has to be taken after any reallocation. When writing, the size is already equal
        // and nothing changes.
        m_Raw.resize_uninitialized(rawSize);
        transfer.TransferTypelessData(rawSize, m_Raw.data());
    }

    static EveryFieldKind Sample()
    {
        // Signed fields are negative and the wide integers have differing bytes, so a lost sign or
        // a wrong byte order shows in the comparison. The 17-character name and the 5 raw bytes
        // are not multiples of 4, which brings their padding into play.
        EveryFieldKind v;
        v.m_S8 = -5;
        v.m_U8 = 250;
        v.m_S16 = -12345;
        v.m_U16 = 54321;
        v.m_S32 = -123456789;
        v.m_U32 = 0xDEADBEEF;
        v.m_S64 = -1234567890123LL;
        v.m_U64 = 0x0123456789ABCDEFULL;
        v.m_Float = 1.5f;
        v.m_Double = -2.25;
        v.m_Flag = true;
        v.m_Name = String("seventeen chars!!");
        v.m_Values = {1, -2, 300000};
        v.m_Points.push_back({1.0f, 2.0f, 7});
        v.m_Points.push_back({-3.5f, 4.25f, -8});
        v.m_Labels.emplace(3, String("three"));
        v.m_Labels.emplace(-1, String(""));
        v.m_Origin = {9.0f, 10.0f, 11};
        v.m_Ref = {17, 0x1122334455667788LL};
        v.m_Raw = dynamic_array<uint8_t>({1, 2, 3, 4, 5});
        return v;
    }

    bool operator==(const EveryFieldKind& o) const
    {
        // Sizes are compared first, so the loop cannot index past the shorter array. Elements need
        // nothing but their own ==.
        auto sameArray = [](const auto& a, const auto& b)
        {
            if (a.size() != b.size())
                return false;
            for (size_t i = 0; i < a.size(); ++i)
                if (!(a[i] == b[i]))
                    return false;
            return true;
        };
        return m_S8 == o.m_S8 && m_U8 == o.m_U8 && m_S16 == o.m_S16 && m_U16 == o.m_U16 && m_S32 == o.m_S32 &&
               m_U32 == o.m_U32 && m_S64 == o.m_S64 && m_U64 == o.m_U64 && m_Float == o.m_Float &&
               m_Double == o.m_Double && m_Flag == o.m_Flag && m_Name == o.m_Name &&
               sameArray(m_Values, o.m_Values) && sameArray(m_Points, o.m_Points) && m_Labels == o.m_Labels &&
               m_Origin == o.m_Origin && m_Ref == o.m_Ref && sameArray(m_Raw, o.m_Raw);
    }
};
