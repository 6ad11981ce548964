#pragma once

#include "Platform/Calvex/Calvex.h"

#include <cstdint>

// "CalvexTests.dll": a small assembly covering what the layer must lay out,
// look up, trace and run.
namespace calvextest
{
using namespace calvex;
using calvex::String; // not the engine's byte string

enum class Mood : uint8_t
{
    Calm = 0,
    Cross = 3,
};

struct Point
{
    float x;
    float y;
};

// An engine-object stand-in: instance ID and native pointer after the header.
class Thing : public EngineObject
{
    CALVEX_CLASS(Thing, EngineObject);
};

class IGreeter
{
public:
    virtual int32_t Greet(int32_t times) = 0;
    static void Reflect(ClassBuilder<IGreeter>& r);

protected:
    ~IGreeter() = default;
};

// A serializable record nested in the component.
class Record : public MObject
{
    CALVEX_CLASS(Record, MObject);

public:
    int32_t count;
    Ref<String> label;
};

class Component : public Thing, public IGreeter
{
    CALVEX_CLASS(Component, Thing);

public:
    bool flag;
    char16_t letter;
    int8_t tiny;
    uint16_t wide;
    int64_t big;
    double precise;
    Mood mood;
    Point where;
    Ref<String> title;
    Ref<Record> record;
    Ref<Array<int32_t>> numbers;
    Ref<List<Ref<Record>>> records;
    Ref<Thing> other;
    int32_t hidden;
    int32_t calls;

    void Ctor();
    void Update();
    virtual int32_t Speed();
    int32_t Greet(int32_t times) override;
    int32_t Add(int32_t a, int32_t b);
    static int32_t Twice(int32_t a);
    // Private: what reflection with the instance flags must still find from a derived class.
    int32_t Secret(int32_t a);
    void Overload();
    void Overload(int32_t a);
    Point Move(Point by);
    void Fail(Ref<String> message);
    Enumerator Steps(int32_t count);
    Enumerator Outer();
};

class FastComponent : public Component
{
    CALVEX_CLASS(FastComponent, Component);

public:
    int32_t Speed() override;
};

// A node for rings: one traced reference to the next.
class Node : public MObject
{
    CALVEX_CLASS(Node, MObject);

public:
    Ref<Node> next;
    int32_t value;
};

// A value record holding a reference, kept in arrays.
struct Link
{
    int32_t tag;
    Ref<Node> node;
};

// Counts finalizer runs and the thread they ran on; with s_Revive set, the
// finalizer stores the object in s_Revived, bringing it back.
class Finalized : public MObject
{
    CALVEX_CLASS(Finalized, MObject);

public:
    Ref<Finalized> partner;
    void Release();
    static int32_t s_Runs;
    static bool s_OnMainThread;
    static bool s_Revive;
    static Ref<Finalized> s_Revived;
};

class Holder : public MObject
{
    CALVEX_CLASS(Holder, MObject);

public:
    static Ref<Node> s_Static;
    static int32_t s_Initialized;
    static void StaticInit();
};

class Broken : public MObject
{
    CALVEX_CLASS(Broken, MObject);

public:
    static void StaticInit();
};

// A "List`1" that is not the core library's.
class NotCoreList : public MObject
{
    CALVEX_CLASS(NotCoreList, MObject);

public:
    int32_t a;
    int32_t b;
};

// Methods of Component's names and signatures, registered with their
// functions fixed at compile time (Add as a const member).
class FixedCalls : public MObject
{
    CALVEX_CLASS(FixedCalls, MObject);

public:
    int32_t Add(int32_t a, int32_t b) const;
    static int32_t Twice(int32_t a);
    void Fail(Ref<String> message);
};

// By-reference parameters: Split's two outputs are out parameters, Scale
// reads its point as an in parameter, Swap's text is a plain by-reference
// parameter; Count takes a value.
class ByReference : public MObject
{
    CALVEX_CLASS(ByReference, MObject);

public:
    void Split(int32_t whole, int32_t& tens, Ref<String>& text);
    int32_t Scale(Point& by);
    void Swap(Ref<String>& text);
    void Count(int32_t step);
    void Fail();
    int32_t total;
};

// The second assembly's class of the same name as the first's Component.
class OtherComponent : public MObject
{
    CALVEX_CLASS(OtherComponent, MObject);
};

void RegisterCalvexTests(AssemblyBuilder& a);
// Starts the runtime once for the test program and loads "CalvexTests.dll".
void EnsureTestRuntime();
} // namespace calvextest
