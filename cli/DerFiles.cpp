#include "DerFiles.h"

#include "CliError.h"
#include "FileIO.h"

namespace kxcli {

std::string LoadDerHex(const std::string& Path, const std::string& Name, std::string& Title) {
    // The PEM reader takes any file whose first and last lines carry no title as PEM with an empty
    // title, binary DER included; a BEGIN line is what tells the two apart.
    Title.clear();
    if (ReadFileBytes(Path, Name).find("-----BEGIN") == std::string::npos)
        return OnFile(Name, [&] { return kx::LoadDERFromFile(Path); });
    std::string hex = OnFile(Name, [&] { return kx::LoadDERFromPEMFile(Path, Title); });
    if (Title.empty()) throw CliError(Name, "holds no PEM block with a title");
    return hex;
}

std::unique_ptr<kx::TDerNode> LoadDerOrPem(const std::string& Path, const std::string& Name) {
    std::string title;
    std::string hex = LoadDerHex(Path, Name, title);
    if (hex.empty()) throw CliError(Name, "holds no DER element");
    auto root = std::make_unique<kx::TDerNode>();
    OnFile(Name, [&] { root->SetDERCode(hex); });
    return root;
}

}  // namespace kxcli
