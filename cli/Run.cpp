#include "Run.h"

#include <algorithm>
#include <iostream>
#include <string>

#include "CliError.h"
#include "Commands.h"
#include "Dialogs.h"

namespace {

// Scripts read standard error line by line: a message keeps to one.
std::string OneLine(std::string Text) {
    std::replace(Text.begin(), Text.end(), '\n', ' ');
    std::replace(Text.begin(), Text.end(), '\r', ' ');
    return Text;
}

}  // namespace

namespace kxcli {

int Run(int argc, char** argv) {
    CLI::App app{"kx: ciphers, digests, Base64, RSA, DER and X.509 certificates from the command line"};
    app.require_subcommand(1);
    app.footer("File work above a few MB shows a progress bar on standard error when it is a terminal;\n"
               "the environment variable KX_PROGRESS=1 shows it anyway, KX_PROGRESS=0 never.");
    int status = 0;
    // A box the kit would show (a bad DES stage sequence) is an input error here, not a dialog.
    vcl::SetMessageBoxHandler([](const vcl::String& Text, vcl::TMsgDlgType, vcl::TMsgDlgButtons) -> int {
        throw CliError("", Text);
    });
    AddDigestCommand(app, status);
    AddBase64Command(app, status);
    AddCipherCommands(app, status);
    AddRsaCommands(app, status);
    AddSignCommands(app, status);
    AddAsn1Command(app, status);
    AddX509Command(app, status);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::Error& e) {
        // One line, not the library's paragraph: scripts read standard error line by line.
        std::cerr << "kx: " << OneLine(e.what()) << " (see kx --help)\n";
        return ExitInputError;
    } catch (const CliError& e) {
        std::cout.flush();
        std::cerr << "kx: " << (e.File().empty() ? "" : e.File() + ": ") << OneLine(e.what()) << '\n';
        return e.Status();
    } catch (const std::exception& e) {
        std::cerr << "kx: " << OneLine(e.what()) << '\n';
        return ExitInputError;
    }
    return status;
}

}  // namespace kxcli
