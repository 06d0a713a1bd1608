// What a host needs to design a data module with the registered classes, without knowing any of
// them: the module's root, components placed with default names, the platform's text rules for
// properties that have no editor, and form files read and written through the kit's reader/writer.
//
// Everything here works on class tables (TClassInfo, TPropInfo) only, so the components may come
// from a package's copy of the kit.
#pragma once

#include <memory>
#include <vector>

#include "DesignRegistry.h"

namespace dsgn {

// The root of a designed module: a component whose class name is given at run time (the module's
// own class exists only in the program that will load the file). It is in the designing state, and
// so is every component it owns.
class TDesignRoot : public TComponent {
public:
    explicit TDesignRoot(const String& ClassName);
    const TClassInfo& ClassInfo() const override { return FInfo; }

private:
    TClassInfo FInfo;
};

// A new module: class "TDataModule1", named "DataModule1".
std::unique_ptr<TDesignRoot> NewDesignModule();
// A module read from a form file's text; a malformed file raises EReadError and nothing is kept.
std::unique_ptr<TDesignRoot> ReadDesignModule(const String& Text);
// The same from a file; one that cannot be read raises EFOpenError.
std::unique_ptr<TDesignRoot> ReadDesignModuleFile(const String& FileName);

// Makes every class on the registry's pages known to this copy's class registry by name, so that
// form files can create them.
void RegisterPaletteClasses(const TDesignRegistry& Registry);

// The classic default name: the class name without its leading T, then the first number no
// component of Root already has ("KX_DESCryptography1").
String DefaultComponentName(const TComponent& Root, const TClassInfo& Class);
// Creates a component of Class owned by Root, named by DefaultComponentName. Raises
// EComponentError for an abstract class.
TComponent* PlaceComponent(TComponent& Root, const TClassInfo& Class);

// ---- Properties without an editor: the platform's type rules ---------------------------------
// The inspector's text: integers in decimal, booleans True/False, enumerations by value name,
// strings as they are, a referenced component by name ("" for none), lists and sub-objects as
// "(class name)", events by handler name.
String PropertyText(TComponent* Component, const TPropInfo& Prop);
// Typed text into an integer, boolean, enumeration, string or component-reference property
// (a component of Component's owner, by name, "" for none). Raises EConvertError for text that is
// not a value of the type and EPropertyError for a read-only property or another kind; the
// property keeps its value then.
void SetPropertyText(TComponent* Component, const TPropInfo& Prop, const String& Text);
// The components of Component's owner that a reference property may name, in the owner's order,
// Component itself excepted.
std::vector<TComponent*> ReferenceCandidates(TComponent* Component, const TPropInfo& Prop);

}  // namespace dsgn
