/*
 * Supplies runtime type information: per-class property and method tables linked through Parent,
 * so lookups search the class and then each ancestor. Accessors by name locate a property through
 * the instance's class info, check its kind, check writability for setters, and then call the
 * getter or setter function stored in the TPropInfo. A process-wide registry maps upper-cased
 * class names to class info, so finding a class by name ignores case.
 */
#include "TypInfo.h"

#include <map>

#include "Classes.h"

namespace vcl {

bool TPropInfo::IsReadOnly() const {
    // A property is read-only when the setter for its kind is missing. The default branch covers
    // the ordinal kinds, which use SetOrd.
    switch (Kind) {
        case pkString:
            return !SetStr;
        case pkComponent:
            return !SetObject;
        case pkStrings:
        case pkSubObject:
            // SetObjectProp copies into the existing object instead of calling a setter, so these
            // kinds stay writable.
            return false;  // assigned through the object's own Assign
        case pkEvent:
            return !SetEvent;
        default:
            return !SetOrd;
    }
}

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
    // Matches by address, starting with this class itself, so a class inherits from itself.
    for (const TClassInfo* c = this; c != nullptr; c = c->Parent)
        if (c == &other) return true;
    return false;
}

std::vector<const TPropInfo*> TClassInfo::AllProperties() const {
    // Ancestors' properties come first. A redeclared name appears once per declaring class, while
    // FindProperty returns the most derived one.
    std::vector<const TPropInfo*> props = Parent ? Parent->AllProperties() : std::vector<const TPropInfo*>();
    for (const TPropInfo& p : Properties) props.push_back(&p);
    return props;
}

const TPropInfo* TClassInfo::FindProperty(const String& name) const {
    // Searches the most derived class first and ignores case, so a redeclared property hides its
    // ancestor's entry.
    for (const TClassInfo* c = this; c != nullptr; c = c->Parent)
        for (const TPropInfo& p : c->Properties)
            if (SameText(p.Name, name)) return &p;
    return nullptr;
}

const TMethodInfo* TClassInfo::FindMethod(const String& name) const {
    for (const TClassInfo* c = this; c != nullptr; c = c->Parent)
        for (const TMethodInfo& m : c->Methods)
            if (SameText(m.Name, name)) return &m;
    return nullptr;
}

// ---- Access by name -----------------------------------------------------------------------------

namespace {

// Turns a missing property into EPropertyError, so callers always get a usable reference.
const TPropInfo& RequireProp(TObject* instance, const String& propName) {
    const TPropInfo* p = GetPropInfo(instance, propName);
    if (p == nullptr) throw EPropertyError("Property " + propName + " does not exist");
    return *p;
}

bool IsOrdinal(const TPropInfo& p) {
    return p.Kind == pkInteger || p.Kind == pkCardinal || p.Kind == pkBoolean || p.Kind == pkEnumeration;
}

// Takes a plain function pointer; the non-capturing lambdas passed below convert to one.
const TPropInfo& RequireKind(TObject* instance, const String& propName, bool ok(const TPropInfo&)) {
    const TPropInfo& p = RequireProp(instance, propName);
    if (!ok(p)) throw EPropertyError("Invalid property type: " + propName);
    return p;
}

const TPropInfo& RequireWritable(const TPropInfo& p) {
    if (p.IsReadOnly()) throw EPropertyError("Property " + p.Name + " is read-only");
    return p;
}

}  // namespace

// instance is dereferenced and must not be null. Returns nullptr when no class in the chain has
// the property.
const TPropInfo* GetPropInfo(TObject* instance, const String& propName) {
    return instance->ClassInfo().FindProperty(propName);
}

int64_t GetOrdProp(TObject* instance, const String& propName) {
    return RequireKind(instance, propName, IsOrdinal).GetOrd(instance);
}

void SetOrdProp(TObject* instance, const String& propName, int64_t value) {
    // The kind is checked before writability, so a wrong-kind property reports an invalid type
    // even when it is also read-only.
    RequireWritable(RequireKind(instance, propName, IsOrdinal)).SetOrd(instance, value);
}

int GetEnumValue(const TPropInfo& prop, const String& valueName) {
    // Booleans accept "False" and "True" in any case. Enumerations return the position of the name
    // in EnumNames, and -1 means an unknown name.
    if (prop.Kind == pkBoolean) {
        if (SameText(valueName, "False")) return 0;
        if (SameText(valueName, "True")) return 1;
        return -1;
    }
    for (size_t i = 0; i < prop.EnumNames.size(); ++i)
        if (SameText(prop.EnumNames[i], valueName)) return static_cast<int>(i);
    return -1;
}

