/*
 * Puts a std::string-like interface over StringStorage, which holds the bytes and does the memory
 * work. BasicString adds no data: it passes its Label into the storage calls that may allocate or
 * free, so a buffer is freed under the label it was allocated with. Reads, searches, comparisons
 * and hashes go through view() and so follow std::string_view. The concrete class is passed in as
 * Derived so that chained calls and operators return that class rather than the base.
 */
#pragma once

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Strings/StringStorage.h"

#include <compare>
#include <cstddef>
#include <functional>
#include <string_view>

// The engine's owned byte strings (UTF-8, no locale). `String` keeps its heap
// buffer under the label String, `TempString` under TempAlloc for short-lived
// text; otherwise they behave the same. Texts of at most 22 bytes never touch
// the heap. Growth past the capacity takes the larger of twice the capacity
// and the needed length. Text is always NUL-terminated.
//
// Init, Append, Reserve, assign and resize answer false when the request was
// refused (longer than kMaxLength, or out of memory); the text is unchanged
// and the error has been logged. Positions past the end are clamped.
template <typename Derived, int32_t Label> class BasicString : public StringStorage
{
public:
    using value_type = char;
    using size_type = size_t;
    using iterator = char*;
    using const_iterator = const char*;

    static constexpr int32_t kLabel = Label;

    BasicString() = default;
    // A null text gives an empty string. This constructor is implicit, so a literal can be passed
    // where a string is expected.
    BasicString(const char* text) { Init(text, text ? strlen(text) : 0); }
    BasicString(const char* bytes, size_t length) { Init(bytes, length); }
    explicit BasicString(std::string_view text) { Init(text.data(), text.size()); }
    BasicString(const BasicString& other) : StringStorage() { Init(other.data(), other.size()); }
    // The base constructor has already set the empty form, which TakeFrom needs because it first
    // releases whatever this string holds.
    BasicString(BasicString&& other) noexcept { TakeFrom(other, Label); }
    // Copies the bytes even from a temporary: a buffer allocated under OtherLabel could not later
    // be freed under Label.
    template <typename OtherDerived, int32_t OtherLabel>
    explicit BasicString(const BasicString<OtherDerived, OtherLabel>& other)
    {
        Init(other.data(), other.size());
    }
    // The storage's own destructor is defaulted and does not know the label, so the buffer has to
    // be released here.
    ~BasicString() { Release(Label); }

    BasicString& operator=(const BasicString& other)
    {
        if (this != &other)
            assign(other.data(), other.size());
        return *this;
    }
    BasicString& operator=(BasicString&& other) noexcept
    {
        TakeFrom(other, Label);
        return *this;
    }
    // Null clears the text. Like the other operators and append, this drops the success flag; call
    // assign or Append when a refusal matters.
    Derived& operator=(const char* text)
    {
        assign(text);
        return self();
    }
    Derived& operator=(std::string_view text)
    {
        assign(text);
        return self();
    }

    bool Init(const char* bytes, size_t length) { return Assign(bytes, length, Label); }
    bool Append(const char* bytes, size_t length) { return StringStorage::Append(bytes, length, Label); }
    bool Reserve(size_t capacity) { return StringStorage::Reserve(capacity, Label); }

    bool assign(const char* bytes, size_t length) { return Assign(bytes, length, Label); }
    bool assign(const char* text) { return Assign(text, text ? strlen(text) : 0, Label); }
    bool assign(std::string_view text) { return Assign(text.data(), text.size(), Label); }
    Derived& append(const char* bytes, size_t length)
    {
        Append(bytes, length);
        return self();
    }
    Derived& append(std::string_view text) { return append(text.data(), text.size()); }
    Derived& append(size_t count, char c)
    {
        AppendFill(count, c, Label);
        return self();
    }
    Derived& operator+=(std::string_view text) { return append(text); }
    // Unlike operator=, this needs a non-null text, because std::string_view measures it.
    Derived& operator+=(const char* text) { return append(std::string_view(text)); }
    Derived& operator+=(char c) { return append(&c, 1); }
    void push_back(char c) { append(&c, 1); }
    // On an empty string size() - 1 wraps to the largest size_t, which Truncate ignores because it
    // is not below the current size.
    void pop_back() { Truncate(size() - 1); }
    // Can also shrink: the storage refits the buffer to the larger of the request and the current
    // size.
    bool reserve(size_t capacity) { return Reserve(capacity); }
    bool resize(size_t length, char fill = '\0') { return Resize(length, fill, Label); }
    // Keeps a heap buffer for reuse; reserve(0) afterwards gives it back.
    void clear() { Truncate(0); }
    Derived& erase(size_t pos = 0, size_t count = npos)
    {
        Erase(pos, count);
        return self();
    }

    const char* c_str() const { return data(); }
    using StringStorage::data;
    using StringStorage::size;
    size_t length() const { return size(); }
    bool empty() const { return size() == 0; }
    static constexpr size_t max_size() { return kMaxLength; }

    // The index is not checked. Index size() reads the terminating NUL; front() and back() need a
    // non-empty string to reach a character.
    char& operator[](size_t i) { return data()[i]; }
    const char& operator[](size_t i) const { return data()[i]; }
    char& front() { return data()[0]; }
    char& back() { return data()[size() - 1]; }
    const char& front() const { return data()[0]; }
    const char& back() const { return data()[size() - 1]; }
    // Pointers and iterators die when the buffer is reallocated. Short text lies inside the
    // object, so moving the string also leaves them without the text.
    iterator begin() { return data(); }
    iterator end() { return data() + size(); }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size(); }

    std::string_view view() const { return std::string_view(data(), size()); }
    operator std::string_view() const { return view(); }

    Derived substr(size_t pos = 0, size_t count = npos) const
    {
        std::string_view v = view();
        // std::string_view::substr throws when pos is past the end, so that case is turned into an
        // empty result first: "abc".substr(5) gives "". An overlong count is cut by the view
        // itself.
        return Derived(pos < v.size() ? v.substr(pos, count) : std::string_view());
    }
    // A miss returns std::string_view::npos, which has the same value as the storage's npos.
    size_t find(std::string_view text, size_t pos = 0) const { return view().find(text, pos); }
    size_t find(char c, size_t pos = 0) const { return view().find(c, pos); }
    size_t find(const char* text, size_t pos = 0) const { return view().find(text, pos); }
    size_t rfind(std::string_view text, size_t pos = npos) const { return view().rfind(text, pos); }
    size_t rfind(char c, size_t pos = npos) const { return view().rfind(c, pos); }
    size_t rfind(const char* text, size_t pos = npos) const { return view().rfind(text, pos); }
    size_t find_first_of(std::string_view chars, size_t pos = 0) const
    {
        return view().find_first_of(chars, pos);
    }
    size_t find_last_of(std::string_view chars, size_t pos = npos) const
    {
        return view().find_last_of(chars, pos);
    }
    // Bytes compare as unsigned values, so valid UTF-8 sorts in code point order.
    int compare(std::string_view other) const { return view().compare(other); }
    int compare(const char* other) const { return view().compare(other); }

    friend bool operator==(const Derived& a, const Derived& b) { return a.view() == b.view(); }
    // Without this overload a literal on the right would be ambiguous, since it converts equally
    // well to Derived and to std::string_view.
    friend bool operator==(const Derived& a, const char* b) { return a.view() == std::string_view(b); }
    friend bool operator==(const Derived& a, std::string_view b) { return a.view() == b; }
    friend std::strong_ordering operator<=>(const Derived& a, const Derived& b)
    {
        return a.view() <=> b.view();
    }
    friend std::strong_ordering operator<=>(const Derived& a, const char* b)
    {
        return a.view() <=> std::string_view(b);
    }
    friend std::strong_ordering operator<=>(const Derived& a, std::string_view b) { return a.view() <=> b; }

    friend Derived operator+(const Derived& a, std::string_view b)
    {
        Derived result;
        // Reserving the sum lets both appends run without another allocation: 10 + 20 bytes takes
        // one 32-byte buffer. If the sum exceeds kMaxLength, b is refused too and the result holds
        // only a.
        result.Reserve(a.size() + b.size());
        result.append(a.view()).append(b);
        return result;
    }
    friend Derived operator+(const Derived& a, const char* b) { return a + std::string_view(b); }
    friend Derived operator+(const Derived& a, char b) { return a + std::string_view(&b, 1); }
    friend Derived operator+(const char* a, const Derived& b)
    {
        Derived result(a);
        result.append(b.view());
        return result;
    }

private:
    // Valid only while Derived is the class that inherits from this very instantiation.
    Derived& self() { return static_cast<Derived&>(*this); }
};

// The using of operator= is needed because the assignments generated for this class would
// otherwise hide the ones taking const char* and std::string_view.
class String : public BasicString<String, kMemString>
{
public:
    using BasicString::BasicString;
    using BasicString::operator=;
};

class TempString : public BasicString<TempString, kMemTempAlloc>
{
public:
    using BasicString::BasicString;
    using BasicString::operator=;
};

// Neither layer may gain a field or a virtual function.
static_assert(sizeof(String) == 24 && sizeof(TempString) == 24, "strings are three machine words");

// Hashes the bytes only, so equal texts in a String and a TempString have equal hashes, as does a
// std::string_view of them.
template <> struct std::hash<String>
{
    size_t operator()(const String& s) const noexcept { return std::hash<std::string_view>()(s.view()); }
};

template <> struct std::hash<TempString>
{
    size_t operator()(const TempString& s) const noexcept { return std::hash<std::string_view>()(s.view()); }
};
