#pragma once

#include <cstdint>

// An immutable shared name: one pointer to NUL-terminated text. Names that are
// common strings point into the common buffer and cost no allocation; other
// texts live in a labelled heap block shared by reference count (a u32 header
// before the text: count in bits 0-15, the label to free with in bits 16-31).
// Copies and releases may happen on any thread. When a heap text already has
// 65,535 sharers a copy gets its own block instead of overflowing the count.
class InternedString
{
public:
    // The empty common string.
    InternedString();
    InternedString(const char* text, int32_t label);
    InternedString(const InternedString& other);
    InternedString(InternedString&& other) noexcept;
    InternedString& operator=(const InternedString& other);
    InternedString& operator=(InternedString&& other) noexcept;
    ~InternedString();

    // Points at the common string equal to text, else at a new heap copy
    // (count 1, freed with label). Null text gives the empty string. Before the
    // interned-text index exists every non-common text gets a heap copy. On
    // allocation failure the string becomes empty and false is answered.
    bool AssignText(const char* text, int32_t label);
    void Assign(const InternedString& other);

    const char* c_str() const { return m_Text; }
    bool empty() const { return m_Text[0] == '\0'; }
    bool IsCommonString() const;
    // Sharers of a heap text; 0 for a common string.
    uint32_t GetReferenceCount() const;
    // The label a heap text is freed with; -1 for a common string.
    int32_t GetHeapLabel() const;

    friend bool operator==(const InternedString& a, const InternedString& b);
    friend bool operator==(const InternedString& a, const char* b);

private:
    void Release();
    void Share(const char* text);

    const char* m_Text;
};

static_assert(sizeof(InternedString) == sizeof(void*), "one pointer to the text");
