// The progress bar of file work: one line on standard error, redrawn in place, with the share done,
// the rate and the time left. Shown only for inputs above ProgressMinBytes and only when standard
// error is a terminal, so that scripts and logs never see it. The environment variable KX_PROGRESS
// overrides the terminal test: 1 shows the bar anyway (above the size), 0 never shows it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "KXComponent.h"

namespace kxcli {

inline constexpr int64_t ProgressMinBytes = int64_t{4} << 20;

// Watches one component's file work for as long as it lives: it takes the component's OnProgress
// and gives it back empty, ending its line if it drew one.
class ProgressBar {
public:
    ProgressBar(kx::TKX_Component& Component, std::string Name);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

private:
    void Show(int64_t Done, int64_t Total);

    kx::TKX_Component& FComponent;
    std::string FName;
    std::chrono::steady_clock::time_point FStart, FLastDrawn;
    bool FDrawn = false;
};

}  // namespace kxcli
