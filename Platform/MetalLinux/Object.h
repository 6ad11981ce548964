#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace mtl
{
// The base of every object of the layer: a retain count and a label. An
// object made by a New... call starts with one retain, owned by the caller;
// the last Release destroys it. Objects live in blocks of their own that go
// back to a per-size free list, never to the heap, and each block carries a
// generation, odd while an object lives in it. So a Retain or Release of an
// object that is no longer alive is reported (an over-release) instead of
// touching freed memory, with one load and no lock; and tests can compare
// the live-object count with its value at their start. An object not made
// by a new of its own (a descriptor on the stack, a member) has no block:
// it is kept in a locked registry instead and checked there.
class Object
{
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    static void* operator new(size_t size);
    static void operator delete(void* memory, size_t size);

    // Unique for the life of the process; records name objects by it.
    uint64_t Id() const { return m_Id; }
    const std::string& Label() const { return m_Label; }
    void SetLabel(std::string label) { m_Label = std::move(label); }
    int32_t RetainCount() const { return m_Count.load(std::memory_order_relaxed); }

protected:
    Object();
    virtual ~Object();

private:
    friend bool Retain(Object*);
    friend void Release(Object*);
    // Whether the object is alive; reports `misuse` when it is not.
    static bool IsAlive(const Object* object, const char* misuse);
    std::atomic<int32_t> m_Count{1};
    uint64_t m_Id;
    bool m_InBlock; // made by Object::operator new, so its block's header precedes it
    std::string m_Label;
};

// Both accept null (nothing happens). Safe from any thread. Retain answers
// whether it took a retain: false for null and for a destroyed object.
bool Retain(Object* object);
void Release(Object* object);
int64_t LiveObjectCount();

// Owns one retain of an object; copies retain, destruction releases.
template <class T> class Ref
{
public:
    Ref() = default;
    // Takes over the caller's retain (the answer of a New... call).
    static Ref Adopt(T* object)
    {
        Ref ref;
        ref.m_Object = object;
        return ref;
    }
    // Adds a retain of its own.
    explicit Ref(T* object) : m_Object(object) { Retain(object); }
    Ref(const Ref& other) : Ref(other.m_Object) {}
    Ref(Ref&& other) noexcept : m_Object(other.m_Object) { other.m_Object = nullptr; }
    Ref& operator=(Ref other) noexcept
    {
        std::swap(m_Object, other.m_Object);
        return *this;
    }
    ~Ref() { Release(m_Object); }

    T* Get() const { return m_Object; }
    T* operator->() const { return m_Object; }
    T& operator*() const { return *m_Object; }
    explicit operator bool() const { return m_Object != nullptr; }

private:
    T* m_Object = nullptr;
};
} // namespace mtl
