#pragma once

#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace ef {

enum class GlApi { Core33, Es30 };

struct WindowConfig {
    std::string title = "Emberfall";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;  // desktop-sized borderless
    bool vsync = true;
    bool hidden = false;  // for tests and offline captures
    bool force_es = false;  // skip desktop GL; checks the phone path on desktop
};

// SDL window with an OpenGL 3.3 core (or ES 3.0) context. Does not poll
// events; the input layer owns the event queue.
class Window {
public:
    // Returns null and fills `error` when no display or GL context is available.
    static std::unique_ptr<Window> create(const WindowConfig& config, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool set_fullscreen(bool on);
    bool toggle_fullscreen() { return set_fullscreen(!fullscreen_); }
    bool fullscreen() const { return fullscreen_; }

    bool set_vsync(bool on);
    bool vsync() const { return vsync_; }

    glm::ivec2 drawable_size() const;  // pixels, may exceed window size on high-DPI
    glm::ivec2 window_size() const;
    void swap();

    GlApi api() const { return api_; }
    const std::string& gl_version() const { return gl_version_; }
    void* native_handle() const { return window_; }  // SDL_Window*, opaque on purpose

private:
    Window() = default;
    void* window_ = nullptr;
    void* context_ = nullptr;
    GlApi api_ = GlApi::Core33;
    bool fullscreen_ = false;
    bool vsync_ = false;
    std::string gl_version_;
};

}  // namespace ef
