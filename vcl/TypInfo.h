// Run-time type information: a table of published properties per class, in declaration order,
// with access by name, and the registry that creates components by class name.
//
// A class declares VCL_DECLARE_CLASS(Name) in its body and, in its source file, defines its table:
//
//   VCL_DEFINE_CLASS(TKX_Component) {
//       static const vcl::TClassInfo info =
//           vcl::TClassBuilder<TKX_Component>("TKX_Component", &TComponent::StaticClassInfo())
//               .SubObject("About", &TKX_Component::GetAbout)
//               .Str("ObjectID", &TKX_Component::GetObjectID, &TKX_Component::SetObjectID)
//               .Event<vcl::TNotifyEvent>("OnChangeOID", &TKX_Component::GetOnChangeOID,
//                                         &TKX_Component::SetOnChangeOID);
//       return info;
//   }
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

#include "SysUtils.h"

namespace vcl {

class TObject;
class TComponent;
struct TClassInfo;

enum TPropKind : uint8_t {
    pkInteger,      // 32-bit signed
    pkCardinal,     // 32-bit unsigned
    pkBoolean,
    pkEnumeration,  // ordinal value with names
    pkString,
    pkStrings,      // a TStrings the object owns; written as a list of strings
    pkComponent,    // a reference to another component, written by name
    pkSubObject,    // a TPersistent the object owns; its own properties are written as Prop.Sub
    pkEvent,        // a handler, written as the name of a method of the root component
};

struct TPropInfo {
    String Name;
    TPropKind Kind = pkInteger;

    std::function<int64_t(TObject*)> GetOrd;             // integer, cardinal, boolean, enumeration
    std::function<void(TObject*, int64_t)> SetOrd;
    std::function<String(TObject*)> GetStr;              // string
    std::function<void(TObject*, const String&)> SetStr;
    std::function<TObject*(TObject*)> GetObject;         // string list, sub-object, component
    std::function<void(TObject*, TObject*)> SetObject;   // component reference
    const TClassInfo* (*ObjectClass)() = nullptr;        // class a referenced component must have
    std::vector<String> EnumNames;                       // enumeration value names, in order
    std::function<bool(TObject*)> IsEventAssigned;       // event
    std::function<void(TObject*, const std::any&)> SetEvent;  // any holds the event's std::function
    std::function<void(TObject*)> ClearEvent;

    std::optional<int64_t> Default;              // ordinal default; without one, always written
    std::function<bool(TObject*)> Stored;        // null: stored

    bool IsReadOnly() const;
    bool IsStored(TObject* instance) const { return !Stored || Stored(instance); }
};

// A published method of a root component (form or data module) that event properties bind to.
struct TMethodInfo {
    String Name;
    std::function<std::any(TObject*)> Bind;  // the method bound to an instance, as std::function
};

struct TClassInfo {
    String Name;
    const TClassInfo* Parent = nullptr;
    std::vector<TPropInfo> Properties;  // this class's own, in declaration order
    std::vector<TMethodInfo> Methods;   // this class's own published methods
    TComponent* (*Create)(TComponent* owner) = nullptr;  // null for abstract classes

    bool InheritsFrom(const TClassInfo& other) const;
    // Every published property, the base class's first.
    std::vector<const TPropInfo*> AllProperties() const;
    const TPropInfo* FindProperty(const String& name) const;  // case-insensitive
    const TMethodInfo* FindMethod(const String& name) const;
};

#define VCL_DECLARE_CLASS(Name)                                                                    \
    static const ::vcl::TClassInfo& StaticClassInfo();                                             \
    const ::vcl::TClassInfo& ClassInfo() const override;

#define VCL_DEFINE_CLASS(Name)                                                                     \
    const ::vcl::TClassInfo& Name::ClassInfo() const { return StaticClassInfo(); }                 \
    const ::vcl::TClassInfo& Name::StaticClassInfo()

// Builds a class's table; member pointers of any const-ness and by-value or by-reference returns.
template <class T>
class TClassBuilder {
public:
    TClassBuilder(const char* name, const TClassInfo* parent) {
        FInfo.Name = name;
        FInfo.Parent = parent;
    }

    // Lets the registry create the class by name.
    TClassBuilder& Creatable() {
        FInfo.Create = [](TComponent* owner) -> TComponent* { return new T(owner); };
        return *this;
    }

