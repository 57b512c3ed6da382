/*
 * Opens an SDL window with an OpenGL context and turns SDL events into the input frame and
 * application events the engine uses. Poll drains the event queue into a State that persists
 * between calls, so held buttons, keys and the pointer position carry over while the went-down and
 * went-up marks last for one call. Mouse and touch share a single pointer, with touch taking
 * precedence while the first finger is down. Focus and pause changes queue up separately until
 * TakeApplicationEvents collects them.
 */
#include "platform/app/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

namespace platform {

namespace {

// Letters and digits are mapped by offset, so KeyCode must keep A to Z and Alpha0 to Alpha9
// consecutive: SDLK_c lies 2 after SDLK_a and becomes A + 2. A key without a counterpart gives
// nullopt, and Poll ignores it.
std::optional<KeyCode> KeyOf(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    switch (k) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        default: return std::nullopt;
    }
}

}  // namespace

// Tests only that one of the variables is set; whether a display can be opened shows when a Window
// is constructed.
bool DisplayNamed() {
    return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
           std::getenv("SDL_VIDEODRIVER") != nullptr;
}

// Reads and updates paused, so the caller must pass the same variable each time. That makes pause
// and resume strictly alternate: a second minimise in a row yields nothing.
std::optional<ApplicationEvent> ApplicationEventOf(int sdlWindowEvent, bool& paused) {
    switch (sdlWindowEvent) {
        case SDL_WINDOWEVENT_FOCUS_LOST: return ApplicationEvent::FocusLost;
        case SDL_WINDOWEVENT_FOCUS_GAINED: return ApplicationEvent::FocusGained;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (paused) return std::nullopt;
            paused = true;
            return ApplicationEvent::Paused;
        case SDL_WINDOWEVENT_RESTORED:
            // A restore can also follow maximising, and then there is no pause to end.
            if (!paused) return std::nullopt;
            paused = false;
            return ApplicationEvent::Resumed;
        default: return std::nullopt;
    }
}

struct Window::State {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool quit = false;
    // Carried from one Poll to the next; its screen size is also what the pixel getters and the
    // coordinate conversions read.
    InputFrame frame;
    /// The touch that is the primary pointer while it lasts (none: -1).
    SDL_FingerID primaryFinger = -1;
    // Tells whether primaryFinger is valid; while it is true, mouse events leave the pointer
    // alone.
    bool fingerDown = false;
    /// Minimised, and not restored since.
    bool paused = false;
    std::vector<ApplicationEvent> applicationEvents;

    // Window points (origin top-left) to drawable pixels (origin bottom-left).
    Vector2 FromWindow(float x, float y) const {
        // The drawable can have more pixels than the window has points. With 800 by 600 points and
        // 1600 by 1200 pixels, the point (100, 50) becomes (200, 1100): both axes scale by 2, and
        // y is measured from the bottom. The lower bound of 1 avoids dividing by zero.
        int ww = 1;
        int wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        const float sx = static_cast<float>(frame.screenWidth) / static_cast<float>(std::max(1, ww));
        const float sy = static_cast<float>(frame.screenHeight) / static_cast<float>(std::max(1, wh));
        return {x * sx, (static_cast<float>(wh) - y) * sy};
    }
};

// When a constructor throws, the destructor does not run, so each failure branch releases what was
// acquired before it.
Window::Window(const WindowOptions& options) : _s(std::make_unique<State>()) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw std::runtime_error(std::string("no display for a window: ") + SDL_GetError());
    // SDL applies these attributes when it creates the window and context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Touches are the pointer on their own; no mouse events made up from them.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    _s->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                  options.height, flags);
    if (_s->window == nullptr) {
        // Copied before the clean-up, whose own SDL calls could replace the message.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open a window: " + why);
    }
    _s->context = SDL_GL_CreateContext(_s->window);
    if (_s->context == nullptr) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(_s->window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("no OpenGL 3.3 core context: " + why);
    }
    SDL_GL_MakeCurrent(_s->window, _s->context);
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    // The size is asked in pixels, which can differ from the requested width and height; at least
    // 1 is kept so that later code has no empty screen to deal with.
    int w = 1;
    int h = 1;
    SDL_GL_GetDrawableSize(_s->window, &w, &h);
    _s->frame.screenWidth = std::max(1, w);
    _s->frame.screenHeight = std::max(1, h);
}

