// Modal dialogs of the SDL backend: a borderless window of our own that shows the dialog
// model of platform/common as platform/common/dialog_draw draws it, and feeds the mouse and
// keyboard to the dialog session there: a press and release on a control clicks it, Enter
// presses the default button, Escape and closing the window send IDCANCEL, a press on the
// free surface goes to the procedure, and a caption drag moves the window with the mouse.

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/common/dialog_draw.h"
#include "platform/common/dialog_model.h"
#include "platform/common/dialog_session.h"
#include "platform/common/dialog_window.h"
#include "platform/dialog.h"
#include "platform/sdl/pads_sdl.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/text.h"

namespace {

// How long one look for input sleeps when none has come.
constexpr Uint32 kPollSleepMs = 5;

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};

// SDL's video for as long as a dialog runs. SDL counts the users of a subsystem, so the
// rest of the backend keeps its own.
class VideoUse {
  public:
    VideoUse() {
        SdlGuardX();
        const QuietLibraries quiet;
        ready_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    ~VideoUse() {
        if (ready_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    VideoUse(const VideoUse&) = delete;
    VideoUse& operator=(const VideoUse&) = delete;
    bool Ready() const { return ready_; }

  private:
    bool ready_ = false;
};

// The next event, waiting up to `waitMs` for one; false when none came. SDL's own waiting
// (SDL_WaitEventTimeout) wakes itself by sending an event to the window over a second
// connection to the X server; requests of two connections have no order at the server, so
// one sent just before the window is destroyed can arrive after it, and the error the server
// answers would end the process. Looking with short sleeps in between sends nothing.
bool NextEvent(SDL_Event* event, Uint32 waitMs) {
    const Uint32 start = SDL_GetTicks();
    for (;;) {
        if (SDL_PollEvent(event) != 0)
            return true;
        if (SDL_GetTicks() - start >= waitMs)
            return false;
        SDL_Delay(kPollSleepMs);
    }
}

// A modal dialog waits for its user: on a driver that shows nothing to anybody (SDL's
// "dummy" and "offscreen" drivers) or without any display it would wait for ever.
bool SomeoneCanAnswer() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && SDL_GetNumVideoDisplays() > 0 &&
           std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

class SdlDialog {
  public:
    explicit SdlDialog(DialogModel& model) : model_(model), session_(model) {}

    bool Create() {
        font_ = MakeDialogFont(model_);
        const DialogRect& rect = model_.window;
        window_.reset(SDL_CreateWindow(model_.caption.c_str(), rect.x, rect.y,
                                       std::max(1, rect.width), std::max(1, rect.height),
                                       SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS));
        if (window_ == nullptr)
            return false;
        // Software drawing is all a dialog needs; any renderer will do when it is missing.
        renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
        if (renderer_ == nullptr)
            renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
        if (renderer_ == nullptr)
            return false;
        placed_ = rect;
        canvas_.Resize(rect.width, rect.height);
        model_.dragFromCaption = [this](DialogModel&) { DragWindow(); };
        session_.captureMouse = [](bool on) { SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE); };
        return true;
    }

    // The modal loop: runs until the procedure ends the dialog.
    void Run(LPARAM parameter) {
        StartDialog(model_, parameter);
        if (model_.ended)
            return;
        ApplyPlacement();
        SDL_ShowWindow(window_.get());
        SDL_RaiseWindow(window_.get());
        SDL_SetWindowInputFocus(window_.get());
        Show();
        while (!model_.ended) {
            SDL_Event event;
            if (NextEvent(&event, kDialogIdleWaitMs))
                Handle(event);
            ApplyPlacement();
            if (model_.revision != shownRevision_)
                Show();
        }
        SDL_CaptureMouse(SDL_FALSE);
        if (stopRequested_) {
            // Handed on to whatever pumps SDL's events next, the game's own window loop.
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
    }

  private:
    std::uint32_t WindowId() const { return SDL_GetWindowID(window_.get()); }

    bool ForThisWindow(std::uint32_t windowId) const { return windowId == WindowId(); }

    void Handle(const SDL_Event& event) {
        // Where SDL quits when its last window closes, the quit comes right after the close.
        const bool afterClose = closeSent_;
        closeSent_ = false;
        switch (event.type) {
        case SDL_QUIT:
            if (!afterClose)
                StopFromOutside();
            return;
        case SDL_WINDOWEVENT:
            if (!ForThisWindow(event.window.windowID))
                return;
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                CancelDialog(model_);
                closeSent_ = true;
            } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                       event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                // The renderer follows a new size only once the system has reported it.
                Show();
            } else if (event.window.event == SDL_WINDOWEVENT_MOVED) {
                model_.window.x = placed_.x = event.window.data1;
                model_.window.y = placed_.y = event.window.data2;
            }
            return;
        case SDL_KEYDOWN:
            if (ForThisWindow(event.key.windowID))
                HandleKey(event.key);
            return;
        case SDL_MOUSEBUTTONDOWN:
            if (ForThisWindow(event.button.windowID) && event.button.button == SDL_BUTTON_LEFT)
                session_.Press(event.button.x, event.button.y);
            return;
        case SDL_MOUSEMOTION:
            if (ForThisWindow(event.motion.windowID))
                session_.Move(event.motion.x, event.motion.y);
            return;
        case SDL_MOUSEBUTTONUP:
            if (ForThisWindow(event.button.windowID) && event.button.button == SDL_BUTTON_LEFT)
                session_.Release(event.button.x, event.button.y);
            return;
        default:
            if (IsPadEvent(event))
                SdlPadDialogEvent(model_, event);
            return;
        }
    }

    // The program was told to stop (a signal, the session ending) while the dialog was open.
    // Only "Go!" and "Exit" end the dialog through its procedure, and neither is what was
    // asked, so the dialog is taken down without an answer (-1) and the stop request is
    // passed on: the run then ends at its next look at its window's messages.
    void StopFromOutside() {
        stopRequested_ = true;
        model_.ended = true;
        model_.result = -1;
    }

    void HandleKey(const SDL_KeyboardEvent& key) {
        switch (key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            session_.Enter();
            return;
        case SDLK_ESCAPE:
            session_.Escape();
            return;
        case SDLK_F4:
            // Alt+F4 is the close command where no window manager turns it into one.
            if ((key.keysym.mod & KMOD_ALT) != 0 && (key.keysym.mod & KMOD_CTRL) == 0)
                session_.Close();
            return;
        default:
            return;
        }
    }

    // Moves the window with the mouse until the left button comes up (Escape puts it back).
    // Runs inside the procedure's message, as a caption drag does. The point that was pressed
    // stays under the mouse: motion is reported relative to the window, so after each move the
    // motion measured from the window's old place is dropped.
    void DragWindow() {
        SDL_PumpEvents();
        if ((SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) == 0)
            return; // the button is already up: nothing to drag
        const DialogRect start = model_.window;
        const DialogPoint grip = session_.LastPress();
        SDL_CaptureMouse(SDL_TRUE);
        while (true) {
            SDL_Event event;
            if (!NextEvent(&event, kDialogDragWaitMs)) {
                if ((SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) == 0)
                    break;
                continue;
            }
            if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT)
                break;
            if (event.type == SDL_QUIT) {
                StopFromOutside();
                break;
            }
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
                MoveTo(start.x, start.y);
                break;
            }
            if (event.type == SDL_MOUSEMOTION && ForThisWindow(event.motion.windowID)) {
                const int dx = event.motion.x - grip.x;
                const int dy = event.motion.y - grip.y;
                if (dx != 0 || dy != 0) {
                    MoveTo(model_.window.x + dx, model_.window.y + dy);
                    SDL_PumpEvents();
                    SDL_FlushEvent(SDL_MOUSEMOTION);
                }
            } else if (event.type == SDL_WINDOWEVENT && ForThisWindow(event.window.windowID) &&
                       (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                        event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
                Show();
            }
        }
        SDL_CaptureMouse(SDL_FALSE);
    }

