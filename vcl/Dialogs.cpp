/*
 * Routes every message box through one process-wide handler kept in a function-local static, which
 * starts as a writer to stderr.
 */
#include "Dialogs.h"

#include <cstdio>
#include <utility>

namespace vcl {

namespace {

int WriteToStderr(const String& Text, TMsgDlgType, TMsgDlgButtons Buttons) {
    std::fprintf(stderr, "%s\n", Text.c_str());
    // With no one to ask, it picks OK, else Yes: mbYes | mbNo gives mrYes, mbNo alone gives
    // mrNone.
    return (Buttons & mbOK) ? mrOk : (Buttons & mbYes) ? mrYes : mrNone;
}

TMessageBoxHandler& CurrentHandler() {
    static TMessageBoxHandler handler = WriteToStderr;
    return handler;
}

}  // namespace

int MessageDlg(const String& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons) {
    return CurrentHandler()(Text, DlgType, Buttons);
}

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler Handler) {
    // An empty handler restores the default, so MessageDlg never calls an empty function.
    if (!Handler) Handler = WriteToStderr;
    return std::exchange(CurrentHandler(), std::move(Handler));
}

}  // namespace vcl
