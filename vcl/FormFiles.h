// Text form files: a component and the components it owns, with their published properties.
//
//   object Data1: TData1
//     object DES1: TKX_DESCryptography
//       CipherMode = cmCBC
//       KeyHexStr = '0123456789ABCDEF'
//     end
//   end
#pragma once

#include "Classes.h"

namespace vcl {

// Writes Root and the components it owns: the stored properties that differ from their defaults,
// in declaration order, the base class's first.
String WriteComponentText(TComponent* Root);
// The file is replaced only once the whole text is written: a failure leaves it as it was.
void WriteComponentFile(const String& FileName, TComponent* Root);

// Reads a form into Instance or, when Instance is null, into a new component of the file's root
// class (created through the class registry with Owner). Nested objects reuse the root's component
// of the same name or are created by class name, owned by the root. Component references and event
// handlers are bound once the whole file is read; then Loaded is called on every component read.
// A malformed file raises EReadError naming its line; components the read created are freed.
// Into a root in the designing state, event handlers are kept by name only, bound to nothing, and
// written back for designing components from those names.
TComponent* ReadComponentText(const String& Text, TComponent* Instance, TComponent* Owner);
TComponent* ReadComponentFile(const String& FileName, TComponent* Instance, TComponent* Owner);

// The class named in the first object's header, so that a host can make a root of that class
// before reading; raises EReadError when the text does not start with an object header.
String ReadFormClassName(const String& Text);

}  // namespace vcl
