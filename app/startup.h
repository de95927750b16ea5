// What the program checks before the window exists: whether there is a
// display at all, and a clean exit when Qt cannot use the one it was given.
#pragma once

namespace tavrix {

inline constexpr const char* kNoDisplayMessage =
    "tavrix: no display to show the window on (DISPLAY and WAYLAND_DISPLAY "
    "are not set); use tavrix-batch INPUT... to write reports without a "
    "window";

inline constexpr const char* kDisplayFailedMessage =
    "tavrix: the window cannot be opened on this display; use tavrix-batch "
    "INPUT... to write reports without a window";

// True when Qt has a display to try: an X11 or Wayland one, or a platform
// chosen explicitly (offscreen, vnc ...). Unset and empty values are alike.
bool hasDisplay(const char* display, const char* waylandDisplay,
                const char* qpaPlatform);

// While the application object connects to the display, a fatal Qt message
// (no platform plugin could start) ends the program with one line pointing
// to the batch tool and status 1, instead of an abort and a core dump.
void catchDisplayFailure();
void releaseDisplayFailure();

}  // namespace tavrix
