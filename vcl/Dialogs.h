// The modal message box as seen from outside the GUI: a replaceable handler. The demonstration
// program installs a real box, tests install a recorder, and by default the text goes to stderr.
#pragma once

#include <cstdint>
#include <functional>

#include "SysUtils.h"

namespace vcl {

enum TMsgDlgType : uint8_t { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : uint32_t {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
};
using TMsgDlgButtons = uint32_t;  // a set of TMsgDlgBtn

// Results of a message box: the button pressed.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

using TMessageBoxHandler =
    std::function<int(const String& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons)>;

// Shows Text in a modal box and returns the button pressed.
int MessageDlg(const String& Text, TMsgDlgType DlgType, TMsgDlgButtons Buttons);
// Installs a handler and returns the one it replaces; an empty handler restores the default.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler Handler);

}  // namespace vcl
