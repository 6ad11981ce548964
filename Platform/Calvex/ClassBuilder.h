#pragma once

#include "Platform/Calvex/Boxed.h"
#include "Platform/Calvex/Enumerator.h"
#include "Platform/Calvex/Exception.h"
#include "Platform/Calvex/Metadata.h"
#include "Platform/Calvex/Ref.h"
#include "Platform/Calvex/Types.h"

#include <cassert>
#include <cstddef>
#include <functional>
#include <new>
#include <string_view>
#include <type_traits>
#include <vector>

// Declares a managed class: its base, the tag constructor through which the
// runtime makes zero-filled instances, and the registration of its members.
// Managed field initialisers go into Ctor(), never into member initialisers.
#define CALVEX_CLASS(Type, BaseType)                                                                         \
public:                                                                                                      \
    using Super = BaseType;                                                                                  \
    explicit Type(::calvex::NoInit tag) noexcept : BaseType(tag)                                             \
    {                                                                                                        \
    }                                                                                                        \
    static void Reflect(::calvex::ClassBuilder<Type>& r)

namespace calvex
{
// ClassInfo records are made and filled by the runtime only.
ClassInfo* DeclareClass(Image& image, std::string_view nameSpace, std::string_view name,
                        const ClassInfo* declaring, uint32_t flags);
FieldInfo& AddField(ClassInfo& klass, std::string_view name, const TypeInfo* type, int32_t offset,
                    uint16_t flags);
MethodInfo& AddMethod(ClassInfo& klass, std::string_view name, uint16_t flags, MethodThunk thunk,
                      void* target, const TypeInfo* returnType, std::vector<const TypeInfo*> parameters);
// Inherits the parent's layout data and lays out slots; runs after Reflect.
void CompleteClass(ClassInfo& klass, const ClassInfo* parent);
void* KeepMemberPointer(const void* bytes, size_t size);

namespace detail
{
template <class T> T* ThisOf(MObject* self)
{
    if constexpr (kIsManagedClass<T>)
        return static_cast<T*>(self);
    else if constexpr (std::is_polymorphic_v<T>)
        return static_cast<T*>(InterfaceOf(self, ClassOf<T>()));
    else
        return reinterpret_cast<T*>(reinterpret_cast<uint8_t*>(self) + kObjectHeaderSize); // a box's value
}

template <class P> decltype(auto) ArgumentOf(void* slot)
{
    using U = std::remove_cvref_t<P>;
    // By-reference parameters get the caller's slot (a reference slot is a Ref).
    if constexpr (std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>)
        return *static_cast<U*>(slot);
    else if constexpr (IsRef<U>::value)
        return U::FromObject(static_cast<MObject*>(slot));
    else if constexpr (std::is_pointer_v<U> && kIsManagedClass<std::remove_pointer_t<U>>)
        return static_cast<U>(static_cast<MObject*>(slot));
    else if constexpr (std::is_same_v<U, Enumerator>)
        return Enumerator(Ref<EnumeratorObject>::FromObject(static_cast<MObject*>(slot)));
    else
        return U(*static_cast<const U*>(slot));
}

template <class R> MObject* ResultOf(R&& result)
{
    using U = std::remove_cvref_t<R>;
    if constexpr (IsRef<U>::value)
        return result.Object();
    else if constexpr (std::is_same_v<U, Enumerator>)
        return result.Object().Object();
    else if constexpr (std::is_pointer_v<U> && kIsManagedClass<std::remove_pointer_t<U>>)
        return result;
    else
        return Box(ClassOf<U>(), &result);
}

// Whether ResultOf boxes a result of this type (a value, not an object).
template <class R>
constexpr bool kResultIsBoxed = []
{
    using U = std::remove_cvref_t<R>;
    if constexpr (std::is_void_v<U> || IsRef<U>::value || std::is_same_v<U, Enumerator>)
        return false;
    else if constexpr (std::is_pointer_v<U>)
        return !kIsManagedClass<std::remove_pointer_t<U>>;
    else
        return true;
}();

// Where a thunk finds the function it calls: in the method's record (a
// member-function pointer kept by KeepMemberPointer, or a plain function
// address), or fixed at compile time, which lets the compiler call it
// directly and inline it into the thunk.
template <class F> struct StoredFunction
{
    static F Get(const MethodInfo* method)
    {
        if constexpr (std::is_member_function_pointer_v<F>)
            return *static_cast<const F*>(method->target);
        else
            return reinterpret_cast<F>(method->target);
    }
};
template <auto F> struct FixedFunction
{
    static constexpr decltype(F) Get(const MethodInfo*) { return F; }
};

// The calls and thunks of a method of class T (void for a static one) with
// result R and parameters A. Each thunk pushes the method's frame so that a
// raise inside it names the method in its stack text. Inlined into its
// thunk, a method that can neither raise nor read the stack lets the
// compiler drop the frame's stores: nothing could see them.
template <class T, class R, class... A> struct MethodCalls
{
    using Result = R;
    using Indices = std::index_sequence_for<A...>;
    static std::vector<const TypeInfo*> Parameters() { return {TypeOf<A>()...}; }

    template <class Fn, size_t... I>
    static decltype(auto) Apply(Fn fn, MObject* self, void** args, std::index_sequence<I...>)
    {
        if constexpr (std::is_member_function_pointer_v<Fn>)
            return (ThisOf<T>(self)->*fn)(ArgumentOf<A>(args[I])...);
        else
        {
            (void)self;
            return fn(ArgumentOf<A>(args[I])...);
        }
    }
    template <class Source> static MObject* Thunk(const MethodInfo* method, MObject* self, void** args)
    {
        StackFrameScope frame(method);
        if constexpr (std::is_void_v<R>)
        {
            Apply(Source::Get(method), self, args, Indices{});
            return nullptr;
        }
        else
            return ResultOf(Apply(Source::Get(method), self, args, Indices{}));
    }
    template <class Source>
    static MObject* ThunkDroppingResult(const MethodInfo* method, MObject* self, void** args)
    {
        StackFrameScope frame(method);
        Apply(Source::Get(method), self, args, Indices{});
        return nullptr;
    }
    template <class Source>
    static MObject* ThunkStoringResult(const MethodInfo* method, MObject* self, void** args)
    {
        StackFrameScope frame(method);
        ::new (args[sizeof...(A)]) std::remove_cvref_t<R>(Apply(Source::Get(method), self, args, Indices{}));
        return nullptr;
    }
};

template <class F> struct Signature;
template <class T, class R, class... A> struct Signature<R (T::*)(A...)> : MethodCalls<T, R, A...>
{
    static constexpr bool kStatic = false;
};
template <class T, class R, class... A> struct Signature<R (T::*)(A...) const> : MethodCalls<T, R, A...>
{
    static constexpr bool kStatic = false;
};
template <class R, class... A> struct Signature<R (*)(A...)> : MethodCalls<void, R, A...>
{
    static constexpr bool kStatic = true;
};

template <class T> constexpr bool kIsReferenceMember = IsRef<T>::value;

template <class T, class M, class C> int32_t OffsetOf(M C::*member)
{
    alignas(T) static unsigned char probe[sizeof(T)];
    T* object = reinterpret_cast<T*>(probe);
    return static_cast<int32_t>(reinterpret_cast<unsigned char*>(&(object->*member)) - probe);
}

template <class T> MObject* Construct(void* memory)
{
    return ::new (memory) T(NoInit{});
}
} // namespace detail

// Registers the members of one class, in declaration order.
template <class T> class ClassBuilder
{
public:
    explicit ClassBuilder(ClassInfo& klass) : m_Class(klass) {}

    ClassInfo& Class() { return m_Class; }

    // An instance field; its kind follows the C++ type, its offset the member.
    template <class M, class C> ClassBuilder& Field(std::string_view name, M C::*member, uint16_t flags)
    {
        static_assert(std::is_base_of_v<C, T>, "a member of the class or of its bases");
        const int32_t offset = FieldOffset(member);
        FieldInfo& field = AddField(m_Class, name, TypeOf<M>(), offset, flags);
        Cover<M>(offset);
        if constexpr (detail::kIsReferenceMember<M>)
            m_Class.referenceOffsets.push_back(offset);
        m_LastAttributes = &field.attributes;
        return *this;
    }
    // A static field stored in a C++ static; its references are not traced.
    template <class M> ClassBuilder& StaticField(std::string_view name, M* address, uint16_t flags)
    {
        FieldInfo& field =
            AddField(m_Class, name, TypeOf<M>(), -1, static_cast<uint16_t>(flags | FA::Static));
        field.staticAddress = address;
        m_LastAttributes = &field.attributes;
        return *this;
    }
    // A constant: declared, without storage.
    ClassBuilder& Constant(std::string_view name, const TypeInfo* type, uint16_t flags)
    {
        FieldInfo& field =
            AddField(m_Class, name, type, -1, static_cast<uint16_t>(flags | FA::Static | FA::Literal));
        m_LastAttributes = &field.attributes;
        return *this;
    }
    // A native member holding no Ref: bytes no field covers on purpose.
    template <class M, class C> ClassBuilder& Native(M C::*member)
    {
        static_assert(std::is_base_of_v<C, T>, "a member of the class or of its bases");
        static_assert(!detail::kIsReferenceMember<M>, "references are fields, so the collector traces them");
        Cover<M>(FieldOffset(member));
        return *this;
    }

    template <class F> ClassBuilder& Method(std::string_view name, F function, uint16_t flags = MA::Public)
    {
        return AddMethodOf<detail::StoredFunction<F>>(name, function, flags);
    }
    // The same with the function fixed at compile time (Method<&T::Update>("Update")):
    // its thunks call it directly, with no call through the method's record,
    // which is what methods called every frame should use.
    template <auto F> ClassBuilder& Method(std::string_view name, uint16_t flags = MA::Public)
    {
        return AddMethodOf<detail::FixedFunction<F>>(name, F, flags);
    }
    template <class G, class S = std::nullptr_t>
    ClassBuilder& Property(std::string_view name, G getter, S setter = nullptr)
    {
        std::string base(name);
        Method("get_" + base, getter);
        const MethodInfo* get = m_Class.methods.back().get();
        const MethodInfo* set = nullptr;
        if constexpr (!std::is_same_v<S, std::nullptr_t>)
        {
            Method("set_" + base, setter);
            set = m_Class.methods.back().get();
        }
        m_Class.properties.push_back(std::make_unique<PropertyInfo>(PropertyInfo{base, get, set}));
        return *this;
    }

    // The class implements interface I (inherited after the base).
    template <class I> ClassBuilder& Implements()
    {
        alignas(T) static unsigned char probe[sizeof(T)];
        T* object = reinterpret_cast<T*>(probe);
        const int32_t offset =
            static_cast<int32_t>(reinterpret_cast<unsigned char*>(static_cast<I*>(object)) - probe);
        m_Class.interfaces.push_back(InterfaceEntry{ClassOf<I>(), offset, -1});
        Cover<void*>(offset); // the interface's vtable pointer
        return *this;
    }
    // Marks parameter index of the last registered method as an out or an in
    // parameter; only by-reference (T&) parameters can be either.
    ClassBuilder& Out(size_t index) { return MarkParameter(index, PA::Out); }
    ClassBuilder& In(size_t index) { return MarkParameter(index, PA::In); }
    // An attribute on the last registered member, or on the class before any.
    template <class A> ClassBuilder& Attr()
    {
        (m_LastAttributes != nullptr ? *m_LastAttributes : m_Class.attributes).push_back(ClassOf<A>());
        return *this;
    }
    ClassBuilder& Flags(uint32_t flags)
    {
        m_Class.flags |= flags;
        return *this;
    }
    ClassBuilder& Finalizer(void (T::*finalizer)())
    {
        static void (T::*s_Finalizer)() = nullptr;
        s_Finalizer = finalizer;
        m_Class.finalizer = [](MObject* object) { (static_cast<T*>(object)->*s_Finalizer)(); };
        return *this;
    }
    ClassBuilder& StaticCtor(void (*constructor)())
    {
        m_Class.staticConstructor = constructor;
        return *this;
    }

private:
    template <class Source, class F>
    ClassBuilder& AddMethodOf(std::string_view name, F function, uint16_t flags)
    {
        using S = detail::Signature<F>;
        void* target;
        if constexpr (S::kStatic)
        {
            target = reinterpret_cast<void*>(function);
            flags = static_cast<uint16_t>(flags | MA::Static);
        }
        else
            target = KeepMemberPointer(&function, sizeof(function));
        MethodInfo& method = AddMethod(m_Class, name, flags, &S::template Thunk<Source>, target,
                                       TypeOf<typename S::Result>(), S::Parameters());
        if constexpr (detail::kResultIsBoxed<typename S::Result>)
        {
            method.resultDroppingThunk = &S::template ThunkDroppingResult<Source>;
            method.resultStoringThunk = &S::template ThunkStoringResult<Source>;
        }
        if (name == ".ctor" && method.parameters.empty())
            m_Class.defaultConstructor = &method;
        m_LastAttributes = &method.attributes;
        m_LastMethod = &method;
        return *this;
    }

    ClassBuilder& MarkParameter(size_t index, uint16_t flag)
    {
        assert(m_LastMethod != nullptr && index < m_LastMethod->parameters.size() &&
               "a parameter of a method");
        assert(m_LastMethod->parameters[index]->kind == kTypeByRef && "only by-reference parameters");
        m_LastMethod->parameterFlags[index] =
            static_cast<uint16_t>(m_LastMethod->parameterFlags[index] | flag);
        return *this;
    }

    template <class M, class C> int32_t FieldOffset(M C::*member)
    {
        if constexpr (std::is_base_of_v<MObject, T>)
            return detail::OffsetOf<T>(member);
        else
            return static_cast<int32_t>(kObjectHeaderSize) + detail::OffsetOf<T>(member);
    }

    template <class M> void Cover(int32_t offset)
    {
        m_Class.coveredBytes.push_back(
            ByteRange{offset, static_cast<int32_t>(sizeof(M)), static_cast<int32_t>(alignof(M))});
    }

    ClassInfo& m_Class;
    std::vector<const ClassInfo*>* m_LastAttributes = nullptr;
    MethodInfo* m_LastMethod = nullptr;
};

// Registers an assembly in two passes: every class is declared first (so
// members may name any class of it), then Finish fills the members in order.
class AssemblyBuilder
{
public:
    explicit AssemblyBuilder(Image& image) : m_Image(image) {}
    ~AssemblyBuilder() { Finish(); }

