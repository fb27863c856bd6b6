// Modal dialogs of the SDL backend: a borderless window of our own drawing that shows the
// dialog model of platform/common in the classic flat look (grey face, flat buttons, check
// boxes and radio buttons, etched group boxes) and turns the mouse and keyboard into the
// model's input: a press and release on a control clicks it, Enter presses the default
// button, Escape and closing the window send IDCANCEL, a press on the free surface goes to
// the procedure, and a caption drag moves the window with the mouse.

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/dialog_model.h"
#include "platform/dialog.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/text.h"

namespace {

// The classic grey scheme.
constexpr std::uint32_t kFace = 0xD4D0C8;
constexpr std::uint32_t kShadow = 0x808080;
constexpr std::uint32_t kHighlight = 0xFFFFFF;
constexpr std::uint32_t kDarkShadow = 0x404040;
constexpr std::uint32_t kText = 0x000000;
constexpr std::uint32_t kWindow = 0xFFFFFF;
constexpr std::uint32_t kCaption = 0x0A246A;
constexpr std::uint32_t kCaptionText = 0xFFFFFF;

// Check box and radio button marks, 13 and 12 pixels square.
constexpr int kCheckSize = 13;
constexpr int kRadioSize = 12;
constexpr int kMarkGap = 4; // between the mark and the text
constexpr const char* kTick[] = {
    "......X", ".....XX", "X...XXX", "XX.XXX.", "XXXXX..", ".XXX...", "..X....",
};
constexpr const char* kRadio[] = {
    "....oooo....", "..oowwwwoo..", ".owwwwwwwwo.", ".owwwwwwwwo.", "owwwwwwwwwwo", "owwwwwwwwwwo",
    "owwwwwwwwwwo", "owwwwwwwwwwo", ".owwwwwwwwo.", ".owwwwwwwwo.", "..oowwwwoo..", "....oooo....",
};
constexpr const char* kRadioDot[] = {".XX.", "XXXX", "XXXX", ".XX."};

// Waiting for input wakes up this often even when nothing happens, pixels of a drag included.
constexpr Uint32 kIdleWaitMs = 100;
constexpr Uint32 kDragWaitMs = 10;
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
struct FontDeleter {
    void operator()(PlatformFont* font) const { DeletePlatformFont(font); }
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

// The window's pixels, 0x00RRGGBB, drawn by the routines below and copied to the screen.
class Canvas {
  public:
    void Resize(int width, int height) {
        width_ = std::max(0, width);
        height_ = std::max(0, height);
        pixels_.assign(static_cast<std::size_t>(width_) * height_, kFace);
        clip_ = {0, 0, width_, height_};
    }
    int Width() const { return width_; }
    int Height() const { return height_; }
    const std::uint32_t* Pixels() const { return pixels_.data(); }

    // Drawing is limited to this rectangle (and the canvas).
    void Clip(DialogRect rect) {
        const int left = std::max(0, rect.x);
        const int top = std::max(0, rect.y);
        const int right = std::min(width_, rect.x + rect.width);
        const int bottom = std::min(height_, rect.y + rect.height);
        clip_ = {left, top, std::max(0, right - left), std::max(0, bottom - top)};
    }
    void Unclip() { clip_ = {0, 0, width_, height_}; }