    template <class G, class S>
    TClassBuilder& Integer(const char* name, G get, S set, std::optional<int64_t> def = {}) {
        return Ordinal(name, pkInteger, get, set, def);
    }
    template <class G, class S>
    TClassBuilder& Cardinal(const char* name, G get, S set, std::optional<int64_t> def = {}) {
        return Ordinal(name, pkCardinal, get, set, def);
    }
    template <class G, class S>
    TClassBuilder& Boolean(const char* name, G get, S set, std::optional<bool> def = {}) {
        return Ordinal(name, pkBoolean, get, set,
                       def ? std::optional<int64_t>(*def ? 1 : 0) : std::nullopt);
    }
    template <class G, class S>
    TClassBuilder& Enumeration(const char* name, G get, S set, std::vector<String> names,
                               std::optional<int64_t> def = {}) {
        Ordinal(name, pkEnumeration, get, set, def);
        FInfo.Properties.back().EnumNames = std::move(names);
        return *this;
    }
    // A read-only property is given nullptr as its setter.
    template <class G, class S>
    TClassBuilder& Str(const char* name, G get, S set) {
        TPropInfo p = Named(name, pkString);
        p.GetStr = [get](TObject* o) { return String(std::invoke(get, Self(o))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetStr = [set](TObject* o, const String& v) { std::invoke(set, Self(o), v); };
        return Add(std::move(p));
    }
    template <class G>
    TClassBuilder& Strings(const char* name, G get) {
        TPropInfo p = Named(name, pkStrings);
        p.GetObject = [get](TObject* o) -> TObject* { return std::invoke(get, Self(o)); };
        return Add(std::move(p));
    }
    template <class G>
    TClassBuilder& SubObject(const char* name, G get) {
        TPropInfo p = Named(name, pkSubObject);
        p.GetObject = [get](TObject* o) -> TObject* { return std::invoke(get, Self(o)); };
        return Add(std::move(p));
    }
    // A reference to a component of class C (or a descendant).
    template <class C, class G, class S>
    TClassBuilder& Component(const char* name, G get, S set) {
        TPropInfo p = Named(name, pkComponent);
        p.GetObject = [get](TObject* o) -> TObject* { return std::invoke(get, Self(o)); };
        p.SetObject = [set](TObject* o, TObject* v) {
            std::invoke(set, Self(o), dynamic_cast<C*>(v));
        };
        p.ObjectClass = [] { return &C::StaticClassInfo(); };
        return Add(std::move(p));
    }
    template <class E, class G, class S>
    TClassBuilder& Event(const char* name, G get, S set) {
        TPropInfo p = Named(name, pkEvent);
        p.IsEventAssigned = [get](TObject* o) { return static_cast<bool>(std::invoke(get, Self(o))); };
        p.SetEvent = [set](TObject* o, const std::any& handler) {
            std::invoke(set, Self(o), std::any_cast<const E&>(handler));
        };
        p.ClearEvent = [set](TObject* o) { std::invoke(set, Self(o), E()); };
        return Add(std::move(p));
    }

    // Stored rule of the property added last: a member predicate, or a constant.
    TClassBuilder& StoredIf(bool (T::*pred)() const) {
        FInfo.Properties.back().Stored = [pred](TObject* o) { return (Self(o)->*pred)(); };
        return *this;
    }
    TClassBuilder& StoredIf(bool stored) {
        FInfo.Properties.back().Stored = [stored](TObject*) { return stored; };
        return *this;
    }

    // A published method of a root component, for event properties to bind to by name.
    template <class R, class... Args>
    TClassBuilder& Method(const char* name, R (T::*method)(Args...)) {
        FInfo.Methods.push_back({name, [method](TObject* o) -> std::any {
                                     T* self = Self(o);
                                     return std::function<R(Args...)>(
                                         [self, method](Args... a) { return (self->*method)(a...); });
                                 }});
        return *this;
    }

    // The builder is a temporary: its table moves out.
    operator TClassInfo() { return std::move(FInfo); }

private:
    static T* Self(TObject* o) { return static_cast<T*>(o); }

    static TPropInfo Named(const char* name, TPropKind kind) {
        TPropInfo p;
        p.Name = name;
        p.Kind = kind;
        return p;
    }

    TClassBuilder& Add(TPropInfo&& p) {
        FInfo.Properties.push_back(std::move(p));
        return *this;
    }

    template <class G, class S>
    TClassBuilder& Ordinal(const char* name, TPropKind kind, G get, S set, std::optional<int64_t> def) {
        TPropInfo p = Named(name, kind);
        p.GetOrd = [get](TObject* o) { return static_cast<int64_t>(std::invoke(get, Self(o))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetOrd = [set](TObject* o, int64_t v) { InvokeOrdinalSetter(set, Self(o), v); };
        p.Default = def;
        return Add(std::move(p));
    }

    template <class S>
    static void InvokeOrdinalSetter(S set, T* self, int64_t v) {
        using Arg = std::remove_cvref_t<typename SetterArg<S>::type>;
        std::invoke(set, self, static_cast<Arg>(v));
    }

    template <class S>
    struct SetterArg;
    template <class C, class R, class A>
    struct SetterArg<R (C::*)(A)> {
        using type = A;
    };

    TClassInfo FInfo;
};

// ---- Access by name (unknown names raise EPropertyError "Property X does not exist") -------------

const TPropInfo* GetPropInfo(TObject* instance, const String& propName);  // null when absent
int64_t GetOrdProp(TObject* instance, const String& propName);
void SetOrdProp(TObject* instance, const String& propName, int64_t value);
String GetEnumProp(TObject* instance, const String& propName);  // the value's name
void SetEnumProp(TObject* instance, const String& propName, const String& valueName);
String GetStrProp(TObject* instance, const String& propName);
void SetStrProp(TObject* instance, const String& propName, const String& value);
TObject* GetObjectProp(TObject* instance, const String& propName);
void SetObjectProp(TObject* instance, const String& propName, TObject* value);
bool IsStoredProp(TObject* instance, const String& propName);
// Index of an enumeration value name (case-insensitive), or -1.
int GetEnumValue(const TPropInfo& prop, const String& valueName);

// ---- Class registry -----------------------------------------------------------------------------

void RegisterClass(const TClassInfo& info);
void RegisterClasses(std::initializer_list<const TClassInfo*> infos);
const TClassInfo* GetClass(const String& className);  // null when not registered
const TClassInfo& FindClass(const String& className);  // EClassNotFound "Class X not found"

}  // namespace vcl
