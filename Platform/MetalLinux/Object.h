#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace mtl
{
// The base of every object of the layer: a retain count and a label. An
// object made by a New... call starts with one retain, owned by the caller;
// the last Release destroys it. Every living object is registered, so a
// Release of an object that is no longer alive is reported as an
// over-release instead of touching freed memory, and tests can compare the
// live-object count with its value at their start.
class Object
{
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the life of the process; records name objects by it.
    uint64_t Id() const { return m_Id; }
    const std::string& Label() const { return m_Label; }
    void SetLabel(std::string label) { m_Label = std::move(label); }
    int32_t RetainCount() const { return m_Count.load(std::memory_order_relaxed); }

protected:
    Object();
    virtual ~Object();

private:
    friend void Retain(Object*);
    friend void Release(Object*);
    std::atomic<int32_t> m_Count{1};
    uint64_t m_Id;
    std::string m_Label;
};

// Both accept null (nothing happens). Safe from any thread.
void Retain(Object* object);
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