    void Plot(int x, int y, std::uint32_t colour) {
        if (clip_.Contains({x, y}))
            pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
    }
    // Mixes `colour` over a pixel by `coverage` (0..255).
    void Blend(int x, int y, std::uint32_t colour, std::uint32_t coverage) {
        if (!clip_.Contains({x, y}) || coverage == 0)
            return;
        std::uint32_t& pixel = pixels_[static_cast<std::size_t>(y) * width_ + x];
        std::uint32_t mixed = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const std::uint32_t under = pixel >> shift & 0xFF;
            const std::uint32_t over = colour >> shift & 0xFF;
            mixed |= ((over * coverage + under * (255 - coverage) + 127) / 255) << shift;
        }
        pixel = mixed;
    }
    void Fill(DialogRect rect, std::uint32_t colour) {
        for (int y = rect.y; y < rect.y + rect.height; ++y)
            for (int x = rect.x; x < rect.x + rect.width; ++x)
                Plot(x, y, colour);
    }
    void Frame(DialogRect rect, std::uint32_t colour) {
        if (rect.width <= 0 || rect.height <= 0)
            return;
        Fill({rect.x, rect.y, rect.width, 1}, colour);
        Fill({rect.x, rect.y + rect.height - 1, rect.width, 1}, colour);
        Fill({rect.x, rect.y, 1, rect.height}, colour);
        Fill({rect.x + rect.width - 1, rect.y, 1, rect.height}, colour);
    }
    // A picture given as rows of characters: each character found in `keys` is plotted in
    // the colour at the same place in `colours`.
    template <std::size_t N>
    void Pattern(int x, int y, const char* const (&rows)[N], const char* keys,
                 const std::uint32_t* colours) {
        for (std::size_t row = 0; row < N; ++row)
            for (int column = 0; rows[row][column] != '\0'; ++column)
                for (int k = 0; keys[k] != '\0'; ++k)
                    if (rows[row][column] == keys[k])
                        Plot(x + column, y + static_cast<int>(row), colours[k]);
    }

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> pixels_;
    DialogRect clip_{};
};

class SdlDialog {
  public:
    explicit SdlDialog(DialogModel& model) : model_(model) {}

    bool Create() {
        font_.reset(CreateDialogFont(model_));
        SetDialogFont(model_, font_.get());
        int textWidth = 0;
        if (font_ == nullptr || !MeasurePlatformText(font_.get(), "X", 1, &textWidth, &textHeight_))
            textHeight_ = model_.baseY;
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
            if (NextEvent(&event, kIdleWaitMs) != 0)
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

    DialogPoint ToClient(int windowX, int windowY) const {
        const DialogRect client = ClientRect(model_);
        return {windowX - client.x, windowY - client.y};
    }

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
                HandlePress(event.button.x, event.button.y);
            return;
        case SDL_MOUSEMOTION:
            if (ForThisWindow(event.motion.windowID) && pressed_ >= 0)
                TrackPress(event.motion.x, event.motion.y);
            return;
        case SDL_MOUSEBUTTONUP:
            if (ForThisWindow(event.button.windowID) && event.button.button == SDL_BUTTON_LEFT &&
                pressed_ >= 0)
                HandleRelease(event.button.x, event.button.y);
            return;
        default:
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
            PressDialogEnter(model_);
            return;
        case SDLK_ESCAPE:
            // A press in progress is abandoned first, as with a real button.
            if (pressed_ >= 0)
                EndPress();
            else
                CancelDialog(model_);
            return;
        case SDLK_F4:
            // Alt+F4 is the close command where no window manager turns it into one.
            if ((key.keysym.mod & KMOD_ALT) != 0 && (key.keysym.mod & KMOD_CTRL) == 0)
                CancelDialog(model_);
            return;
        default:
            return;
        }
    }

    void HandlePress(int windowX, int windowY) {
        lastPress_ = {windowX, windowY};
        const DialogRect client = ClientRect(model_);
        if (!client.Contains({windowX, windowY})) {
            // The caption area drags; the thin frame around the dialog does nothing.
            const DialogRect caption{kDialogFrame, kDialogFrame,
                                     model_.window.width - 2 * kDialogFrame, kDialogCaption};
            if (caption.Contains({windowX, windowY}))
                PressDialogCaption(model_, {model_.window.x + windowX, model_.window.y + windowY});
            return;
        }
        const DialogPoint point = ToClient(windowX, windowY);
        const int hit = HitTestDialog(model_, point);
        if (hit < 0) {
            PressDialogSurface(model_, point);
            return;
        }
        // Buttons act on release over them, and show themselves pushed until then.
        pressed_ = hit;
        pressedInside_ = true;
        SDL_CaptureMouse(SDL_TRUE);
        ++model_.revision;
    }