    Image& GetImage() { return m_Image; }

    template <class T>
    ClassInfo* Class(std::string_view nameSpace, std::string_view name, uint32_t flags = TA::Public,
                     const ClassInfo* declaring = nullptr)
    {
        ClassInfo* klass = Declare<T>(nameSpace, name, flags, declaring);
        if constexpr (!std::is_abstract_v<T>)
            klass->construct = &detail::Construct<T>;
        klass->instanceSize = static_cast<int32_t>(sizeof(T));
        klass->byValue = TypeInfo{kTypeClass, klass};
        m_Pending.push_back(
            [klass]
            {
                ClassBuilder<T> builder(*klass);
                T::Reflect(builder);
                CompleteClass(*klass, ClassOf<typename T::Super>());
                FindUncoveredBytes(*klass, sizeof(T), alignof(T), kIsEngineClass<T>);
            });
        return klass;
    }
    template <class I> ClassInfo* Interface(std::string_view nameSpace, std::string_view name)
    {
        ClassInfo* klass = Declare<I>(nameSpace, name, TA::Public | TA::Interface | TA::Abstract, nullptr);
        klass->byValue = TypeInfo{kTypeClass, klass};
        m_Pending.push_back(
            [klass]
            {
                ClassBuilder<I> builder(*klass);
                I::Reflect(builder);
                CompleteClass(*klass, nullptr);
            });
        return klass;
    }
    // A value type laid out like T; its fields' offsets include the header.
    template <class T>
    ClassInfo* Struct(std::string_view nameSpace, std::string_view name, void (*reflect)(ClassBuilder<T>&),
                      uint32_t flags = TA::Public | TA::Sealed)
    {
        static_assert(std::is_standard_layout_v<T>, "value types are standard-layout");
        ClassInfo* klass = Declare<T>(nameSpace, name, flags, nullptr);
        klass->valueType = true;
        klass->construct = &ConstructBox;
        klass->instanceSize = static_cast<int32_t>(kObjectHeaderSize + sizeof(T));
        klass->byValue = TypeInfo{kTypeValueType, klass};
        m_Pending.push_back(
            [klass, reflect]
            {
                ClassBuilder<T> builder(*klass);
                if (reflect != nullptr)
                    reflect(builder);
                CompleteClass(*klass, ValueTypeBase());
                FindUncoveredBytes(*klass, kObjectHeaderSize + sizeof(T), alignof(T), false);
            });
        return klass;
    }
    template <class E> ClassInfo* Enum(std::string_view nameSpace, std::string_view name)
    {
        static_assert(std::is_enum_v<E>);
        ClassInfo* klass = Declare<E>(nameSpace, name, TA::Public | TA::Sealed, nullptr);
        klass->valueType = true;
        klass->isEnum = true;
        klass->construct = &ConstructBox;
        klass->instanceSize = static_cast<int32_t>(kObjectHeaderSize + sizeof(E));
        klass->byValue = TypeInfo{kTypeValueType, klass};
        m_Pending.push_back(
            [klass]
            {
                klass->elementClass = ClassOf<std::underlying_type_t<E>>();
                CompleteClass(*klass, EnumBase());
            });
        return klass;
    }

    // Fills every declared class's members; the destructor calls it too.
    void Finish()
    {
        for (size_t i = 0; i < m_Pending.size(); ++i)
            m_Pending[i]();
        m_Pending.clear();
    }

private:
    template <class T>
    ClassInfo* Declare(std::string_view nameSpace, std::string_view name, uint32_t flags,
                       const ClassInfo* declaring)
    {
        ClassInfo* klass = DeclareClass(m_Image, nameSpace, name, declaring, flags);
        TypeSlot<T>::klass = klass;
        return klass;
    }
    static const ClassInfo* ValueTypeBase();
    static const ClassInfo* EnumBase();

    Image& m_Image;
    std::vector<std::function<void()>> m_Pending;
};
} // namespace calvex
