/*
 * Opens an SDL window with a GL context, trying desktop core 3.3 and then ES 3.0, and wraps the
 * SDL calls made on it. Once create holds the Window object, a failure simply returns and the
 * destructor undoes whatever exists so far. The setters record a new state only after SDL has
 * accepted it.
 */
#include "platform/render/window.h"

#include <cstring>

#include <SDL.h>
#include <epoxy/gl.h>

namespace ef {
namespace {

// SDL reads these when the window and context are created, so they must be set before both. The
// reset drops what an earlier attempt asked for.
void set_context_attributes(GlApi api) {
    SDL_GL_ResetAttributes();
    if (api == GlApi::Core33) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Depth lets the 3D picture go straight into the window when it needs no scaling and no
    // MSAA (one full-window copy less a frame); scaled or multisampled pictures stay off-screen.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
}

}  // namespace

std::unique_ptr<Window> Window::create(const WindowConfig& config, std::string& error) {
    // The input layer turns mouse into touches itself; no synthetic events either way.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display available (") + SDL_GetError() +
                "); run under xvfb-run or pass --headless";
        return nullptr;
    }
    // From here the object owns the video subsystem and its destructor quits it. The return above
    // comes earlier because a failed init leaves nothing to quit.
    std::unique_ptr<Window> w(new Window());
    // SDL falls back to invisible drivers without a display; fine for hidden
    // captures, but a visible game window there would silently show nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!config.hidden && driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"))) {
        error = std::string("no display available (video driver '") + driver +
                "'); run under xvfb-run or pass --headless";
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    std::string last_error;
    // The attributes shape the window as well as the context, so each attempt makes its own
    // window. With force_es only the second attempt runs.
    for (GlApi api : {GlApi::Core33, GlApi::Es30}) {
        if (api == GlApi::Core33 && config.force_es) continue;
        set_context_attributes(api);
        SDL_Window* sw = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
        if (!sw) {
            last_error = SDL_GetError();
            continue;
        }
        SDL_GLContext ctx = SDL_GL_CreateContext(sw);
        if (!ctx) {
            // Read before the window is destroyed, since that call may replace SDL's error text.
            last_error = SDL_GetError();
            SDL_DestroyWindow(sw);
            continue;
        }
        // Both handles are stored together and only on success, so the check on context_ below
        // covers the window too.
        w->window_ = sw;
        w->context_ = ctx;
        w->api_ = api;
        break;
    }
    // last_error holds the latest attempt's message; an ES failure replaces the desktop one.
    if (!w->context_) {
        error = "could not create an OpenGL 3.3 or ES 3.0 context (" + last_error +
                "); run under xvfb-run or pass --headless";
        return nullptr;  // destructor releases the video subsystem
    }
    w->fullscreen_ = config.fullscreen;
    // Needs a current context, which SDL_GL_CreateContext has just provided. A refusal does not
    // fail create; vsync_ then keeps its initial false.
    w->set_vsync(config.vsync);
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString can return null, from which a std::string must not be built.
    w->gl_version_ = version ? version : "";
    return w;
}

// The context goes before its window, and both before the subsystem they depend on. The handles
// are null when create failed early.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// On failure fullscreen_ keeps its old value, so the next toggle_fullscreen asks for the same
// change again.
bool Window::set_fullscreen(bool on) {
    auto* sw = static_cast<SDL_Window*>(window_);
    if (SDL_SetWindowFullscreen(sw, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) return false;
    fullscreen_ = on;
    return true;
}

// Interval -1 is adaptive, 1 waits for every refresh and 0 turns waiting off. vsync_ is true for
// either of the first two, so it does not tell which one was granted; on failure it is left as it
// was.
bool Window::set_vsync(bool on) {
    if (on) {
        // Adaptive first: a late frame tears instead of halving the rate.
        if (SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0) {
            vsync_ = true;
            return true;
        }
        return false;
    }
    if (SDL_GL_SetSwapInterval(0) != 0) return false;
    vsync_ = false;
    return true;
}

// Use this size for viewports and render targets: at a 2x display scale a 1280x720 window can have
// a 2560x1440 drawable.
glm::ivec2 Window::drawable_size() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
    return {w, h};
}

// In SDL's window coordinates, the units its mouse positions use, not in pixels.
glm::ivec2 Window::window_size() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
    return {w, h};
}

// With vsync on, this call may block until the display refreshes.
void Window::swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

}  // namespace ef
