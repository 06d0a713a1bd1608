// kx asn1: the DER tree of a DER or PEM file, one element a line: offset, depth, header length,
// content length, tag, value.
#include <iostream>
#include <memory>

#include "CliError.h"
#include "Commands.h"
#include "DerFiles.h"
#include "FileIO.h"

namespace kxcli {

namespace {

std::string TagName(const kx::TDerNode& Node) {
    static const char* const universal[] = {
        "EOC", "BOOLEAN", "INTEGER", "BIT STRING", "OCTET STRING", "NULL", "OBJECT", "OBJECT DESCRIPTOR",
        "EXTERNAL", "REAL", "ENUMERATED", "EMBEDDED PDV", "UTF8STRING", "RELATIVE OID", "<ASN1 14>", "<ASN1 15>",
        "SEQUENCE", "SET", "NUMERICSTRING", "PRINTABLESTRING", "T61STRING", "VIDEOTEXSTRING", "IA5STRING",
        "UTCTIME", "GENERALIZEDTIME", "GRAPHICSTRING", "VISIBLESTRING", "GENERALSTRING", "UNIVERSALSTRING",
        "<ASN1 29>", "BMPSTRING"};
    static const char* const classes[] = {"univ", "appl", "cont", "priv"};
    const int32_t tag = Node.GetTag(), tagClass = Node.GetTagClass() & 3;
    if (tagClass == kx::DerClassUniversal && tag >= 0 && tag < static_cast<int32_t>(std::size(universal)))
        return universal[tag];
    return std::string(classes[tagClass]) + " [ " + std::to_string(tag) + " ]";
}

// Octets of the identifier and length fields, in their shortest forms (DER's).
int32_t HeaderLength(const kx::TDerNode& Node) {
    int32_t length = 1;
    if (Node.GetTag() >= 31)
        for (int32_t tag = Node.GetTag(); tag > 0; tag >>= 7) ++length;  // base-128 digits after 1Fh
    if (Node.GetUnlimited()) return length + 1;
    ++length;  // the short form, or the long form's count octet
    if (Node.GetTagLength() >= 128)
        for (uint32_t content = static_cast<uint32_t>(Node.GetTagLength()); content > 0; content >>= 8) ++length;
    return length;
}

// Prints Node and its subtree starting at Offset; returns the offset after the element.
int64_t PrintTree(const kx::TDerNode& Node, int64_t Offset, int Depth) {
    const int32_t header = HeaderLength(Node);
    const bool constructed = Node.GetConstructed() || Node.GetConstructedForm() || Node.GetUnlimited();
    std::cout << Offset << ":d=" << Depth << " hl=" << header << " l="
              << (Node.GetUnlimited() ? std::string("inf") : std::to_string(Node.GetTagLength()))
              << (constructed ? " cons: " : " prim: ") << TagName(Node);
    if (!constructed && Node.GetDataByteLen() > 0)
        std::cout << " :"
                  << kx::BytesToDerStr(Node.GetData(), Node.GetDataByteLen(), Node.GetTagClass(), Node.GetTag());
    std::cout << '\n';
    int64_t next = Offset + header;
    for (int32_t i = 0; i < Node.GetChildCount(); ++i) next = PrintTree(*Node.GetChild(i), next, Depth + 1);
    if (!constructed) next += Node.GetTagLength();
    return Node.GetUnlimited() ? next + 2 : next;  // the end-of-contents octets
}

int RunAsn1(const std::string& Arg) {
    InputFile input(Arg);
    std::unique_ptr<kx::TDerNode> root = LoadDerOrPem(input.Path(), input.Name());
    PrintTree(*root, 0, 0);
    return 0;
}

}  // namespace

void AddAsn1Command(CLI::App& App, int& Status) {
    auto input = std::make_shared<std::string>("-");
    CLI::App* sub = App.add_subcommand("asn1", "List the DER tree of a DER or PEM file, one element a line");
    sub->add_option("input", *input, "DER or PEM file; - is standard input")->capture_default_str();
    sub->callback([input, &Status] { Status = RunAsn1(*input); });
}

}  // namespace kxcli
