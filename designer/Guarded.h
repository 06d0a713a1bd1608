// Errors never end the designer: an action's error shows in the error box instead.
#pragma once

#include <functional>

namespace designer {

// Runs Action; an exception it raises (the kit's or any other) is shown in the error box through
// vcl::MessageDlg and gives false.
bool Guarded(const std::function<void()>& Action);

}  // namespace designer