String GetEnumProp(TObject* instance, const String& propName) {
    const TPropInfo& p = RequireKind(instance, propName, [](const TPropInfo& q) {
        return q.Kind == pkEnumeration || q.Kind == pkBoolean;
    });
    int64_t v = p.GetOrd(instance);
    if (p.Kind == pkBoolean) return v ? "True" : "False";
    // A value outside the name table is written as a number: 7 with three names gives "7".
    return (v >= 0 && v < static_cast<int64_t>(p.EnumNames.size())) ? p.EnumNames[static_cast<size_t>(v)]
                                                                   : IntToStr(v);
}

void SetEnumProp(TObject* instance, const String& propName, const String& valueName) {
    const TPropInfo& p = RequireKind(instance, propName, [](const TPropInfo& q) {
        return q.Kind == pkEnumeration || q.Kind == pkBoolean;
    });
    int v = GetEnumValue(p, valueName);
    // The name is checked before writability, so an unknown name is reported even on a read-only
    // property.
    if (v < 0) throw EPropertyError("Invalid property value: " + valueName);
    RequireWritable(p).SetOrd(instance, v);
}

String GetStrProp(TObject* instance, const String& propName) {
    return RequireKind(instance, propName, [](const TPropInfo& q) { return q.Kind == pkString; })
        .GetStr(instance);
}

void SetStrProp(TObject* instance, const String& propName, const String& value) {
    RequireWritable(RequireKind(instance, propName, [](const TPropInfo& q) { return q.Kind == pkString; }))
        .SetStr(instance, value);
}

TObject* GetObjectProp(TObject* instance, const String& propName) {
    return RequireKind(instance, propName,
                       [](const TPropInfo& q) {
                           return q.Kind == pkStrings || q.Kind == pkSubObject || q.Kind == pkComponent;
                       })
        .GetObject(instance);
}

void SetObjectProp(TObject* instance, const String& propName, TObject* value) {
    const TPropInfo& p = RequireKind(instance, propName, [](const TPropInfo& q) {
        return q.Kind == pkStrings || q.Kind == pkSubObject || q.Kind == pkComponent;
    });
    // Component properties hold a reference. Null is allowed, and any other value must inherit
    // from the declared class before the setter stores it.
    if (p.Kind == pkComponent) {
        if (value != nullptr && !value->InheritsFrom(*p.ObjectClass()))
            throw EPropertyError("Invalid property value: " + value->ClassName() + " for " + propName);
        RequireWritable(p).SetObject(instance, value);
        return;
    }
    // Other object kinds copy the value into the object the property already holds; a value that
    // is not a TPersistent reaches Assign as null.
    auto* target = dynamic_cast<TPersistent*>(p.GetObject(instance));
    if (target == nullptr) throw EPropertyError("Property " + propName + " has no object");
    target->Assign(dynamic_cast<TPersistent*>(value));
}

bool IsStoredProp(TObject* instance, const String& propName) {
    // Works for any kind, since only existence is checked before the stored-predicate call.
    return RequireProp(instance, propName).IsStored(instance);
}

// ---- Class registry -----------------------------------------------------------------------------

namespace {
std::map<String, const TClassInfo*>& Registry() {
    // A function-local static is constructed on first use, so registration from other files'
    // static initializers finds it ready.
    static std::map<String, const TClassInfo*> registry;
    return registry;
}
}  // namespace

// Keys are upper-cased, so lookups ignore case. Registering a name again replaces the earlier
// entry, and only the address is stored, so info must stay alive while it can be found.
void RegisterClass(const TClassInfo& info) { Registry()[UpperCase(info.Name)] = &info; }

void RegisterClasses(std::initializer_list<const TClassInfo*> infos) {
    for (const TClassInfo* info : infos) RegisterClass(*info);
}

const TClassInfo* GetClass(const String& className) {
    // GetClass returns nullptr for an unknown name, whereas FindClass raises EClassNotFound.
    auto it = Registry().find(UpperCase(className));
    return it == Registry().end() ? nullptr : it->second;
}

const TClassInfo& FindClass(const String& className) {
    const TClassInfo* info = GetClass(className);
    if (info == nullptr) throw EClassNotFound("Class " + className + " not found");
    return *info;
}

}  // namespace vcl