    void MoveTo(int x, int y) {
        if (x == model_.window.x && y == model_.window.y)
            return;
        model_.window.x = x;
        model_.window.y = y;
        ApplyPlacement();
        // Where the window really went (a window manager may have had its say).
        SDL_GetWindowPosition(window_.get(), &model_.window.x, &model_.window.y);
        placed_.x = model_.window.x;
        placed_.y = model_.window.y;
    }

    // Brings the SDL window to where the model says; a new size repaints the frame, which
    // the procedure may paint itself.
    void ApplyPlacement() {
        const DialogRect& rect = model_.window;
        if (rect.x != placed_.x || rect.y != placed_.y)
            SDL_SetWindowPosition(window_.get(), rect.x, rect.y);
        const bool resized = rect.width != placed_.width || rect.height != placed_.height;
        placed_ = rect;
        if (resized) {
            SDL_SetWindowSize(window_.get(), std::max(1, rect.width), std::max(1, rect.height));
            canvas_.Resize(rect.width, rect.height);
            texture_.reset();
            if (!model_.ended)
                PaintDialogFrame(model_);
            DeliverPostedDialogMessages(model_);
        }
    }

    // --- drawing ---

    void Show() {
        DrawDialog(model_, canvas_, session_.DrawState(font_.font.get(), font_.textHeight));
        Present();
        shownRevision_ = model_.revision;
    }

    void Present() {
        const int width = canvas_.Width();
        const int height = canvas_.Height();
        if (width <= 0 || height <= 0)
            return;
        if (texture_ == nullptr)
            texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_XRGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, width, height));
        if (texture_ == nullptr)
            return;
        SDL_UpdateTexture(texture_.get(), nullptr, canvas_.Pixels(),
                          width * static_cast<int>(sizeof(std::uint32_t)));
        // Copied pixel for pixel: never stretched to a size the renderer has not caught up with.
        const SDL_Rect whole{0, 0, width, height};
        SDL_RenderClear(renderer_.get());
        SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &whole);
        SDL_RenderPresent(renderer_.get());
    }

    DialogModel& model_;
    DialogFont font_;
    // Declared in the order they must go: the texture before its renderer, both before the
    // window.
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
    DialogCanvas canvas_;
    DialogSession session_;
    DialogRect placed_{}; // where the SDL window is
    std::uint64_t shownRevision_ = ~std::uint64_t{0};
    bool closeSent_ = false;
    bool stopRequested_ = false;
};

} // namespace

std::intptr_t RunModalDialog(ModuleHandle, int templateId, WindowHandle, WindowProcedure procedure,
                             LPARAM parameter) {
    DialogModel model;
    if (!LoadShownDialogModel(templateId, procedure, &model))
        return -1;
    const VideoUse video;
    // Without a display the dialog fails quietly: the run then goes on with its defaults and
    // the display set-up that follows says, in one line, that there is no display.
    if (!video.Ready() || !SomeoneCanAnswer())
        return -1;
    SdlDialog dialog(model);
    if (!dialog.Create()) {
        std::fprintf(stderr, "vrok: the dialog \"%s\" cannot be shown: %s\n", model.caption.c_str(),
                     SDL_GetError());
        return -1;
    }
    const DialogRegistration registration(model);
    dialog.Run(parameter);
    return model.result;
}