// Releases in the reverse order of creation, as the context belongs to the window and both need
// the video subsystem.
Window::~Window() {
    SDL_GL_DeleteContext(_s->context);
    SDL_DestroyWindow(_s->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

InputFrame Window::Poll() {
    InputFrame& f = _s->frame;
    // Only the one-call marks are cleared. Held state stays until a release event arrives, since
    // SDL does not report a steadily held button again.
    f.pointerWentDown = false;
    f.pointerWentUp = false;
    f.keysWentDown.reset();
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
            case SDL_QUIT: _s->quit = true; break;
            case SDL_WINDOWEVENT:
                if (const auto event = ApplicationEventOf(e.window.event, _s->paused))
                    _s->applicationEvents.push_back(*event);
                // Handled in queue order, so pointer events after a resize in the same call
                // already use the new pixel size.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    int w = 1;
                    int h = 1;
                    SDL_GL_GetDrawableSize(_s->window, &w, &h);
                    f.screenWidth = std::max(1, w);
                    f.screenHeight = std::max(1, h);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && !_s->fingerDown) {
                    f.pointerPosition = _s->FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                    // The mark survives a release later in the same call, so a quick click reports
                    // both down and up with held false.
                    f.pointerWentDown = true;
                    f.pointerHeld = true;
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && !_s->fingerDown) {
                    f.pointerPosition = _s->FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                    // A release counts only when a press was recorded. A button pressed during a
                    // touch was ignored, so letting it go after the touch has ended normally
                    // reports nothing.
                    f.pointerWentUp = f.pointerHeld || f.pointerWentDown;
                    f.pointerHeld = false;
                }
                break;
            case SDL_MOUSEMOTION:
                if (!_s->fingerDown)
                    f.pointerPosition = _s->FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_FINGERDOWN:
                // The first finger down is the pointer until it lifts; other fingers are ignored.
                if (!_s->fingerDown) {
                    _s->fingerDown = true;
                    _s->primaryFinger = e.tfinger.fingerId;
                    // SDL gives finger positions as fractions of the window from the top left, so
                    // they scale directly by the pixel size: y of 0.25 on a 1200 pixel high screen
                    // becomes 900 from the bottom.
                    f.pointerPosition = {e.tfinger.x * static_cast<float>(f.screenWidth),
                                         (1.0f - e.tfinger.y) * static_cast<float>(f.screenHeight)};
                    f.pointerWentDown = true;
                    f.pointerHeld = true;
                }
                break;
            case SDL_FINGERMOTION:
                if (_s->fingerDown && e.tfinger.fingerId == _s->primaryFinger)
                    f.pointerPosition = {e.tfinger.x * static_cast<float>(f.screenWidth),
                                         (1.0f - e.tfinger.y) * static_cast<float>(f.screenHeight)};
                break;
            case SDL_FINGERUP:
                // Another finger lifting must not end the press, so the id has to match the one
                // that started it.
                if (_s->fingerDown && e.tfinger.fingerId == _s->primaryFinger) {
                    _s->fingerDown = false;
                    f.pointerPosition = {e.tfinger.x * static_cast<float>(f.screenWidth),
                                         (1.0f - e.tfinger.y) * static_cast<float>(f.screenHeight)};
                    f.pointerWentUp = true;
                    f.pointerHeld = false;
                }
                break;
            case SDL_KEYDOWN:
                if (auto k = KeyOf(e.key.keysym.sym)) {
                    const auto i = static_cast<size_t>(*k);
                    // Auto-repeat sends further key-down events while a key is held; only the
                    // first counts as going down.
                    if (e.key.repeat == 0) f.keysWentDown.set(i);
                    f.keysHeld.set(i);
                }
                break;
            case SDL_KEYUP:
                // Leaves keysWentDown set, so a key tapped and released between two calls is still
                // noticed.
                if (auto k = KeyOf(e.key.keysym.sym)) f.keysHeld.reset(static_cast<size_t>(*k));
                break;
            default: break;
        }
    }
    // Returns a copy, so the caller's frame does not change at the next Poll.
    return f;
}

void Window::Swap() { SDL_GL_SwapWindow(_s->window); }

std::vector<ApplicationEvent> Window::TakeApplicationEvents() {
    std::vector<ApplicationEvent> taken;
    // Swapping empties the queue as it is read, so each event is handed out once, in arrival
    // order.
    taken.swap(_s->applicationEvents);
    return taken;
}

// Stays true once set; Poll does not clear it.
bool Window::QuitRequested() const { return _s->quit; }

int Window::PixelWidth() const { return _s->frame.screenWidth; }

int Window::PixelHeight() const { return _s->frame.screenHeight; }

std::string Window::GlDescription() const {
    // Needs the context the constructor made current; glGetString may return null, which is shown
    // as a question mark.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "?") + ", OpenGL " + (version ? version : "?");
}

}  // namespace platform
