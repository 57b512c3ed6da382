// The game's window: an SDL2 window with an OpenGL 3.3 core context, portrait 540×960
// by default, resizable, high-DPI aware (the screen size in pixels is the drawable's,
// which can be larger than the window's size in points), vsync on. It is also the input
// source of a windowed run: the mouse's left button and the first touch are the primary
// pointer (pixels, origin bottom-left), and the keys the game knows.
//
// Headless runs use the null renderer and need no display; a headless picture (a
// screenshot, the track tool's preview) is drawn offscreen in a hidden window.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/frame_loop.h"
#include "platform/input/input_source.h"

namespace platform {

struct WindowOptions {
    std::string title = "trikerace";
    /// Size in points (pixels on screens without scaling).
    int width = kDefaultScreenWidth;
    int height = kDefaultScreenHeight;
    /// A window never shown: draws offscreen (screenshots, display tests).
    bool hidden = false;
    /// Waits for the display's refresh on every swap.
    bool vsync = true;
};

/// Whether the environment names a display (DISPLAY, WAYLAND_DISPLAY) or a video driver
/// (SDL_VIDEODRIVER) to open a window with. Without one, trying SDL's drivers one by one
/// only prints their complaints.
bool DisplayNamed();

/// The application event an SDL window event (its SDL_WINDOWEVENT_* id) stands for, if
/// any. Minimising pauses; restoring resumes only a paused application (SDL also reports
/// a restore after a maximise). paused is the window's state, kept up to date here.
std::optional<ApplicationEvent> ApplicationEventOf(int sdlWindowEvent, bool& paused);

class Window : public InputSource {
public:
    /// Opens the window and makes its GL context current; throws std::runtime_error with
    /// the reason when there is no display or no OpenGL 3.3.
    explicit Window(const WindowOptions& options = {});
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Events since the last call, as one frame of input.
    InputFrame Poll() override;
    /// Shows the frame drawn.
    void Swap();
    /// Focus and pause events polled since the last call, oldest first.
    std::vector<ApplicationEvent> TakeApplicationEvents();
    /// The window was asked to close (its close button, or the quit key sequence).
    bool QuitRequested() const;
    /// Size of the drawable in pixels.
    int PixelWidth() const;
    int PixelHeight() const;
    /// The renderer and version of the GL context, for the log.
    std::string GlDescription() const;

private:
    struct State;
    std::unique_ptr<State> _s;
};

}  // namespace platform
