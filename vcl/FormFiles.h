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
void WriteComponentFile(const String& FileName, TComponent* Root);

// Reads a form into Instance or, when Instance is null, into a new component of the file's root
// class (created through the class registry with Owner). Nested objects reuse the root's component
// of the same name or are created by class name, owned by the root. Component references and event
// handlers are bound once the whole file is read; then Loaded is called on every component read.
// A malformed file raises EReadError naming its line; components the read created are freed.
TComponent* ReadComponentText(const String& Text, TComponent* Instance, TComponent* Owner);
TComponent* ReadComponentFile(const String& FileName, TComponent* Instance, TComponent* Owner);

}  // namespace vcl
