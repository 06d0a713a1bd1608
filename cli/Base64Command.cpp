// kx base64: Base64 coding of a file through the coding component.
#include <memory>

#include "CliError.h"
#include "CodingComponents.h"
#include "Commands.h"
#include "FileIO.h"

namespace kxcli {

namespace {

struct TBase64Options {
    bool Decode = false;
    int Wrap = 0;
    std::string Input = "-";
    std::string Output = "-";
};

// The component writes one unbroken line; text files end their lines, and Width > 0 breaks the text
// into lines of that many characters, as the usual tools do.
std::string WrapLines(const std::string& Text, size_t Width) {
    if (Text.empty()) return Text;
    if (Width == 0) return Text + '\n';
    std::string lines;
    for (size_t pos = 0; pos < Text.size(); pos += Width) lines += Text.substr(pos, Width) + '\n';
    return lines;
}

int RunBase64(const TBase64Options& Options) {
    InputFile input(Options.Input);
    OutputFile output(Options.Output);
    kx::TKX_Base64Coding coder(nullptr);
    OnFile(input.Name(), [&] {
        if (Options.Decode)
            coder.DecodeFile(input.Path());
        else
            coder.EncodeFile(input.Path());
    });
    if (Options.Decode)
        output.Write(StreamBytes(coder.GetDecodedData()));
    else
        output.Write(WrapLines(StreamBytes(coder.GetEncodedData()), static_cast<size_t>(Options.Wrap)));
    output.Commit();
    return 0;
}

}  // namespace

void AddBase64Command(CLI::App& App, int& Status) {
    auto options = std::make_shared<TBase64Options>();
    CLI::App* sub = App.add_subcommand("base64", "Base64 encode or decode a file");
    sub->add_flag("-d,--decode", options->Decode, "Decode; blanks and line breaks in the text are skipped");
    sub->add_option("-w,--wrap", options->Wrap, "Break encoded lines after this many characters (0: one line)")
        ->check(CLI::NonNegativeNumber)
        ->capture_default_str();
    sub->add_option("-o,--out", options->Output, "Output file; - is standard output")->capture_default_str();
    sub->add_option("input", options->Input, "Input file; - is standard input")->capture_default_str();
    sub->callback([options, &Status] { Status = RunBase64(*options); });
}

}  // namespace kxcli
