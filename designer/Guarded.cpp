#include "Guarded.h"

#include <exception>

#include "Dialogs.h"

namespace designer {

bool Guarded(const std::function<void()>& Action) {
    try {
        Action();
        return true;
    } catch (const std::exception& e) {  // the kit's errors carry their message in what()
        vcl::MessageDlg(e.what(), vcl::mtError, vcl::mbOK);
        return false;
    }
}

}  // namespace designer
