// The SDL window and its GL context.
#include "platform/render/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/render/image_io.h"

namespace sl {

namespace {
// SDL picks the window's pixel format from these attributes, so create() calls this before
// SDL_CreateWindow; set afterwards, they would not change that window.
void requestContext(bool gles) {
  // The attributes are global to SDL, so values left by an earlier request would otherwise mix
  // into this one.
  SDL_GL_ResetAttributes();
  if (gles) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  }
  // The depth and colour sizes are minimums: the driver may give more bits than asked.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}
// The game's icon on the title bar and in the task switcher (the desktop
// entry's icon is the installed one); a missing file only logs.
void setIcon(SDL_Window* w) {
  const std::string path = Assets::path("icons/streetline-64.png").string();
  Image icon = loadImage(path);
  // A width of 0 is how a failed load shows here; the window then keeps its default icon.
  if (icon.width == 0) {
    log::warn("window icon {}: {}", path, icon.error);
    return;
  }
  // The surface borrows the pixels of `icon` instead of copying them, so `icon` has to outlive it.
  // A row is width * 4 bytes: 256 for a 64-pixel icon.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon.rgba.data(), icon.width, icon.height, 32,
                                                      icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return;
  // SDL keeps its own copy of the icon, so the surface can go right away.
  SDL_SetWindowIcon(w, s);
  SDL_FreeSurface(s);
}
}  // namespace

// Each failure undoes the steps already taken, newest first. Once the handles are stored in the
// Window, its destructor does that work.
std::unique_ptr<Window> Window::create(const WindowOptions& o, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  requestContext(o.gles);
  // With high-DPI allowed the drawable may have more pixels than width x height, hence
  // drawableSize().
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                   o.height, flags);
  if (!w) {
    error = std::string("cannot open the window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  setIcon(w);
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) {
    // The SDL error is read before the clean-up calls, which could overwrite it.
    error =
        std::string(o.gles ? "no OpenGL ES 3.0 context: " : "no OpenGL 3.3 core context: ") + SDL_GetError();
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  // The constructor is private, so std::make_unique cannot reach it.
  auto win = std::unique_ptr<Window>(new Window());
  win->window_ = w;
  win->context_ = ctx;
  win->gles_ = o.gles;
  win->fullscreen_ = o.fullscreen;
  // These queries need a current context, which SDL_GL_CreateContext has just made this one; they
  // may still return null.
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  win->description_ = std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
  // The swap interval belongs to the current context, so this has to follow its creation.
  win->setVsync(o.vsync);
  return win;
}

Window::~Window() {
  // The context goes before the window it was made for. SDL counts subsystem users, so the last
  // call pairs with the init in create().
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

Vec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::setFullscreen(bool on) {
  // Desktop fullscreen keeps the display's mode. The flag moves only on success, so
  // toggleFullscreen() works from the real state.
  if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = on;
}

void Window::setVsync(bool on) {
  // Adaptive sync first where offered, then plain.
  if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0) log::debug("swap interval not set: {}", SDL_GetError());
}

void Window::setSize(int width, int height) {
  auto* w = static_cast<SDL_Window*>(window_);
  SDL_SetWindowSize(w, width, height);
  // Resizing alone would leave the window off centre.
  SDL_SetWindowPosition(w, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void Window::swap() { SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_)); }

}  // namespace sl
