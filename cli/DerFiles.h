// DER files whatever their armour: PEM text is recognised by its BEGIN line, anything else is DER.
#pragma once

#include <memory>
#include <string>

#include "KXDER.h"

namespace kxcli {

// The element the file holds, parsed; raises CliError naming the file (Name) when it is not one.
std::unique_ptr<kx::TDerNode> LoadDerOrPem(const std::string& Path, const std::string& Name);

// The file's DER as upper-case hex, with its PEM title (empty for a DER file).
std::string LoadDerHex(const std::string& Path, const std::string& Name, std::string& Title);

}  // namespace kxcli
