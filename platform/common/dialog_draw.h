#pragma once
// The look of the dialogs that a backend draws itself (the SDL backend's windows, the
// browser's canvas): the model of platform/common drawn in the classic flat look (grey face,
// flat buttons, check boxes and radio buttons, etched group boxes) into a canvas of the
// window's size, the same pixels wherever it is shown. Only the files of platform/ see this
// header.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/common/dialog_model.h"
#include "platform/text.h"

// The grey of the dialog's face; a fresh canvas is filled with it.
constexpr std::uint32_t kDialogFace = 0xD4D0C8;

// A dialog window's pixels, 0x00RRGGBB, row by row: what DrawDialog draws and the backend
// copies to the screen.
class DialogCanvas {
  public:
    void Resize(int width, int height) {
        width_ = std::max(0, width);
        height_ = std::max(0, height);
        pixels_.assign(static_cast<std::size_t>(width_) * height_, kDialogFace);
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

// What is drawn besides the model.
struct DialogDrawState {
    FontHandle font;    // the dialog's font; without one no text is drawn
    int textHeight;     // the height of a line of text, pixels (see DialogTextHeight)
    int pressed;        // the control held down with the mouse, -1 when none
    bool pressedInside; // the mouse is over it: it is drawn pushed
};

// The height of a line of the dialog's text: that of "X" in `font`, or the base unit's
// height when the font is missing or cannot measure.
int DialogTextHeight(const DialogModel& model, FontHandle font);

// Draws the frame and caption area as model.frameLook says (an unpainted frame keeps the
// canvas's pixels), then the client area with its visible controls.
void DrawDialog(const DialogModel& model, DialogCanvas& canvas, const DialogDrawState& state);