    void TrackPress(int windowX, int windowY) {
        const bool inside = PressedControlContains(windowX, windowY);
        if (inside != pressedInside_) {
            pressedInside_ = inside;
            ++model_.revision;
        }
    }

    void HandleRelease(int windowX, int windowY) {
        const int control = pressed_;
        const bool inside = PressedControlContains(windowX, windowY);
        EndPress();
        if (inside)
            ClickDialogControl(model_, control);
    }

    void EndPress() {
        pressed_ = -1;
        pressedInside_ = false;
        SDL_CaptureMouse(SDL_FALSE);
        ++model_.revision;
    }

    bool PressedControlContains(int windowX, int windowY) const {
        if (pressed_ < 0 || pressed_ >= static_cast<int>(model_.controls.size()))
            return false;
        return ControlRect(model_, model_.controls[pressed_]).Contains(ToClient(windowX, windowY));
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
        const DialogPoint grip = lastPress_;
        SDL_CaptureMouse(SDL_TRUE);
        while (true) {
            SDL_Event event;
            if (!NextEvent(&event, kDragWaitMs)) {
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
        DrawFrame();
        DrawClient();
        Present();
        shownRevision_ = model_.revision;
    }

    void DrawFrame() {
        canvas_.Unclip();
        const DialogRect whole{0, 0, canvas_.Width(), canvas_.Height()};
        switch (model_.frameLook) {
        case DialogFrameLook::Filled:
            canvas_.Fill(whole, model_.frameColour);
            return;
        case DialogFrameLook::Unpainted:
            return; // whatever the frame showed stays
        case DialogFrameLook::Standard: {
            canvas_.Fill(whole, kFace);
            RaisedEdge(whole);
            const DialogRect caption{kDialogFrame, kDialogFrame, whole.width - 2 * kDialogFrame,
                                     kDialogCaption - 1};
            canvas_.Fill(caption, kCaption);
            canvas_.Clip(caption);
            Text(model_.caption, caption.x + 3, caption.y + (caption.height - textHeight_) / 2,
                 kCaptionText);
            canvas_.Unclip();
            return;
        }
        }
    }

    void RaisedEdge(DialogRect rect) {
        const int right = rect.x + rect.width - 1;
        const int bottom = rect.y + rect.height - 1;
        canvas_.Fill({rect.x, rect.y, rect.width, 1}, kFace);
        canvas_.Fill({rect.x, rect.y, 1, rect.height}, kFace);
        canvas_.Fill({rect.x + 1, rect.y + 1, rect.width - 2, 1}, kHighlight);
        canvas_.Fill({rect.x + 1, rect.y + 1, 1, rect.height - 2}, kHighlight);
        canvas_.Fill({rect.x, bottom, rect.width, 1}, kDarkShadow);
        canvas_.Fill({right, rect.y, 1, rect.height}, kDarkShadow);
        canvas_.Fill({rect.x + 1, bottom - 1, rect.width - 2, 1}, kShadow);
        canvas_.Fill({right - 1, rect.y + 1, 1, rect.height - 2}, kShadow);
    }

    void DrawClient() {
        const DialogRect client = ClientRect(model_);
        canvas_.Clip(client);
        canvas_.Fill(client, kFace);
        // Group boxes first: the controls inside them are drawn over their frames.
        for (const DialogControl& control : model_.controls)
            if (ButtonKind(control) == BS_GROUPBOX && (control.style & WS_VISIBLE) != 0)
                DrawControl(control, false);
        for (std::size_t i = 0; i < model_.controls.size(); ++i) {
            const DialogControl& control = model_.controls[i];
            if (ButtonKind(control) != BS_GROUPBOX && (control.style & WS_VISIBLE) != 0)
                DrawControl(control, static_cast<int>(i) == pressed_ && pressedInside_);
        }
        canvas_.Unclip();
    }

    void DrawControl(const DialogControl& control, bool pushed) {
        const DialogRect client = ClientRect(model_);
        DialogRect rect = ControlRect(model_, control);
        rect.x += client.x;
        rect.y += client.y;
        canvas_.Clip(client);
        canvas_.Clip(Intersect(rect, client));
        const bool enabled = ControlEnabled(control);
        switch (ButtonKind(control)) {
        case BS_GROUPBOX:
            DrawGroupBox(control, rect, enabled);
            break;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX:
            DrawCheckBox(control, rect, enabled, pushed);
            break;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            DrawRadioButton(control, rect, enabled, pushed);
            break;
        default:
            DrawPushButton(control, rect, enabled, pushed);
            break;
        }
        canvas_.Clip(client);
    }

    static DialogRect Intersect(DialogRect a, DialogRect b) {
        const int left = std::max(a.x, b.x);
        const int top = std::max(a.y, b.y);
        const int right = std::min(a.x + a.width, b.x + b.width);
        const int bottom = std::min(a.y + a.height, b.y + b.height);
        return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
    }

    void DrawPushButton(const DialogControl& control, DialogRect rect, bool enabled, bool pushed) {
        canvas_.Fill(rect, kFace);
        DialogRect inner = rect;
        if (ButtonKind(control) == BS_DEFPUSHBUTTON) {
            // The default button carries a second, outer black line.
            canvas_.Frame(inner, kText);
            inner = {inner.x + 1, inner.y + 1, inner.width - 2, inner.height - 2};
        }
        if ((control.style & BS_FLAT) != 0) {
            canvas_.Frame(inner, kText);
            if (pushed)
                canvas_.Frame({inner.x + 1, inner.y + 1, inner.width - 2, inner.height - 2},
                              kShadow);
        } else if (pushed) {
            canvas_.Frame(inner, kText);
            canvas_.Frame({inner.x + 1, inner.y + 1, inner.width - 2, inner.height - 2}, kShadow);
        } else {
            RaisedEdge(inner);
        }
        const int shift = pushed ? 1 : 0;
        const int width = TextWidth(control.text);
        Label(control.text, rect.x + (rect.width - width) / 2 + shift,
              rect.y + (rect.height - textHeight_) / 2 + shift, enabled);
    }

    void DrawCheckBox(const DialogControl& control, DialogRect rect, bool enabled, bool pushed) {
        const int top = rect.y + (rect.height - kCheckSize) / 2;
        const DialogRect box{rect.x, top, kCheckSize, kCheckSize};
        canvas_.Fill(box, enabled && !pushed ? kWindow : kFace);
        if ((control.style & BS_FLAT) != 0) {
            canvas_.Frame(box, kShadow);
        } else {
            canvas_.Fill({box.x, box.y, box.width - 1, 1}, kShadow);
            canvas_.Fill({box.x, box.y, 1, box.height - 1}, kShadow);
            canvas_.Fill({box.x + 1, box.y + 1, box.width - 3, 1}, kDarkShadow);
            canvas_.Fill({box.x + 1, box.y + 1, 1, box.height - 3}, kDarkShadow);
            canvas_.Fill({box.x, box.y + box.height - 1, box.width, 1}, kHighlight);
            canvas_.Fill({box.x + box.width - 1, box.y, 1, box.height}, kHighlight);
        }
        if (control.checked == BST_CHECKED) {
            const std::uint32_t colours[] = {enabled ? kText : kShadow};
            canvas_.Pattern(box.x + 3, box.y + 3, kTick, "X", colours);
        }
        Label(control.text, rect.x + kCheckSize + kMarkGap,
              rect.y + (rect.height - textHeight_) / 2, enabled);
    }

    void DrawRadioButton(const DialogControl& control, DialogRect rect, bool enabled, bool pushed) {
        const int top = rect.y + (rect.height - kRadioSize) / 2;
        const std::uint32_t colours[] = {kShadow, enabled && !pushed ? kWindow : kFace};
        canvas_.Pattern(rect.x, top, kRadio, "ow", colours);
        if (control.checked == BST_CHECKED) {
            const std::uint32_t dot[] = {enabled ? kText : kShadow};
            canvas_.Pattern(rect.x + 4, top + 4, kRadioDot, "X", dot);
        }
        Label(control.text, rect.x + kCheckSize + kMarkGap,
              rect.y + (rect.height - textHeight_) / 2, enabled);
    }

    void DrawGroupBox(const DialogControl& control, DialogRect rect, bool enabled) {
        // An etched frame whose top line runs through the middle of the label.
        const int lineY = rect.y + textHeight_ / 2;
        const DialogRect etched{rect.x, lineY, rect.width - 1, rect.height - (lineY - rect.y) - 1};
        canvas_.Frame({etched.x + 1, etched.y + 1, etched.width, etched.height}, kHighlight);
        canvas_.Frame(etched, kShadow);
        if (control.text.empty())
            return;
        const int labelX = rect.x + 8;
        const int width = TextWidth(control.text);
        canvas_.Fill({labelX - 2, rect.y, width + 4, textHeight_}, kFace);
        Label(control.text, labelX, rect.y, enabled);
    }

    // --- text ---

    int TextWidth(const std::string& text) const {
        int width = 0;
        int height = 0;
        if (font_ == nullptr ||
            !MeasurePlatformText(font_.get(), text.c_str(), static_cast<int>(text.size()), &width,
                                 &height))
            return 0;
        return width;
    }

    // A control's text: black, or embossed grey when the control is disabled.
    void Label(const std::string& text, int x, int y, bool enabled) {
        if (enabled) {
            Text(text, x, y, kText);
        } else {
            Text(text, x + 1, y + 1, kHighlight);
            Text(text, x, y, kShadow);
        }
    }

    // Draws `text` with the top-left corner of its first character cell at (x, y).
    void Text(const std::string& text, int x, int y, std::uint32_t colour) {
        if (font_ == nullptr || text.empty())
            return;
        const int length = static_cast<int>(text.size());
        int width = 0;
        int height = 0;
        if (!MeasurePlatformText(font_.get(), text.c_str(), length, &width, &height))
            return;
        // The text service draws white on black with the cell's corner at (1, 2); glyphs may
        // reach a little past the cell, so the scratch block has a margin all round.
        constexpr int kOriginX = 1;
        constexpr int kOriginY = 2;
        const int scratchWidth = width + 2 * kOriginX + 4;
        const int scratchHeight = height + 2 * kOriginY;
        scratch_.assign(static_cast<std::size_t>(scratchWidth) * scratchHeight, 0);
        if (!RenderPlatformText(font_.get(), text.c_str(), length, scratch_.data(), scratchWidth,
                                scratchHeight))
            return;
        for (int row = 0; row < scratchHeight; ++row)
            for (int column = 0; column < scratchWidth; ++column)
                canvas_.Blend(x + column - kOriginX, y + row - kOriginY, colour,
                              scratch_[static_cast<std::size_t>(row) * scratchWidth + column] &
                                  0xFF);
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
    std::unique_ptr<PlatformFont, FontDeleter> font_;
    int textHeight_ = 0;
    // Declared in the order they must go: the texture before its renderer, both before the
    // window.
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
    Canvas canvas_;
    std::vector<std::uint32_t> scratch_;
    DialogRect placed_{}; // where the SDL window is
    std::uint64_t shownRevision_ = ~std::uint64_t{0};
    int pressed_ = -1;           // the control held down by the mouse, -1 when none
    bool pressedInside_ = false; // the mouse is over it
    bool closeSent_ = false;
    bool stopRequested_ = false;
    DialogPoint lastPress_{0, 0}; // window coordinates of the latest press, the grip of a drag
};

} // namespace

std::intptr_t RunModalDialog(ModuleHandle, int templateId, WindowHandle, WindowProcedure procedure,
                             LPARAM parameter) {
    DialogModel model;
    if (!LoadDialogModel(templateId, procedure, &model)) {
        std::fprintf(stderr, "vrok: dialog %d is missing or malformed; it cannot be shown\n",
                     templateId);
        return -1;
    }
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
