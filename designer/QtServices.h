// The program's real dialogs behind the design layer's services: message boxes for
// vcl::MessageDlg and file dialogs for the registry's ExecuteFileDialog.
#pragma once

#include "DesignRegistry.h"

namespace designer {

// Installs a Qt message box as this process's vcl::MessageDlg, and Qt file dialogs on Registry.
void InstallQtServices(dsgn::TDesignRegistry& Registry);

}  // namespace designer
