// The game window with its OpenGL context (SDL2): size, fullscreen toggle,
// vsync, and the choice between desktop OpenGL 3.3 core and OpenGL ES 3.0.
#pragma once

#include <memory>
#include <string>

#include "platform/core/math.h"

namespace sl {

struct WindowOptions {
  std::string title = "Streetline";
  int width = 1280, height = 720;
  bool gles = false;  // ask for an OpenGL ES 3.0 context (the phones' API)
  bool vsync = true;
  bool fullscreen = false;
  bool resizable = true;
};

class Window {
 public:
  // Opens the window; null with the reason in `error` when there is no display
  // or no suitable context.
  static std::unique_ptr<Window> create(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Drawable size in pixels (differs from the window size on high-DPI screens).
  Vec2 drawableSize() const;
  bool gles() const { return gles_; }
  bool fullscreen() const { return fullscreen_; }
  void setFullscreen(bool on);
  void toggleFullscreen() { setFullscreen(!fullscreen_); }
  void setVsync(bool on);
  // The window's size when windowed, in screen coordinates (kept centred).
  void setSize(int width, int height);
  void swap();
  // "OpenGL 4.5 (Core Profile) Mesa ..." for the log.
  const std::string& contextDescription() const { return description_; }

 private:
  Window() = default;
  void* window_ = nullptr;   // SDL_Window
  void* context_ = nullptr;  // SDL_GLContext
  bool gles_ = false;
  bool fullscreen_ = false;
  std::string description_;
};

}  // namespace sl
