#include "Progress.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace kxcli {

namespace {

using Clock = std::chrono::steady_clock;

// A terminal sees the bar unless KX_PROGRESS says otherwise.
bool Wanted() {
    const char* forced = std::getenv("KX_PROGRESS");
    if (forced != nullptr && std::strcmp(forced, "1") == 0) return true;
    if (forced != nullptr && std::strcmp(forced, "0") == 0) return false;
    return isatty(STDERR_FILENO) == 1;
}

constexpr double MiB = 1024.0 * 1024.0;

// Minutes and seconds, hours in front when there are any.
std::string Duration(double Seconds) {
    const long total = static_cast<long>(Seconds + 0.5);
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

}  // namespace

ProgressBar::ProgressBar(kx::TKX_Component& Component, std::string Name)
    : FComponent(Component), FName(std::move(Name)), FStart(Clock::now()) {
    if (!Wanted()) return;
    FComponent.SetOnProgress([this](vcl::TObject*, int64_t Done, int64_t Total, bool&) { Show(Done, Total); });
}

ProgressBar::~ProgressBar() {
    FComponent.SetOnProgress(nullptr);
    if (FDrawn) std::fputc('\n', stderr);
}

// Redrawn at most ten times a second, and once more at the end, so that a fast disk does not spend
// its time on the terminal.
void ProgressBar::Show(int64_t Done, int64_t Total) {
    if (Total < ProgressMinBytes) return;
    const Clock::time_point now = Clock::now();
    if (FDrawn && Done < Total && now - FLastDrawn < std::chrono::milliseconds(100)) return;
    FLastDrawn = now;
    FDrawn = true;
    const double seconds = std::chrono::duration<double>(now - FStart).count();
    const double rate = seconds > 0 ? Done / seconds : 0;
    const std::string left = rate > 0 ? Duration((Total - Done) / rate) : "-:--";
    std::fprintf(stderr, "\r%s %3d%% %.1f of %.1f MiB, %.1f MiB/s, %s left ", FName.c_str(),
                 static_cast<int>(100 * Done / Total), Done / MiB, Total / MiB, rate / MiB, left.c_str());
    std::fflush(stderr);
}

}  // namespace kxcli
