// Modal dialogs in the browser: the dialog model of platform/common drawn with the shared
// dialog look (the same pixels as on Linux) into a picture the page shows on a canvas of its
// own, where the dialog's window stands, and worked by the page's pointer records (mouse, pen
// or finger) and keys through the shared dialog session: a press and release on a control
// clicks it, Enter presses the default button, Escape sends IDCANCEL, a press on the free
// surface goes to the procedure, and a caption drag moves the dialog on the page.
//
// The dialog's loop stays a blocking loop: between two looks at its input it waits in the
// page, which wakes it when input arrives.

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/common/dialog_draw.h"
#include "platform/common/dialog_model.h"
#include "platform/common/dialog_session.h"
#include "platform/dialog.h"
#include "platform/text.h"
#include "platform/web/web_backend.h"

namespace {

// Waiting for input wakes up this often even when nothing happens, moves of a drag included.
constexpr int kIdleWaitMs = 100;
constexpr int kDragWaitMs = 10;
constexpr int VK_F4 = 0x73;

struct FontDeleter {
    void operator()(PlatformFont* font) const { DeletePlatformFont(font); }
};

class WebDialog {
  public:
    explicit WebDialog(DialogModel& model) : model_(model), session_(model) {}

    void Create() {
        font_.reset(CreateDialogFont(model_));
        SetDialogFont(model_, font_.get());
        textHeight_ = DialogTextHeight(model_, font_.get());
        canvas_.Resize(model_.window.width, model_.window.height);
        placed_ = model_.window;
        model_.dragFromCaption = [this](DialogModel&) { DragWindow(); };
    }

    // The modal loop: runs until the procedure ends the dialog.
    void Run(LPARAM parameter) {
        StartDialog(model_, parameter);
        if (!model_.ended) {
            ApplyPlacement();
            Show();
        }
        while (!model_.ended) {
            WebInput input{};
            while (!model_.ended && WebTakeInput(&input))
                Handle(input);
            if (model_.ended)
                break;
            ApplyPlacement();
            if (model_.revision != shownRevision_)
                Show();
            vrok_page_wait_input(kIdleWaitMs);
        }
        vrok_page_close_dialog(static_cast<int>(model_.result));
    }

  private:
    void Handle(const WebInput& input) {
        if (input.kind == kWebInputKey && input.b != 0) {
            if (input.a == VK_RETURN)
                session_.Enter();
            else if (input.a == VK_ESCAPE)
                session_.Escape();
            else if (input.a == VK_F4 && (input.c & kWebKeyAlt) != 0 &&
                     (input.c & kWebKeyCtrl) == 0)
                session_.Close();
        } else if (input.kind == kWebInputPointer) {
            switch (input.a) {
            case kWebPointerDown:
                session_.Press(input.b, input.c);
                break;
            case kWebPointerMove:
                session_.Move(input.b, input.c);
                break;
            case kWebPointerUp:
                session_.Release(input.b, input.c);
                break;
            default:
                break;
            }
        }
        if (model_.revision != shownRevision_)
            Show();
    }

    // Moves the dialog with the pointer until it is released (Escape puts it back). Runs
    // inside the procedure's message, as a caption drag does. The pointer's records are in
    // the dialog's own pixels, so the point that was pressed stays under the pointer; records
    // measured from the dialog's old place are dropped after each move.
    void DragWindow() {
        const DialogRect start = model_.window;
        const DialogPoint grip = session_.LastPress();
        for (;;) {
            WebInput input{};
            if (!WebTakeInput(&input)) {
                vrok_page_wait_input(kDragWaitMs);
                continue;
            }
            if (input.kind == kWebInputPointer && input.a == kWebPointerUp)
                return;
            if (input.kind == kWebInputKey && input.b != 0 && input.a == VK_ESCAPE) {
                MoveTo(start.x, start.y);
                return;
            }
            if (input.kind == kWebInputPointer && input.a == kWebPointerMove) {
                const int dx = input.b - grip.x;
                const int dy = input.c - grip.y;
                if (dx != 0 || dy != 0) {
                    MoveTo(model_.window.x + dx, model_.window.y + dy);
                    WebDropPointerMoves();
                }
            }
        }
    }

    void MoveTo(int x, int y) {
        model_.window.x = x;
        model_.window.y = y;
        ApplyPlacement();
        Show();
    }

    // Follows the model's place and size; a new size repaints the frame, which the
    // procedure may paint itself.
    void ApplyPlacement() {
        const DialogRect& rect = model_.window;
        const bool resized = rect.width != placed_.width || rect.height != placed_.height;
        const bool moved = rect.x != placed_.x || rect.y != placed_.y;
        placed_ = rect;
        if (resized) {
            canvas_.Resize(rect.width, rect.height);
            if (!model_.ended)
                PaintDialogFrame(model_);
            DeliverPostedDialogMessages(model_);
        }
        if (resized || moved)
            ++model_.revision;
    }

    void Show() {
        DrawDialog(model_, canvas_, session_.DrawState(font_.get(), textHeight_));
        const int width = canvas_.Width();
        const int height = canvas_.Height();
        rgba_.resize(static_cast<std::size_t>(width) * height * 4);
        const std::uint32_t* pixels = canvas_.Pixels();
        for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
            rgba_[4 * i] = static_cast<std::uint8_t>(pixels[i] >> 16);
            rgba_[4 * i + 1] = static_cast<std::uint8_t>(pixels[i] >> 8);
            rgba_[4 * i + 2] = static_cast<std::uint8_t>(pixels[i]);
            rgba_[4 * i + 3] = 0xFF;
        }
        vrok_page_show_dialog(rgba_.data(), width, height, model_.window.x, model_.window.y);
        shownRevision_ = model_.revision;
    }

    DialogModel& model_;
    DialogSession session_;
    std::unique_ptr<PlatformFont, FontDeleter> font_;
    int textHeight_ = 0;
    DialogCanvas canvas_;
    std::vector<std::uint8_t> rgba_;
    DialogRect placed_{};
    std::uint64_t shownRevision_ = ~std::uint64_t{0};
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
    WebDialog dialog(model);
    dialog.Create();
    const DialogRegistration registration(model);
    dialog.Run(parameter);
    return model.result;
}
