// The message of an expected exception, so a test can compare it with the exact text.
#pragma once

#include <string>

namespace kxtest {

// What the exception of type E raised by Action says, or a text saying none was raised. The kit's
// exceptions keep their whole message (NUL characters included) in Message(); others give what().
template <class E, class F>
std::string ErrorText(F&& Action) {
    try {
        Action();
    } catch (const E& e) {
        if constexpr (requires { e.Message(); }) return std::string(e.Message());
        else return e.what();
    }
    return "no exception of the expected type";
}

}  // namespace kxtest
