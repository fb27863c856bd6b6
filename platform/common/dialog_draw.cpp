/*
 * Draws a dialog's model onto a canvas in a classic grey look: first the frame (a raised border
 * with a caption, a flat fill, or left untouched), then the client area with its group boxes, push
 * buttons, check boxes and radio buttons. DrawDialog builds one Painter per drawing, which reads
 * the model and the draw state (font, text height, the pressed control's index and pressedInside)
 * and writes only through the canvas. Each control is clipped to its own part of the client area,
 * and the clip is set back to the client area afterwards. Text is rendered by the platform text
 * service into a scratch block, which is then blended onto the canvas in the wanted colour.
 */
#include "platform/common/dialog_draw.h"

#include <string>

namespace {

// The classic grey scheme.
constexpr std::uint32_t kFace = kDialogFace;
constexpr std::uint32_t kShadow = 0x808080;
constexpr std::uint32_t kHighlight = 0xFFFFFF;
constexpr std::uint32_t kDarkShadow = 0x404040;
constexpr std::uint32_t kText = 0x000000;
constexpr std::uint32_t kWindow = 0xFFFFFF;
constexpr std::uint32_t kCaption = 0x0A246A;
constexpr std::uint32_t kCaptionText = 0xFFFFFF;

// Check box and radio button marks, 13 and 12 pixels square.
constexpr int kCheckSize = 13;
// The radio mark is one pixel smaller than the check box, but labels of both kinds start
// kCheckSize + kMarkGap (17) pixels from the control's left edge.
constexpr int kRadioSize = 12;
constexpr int kMarkGap = 4; // between the mark and the text
// Each string is one row of a mask that is handed to canvas.Pattern, together with a key string
// ("X" or "ow") and one colour for each key character.
constexpr const char* kTick[] = {
    "......X", ".....XX", "X...XXX", "XX.XXX.", "XXXXX..", ".XXX...", "..X....",
};
constexpr const char* kRadio[] = {
    "....oooo....", "..oowwwwoo..", ".owwwwwwwwo.", ".owwwwwwwwo.", "owwwwwwwwwwo", "owwwwwwwwwwo",
    "owwwwwwwwwwo", "owwwwwwwwwwo", ".owwwwwwwwo.", ".owwwwwwwwo.", "..oowwwwoo..", "....oooo....",
};
constexpr const char* kRadioDot[] = {".XX.", "XXXX", "XXXX", ".XX."};

// One drawing of a dialog: the model and the state it is drawn in, onto the canvas.
struct Painter {
    // The model, canvas and state are held by reference, so a Painter must not outlive them;
    // DrawDialog keeps it only for the length of one call.
    const DialogModel& model;
    DialogCanvas& canvas;
    const DialogDrawState& state;
    // This buffer is reused by Text from one label to the next, so each label does not allocate a
    // new block.
    std::vector<std::uint32_t> scratch;

    void Draw() {
        DrawFrame();
        DrawClient();
    }

    void DrawFrame() {
        // The frame lies outside the client rectangle that DrawClient clips to, so any clip is
        // lifted before the frame is painted.
        canvas.Unclip();
        const DialogRect whole{0, 0, canvas.Width(), canvas.Height()};
        switch (model.frameLook) {
        case DialogFrameLook::Filled:
            canvas.Fill(whole, model.frameColour);
            return;
        case DialogFrameLook::Unpainted:
            return; // whatever the frame showed stays
        case DialogFrameLook::Standard: {
            canvas.Fill(whole, kFace);
            RaisedEdge(whole);
            const DialogRect caption{kDialogFrame, kDialogFrame, whole.width - 2 * kDialogFrame,
                                     kDialogCaption - 1};
            canvas.Fill(caption, kCaption);
            canvas.Clip(caption);
            // The caption text is clipped to the caption strip, starts 3 pixels in from its left
            // edge and is centred vertically with integer division: with a strip height of 18 and
            // a text height of 13, it sits 2 pixels below the strip's top.
            Text(model.caption, caption.x + 3, caption.y + (caption.height - state.textHeight) / 2,
                 kCaptionText);
            canvas.Unclip();
            return;
        }
        }
    }

    // Draws a two-pixel raised border: face on the outer top and left lines, highlight on the
    // inner top and left lines, dark shadow on the outer bottom and right lines and shadow on the
    // inner ones. The bottom and right lines are drawn last, so they cover the corners. For a 10 ×
    // 4 rectangle at (0, 0), right is 9 and bottom is 3.
    void RaisedEdge(DialogRect rect) {
        const int right = rect.x + rect.width - 1;
        const int bottom = rect.y + rect.height - 1;
        canvas.Fill({rect.x, rect.y, rect.width, 1}, kFace);
        canvas.Fill({rect.x, rect.y, 1, rect.height}, kFace);
        canvas.Fill({rect.x + 1, rect.y + 1, rect.width - 2, 1}, kHighlight);
        canvas.Fill({rect.x + 1, rect.y + 1, 1, rect.height - 2}, kHighlight);
        canvas.Fill({rect.x, bottom, rect.width, 1}, kDarkShadow);
        canvas.Fill({right, rect.y, 1, rect.height}, kDarkShadow);
        canvas.Fill({rect.x + 1, bottom - 1, rect.width - 2, 1}, kShadow);
        canvas.Fill({right - 1, rect.y + 1, 1, rect.height - 2}, kShadow);
    }

    void DrawClient() {
        const DialogRect client = ClientRect(model);
        canvas.Clip(client);
        canvas.Fill(client, kFace);
        // Group boxes first: the controls inside them are drawn over their frames.
        for (const DialogControl& control : model.controls)
            if (ButtonKind(control) == BS_GROUPBOX && (control.style & WS_VISIBLE) != 0)
                DrawControl(control, false);
        // The loop uses an index because state.pressed is an index into model.controls. Only that
        // control is drawn pushed, and only while pressedInside holds; group boxes are never drawn
        // pushed.
        for (std::size_t i = 0; i < model.controls.size(); ++i) {
            const DialogControl& control = model.controls[i];
            if (ButtonKind(control) != BS_GROUPBOX && (control.style & WS_VISIBLE) != 0)
                DrawControl(control, static_cast<int>(i) == state.pressed && state.pressedInside);
        }
        canvas.Unclip();
    }

    void DrawControl(const DialogControl& control, bool pushed) {
        const DialogRect client = ClientRect(model);
        // Control rectangles are relative to the client area, so they are moved by the client
        // area's origin. The clip is narrowed to the part of the control inside the client area,
        // so a control that reaches past the client edge is cut off there.
        DialogRect rect = ControlRect(model, control);
        rect.x += client.x;
        rect.y += client.y;
        canvas.Clip(client);
        canvas.Clip(Intersect(rect, client));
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
        canvas.Clip(client);
    }

    // An empty overlap yields zero width and height rather than negative ones: with a spanning 0
    // to 10 and b spanning 20 to 30, left is 20 and right is 10, which gives a width of 0.
    static DialogRect Intersect(DialogRect a, DialogRect b) {
        const int left = std::max(a.x, b.x);
        const int top = std::max(a.y, b.y);
        const int right = std::min(a.x + a.width, b.x + b.width);
        const int bottom = std::min(a.y + a.height, b.y + b.height);
        return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
    }

    void DrawPushButton(const DialogControl& control, DialogRect rect, bool enabled, bool pushed) {
        canvas.Fill(rect, kFace);
        DialogRect inner = rect;
        // The default button gets an extra black outline, and everything after it is drawn one
        // pixel further in on each side.
        if (ButtonKind(control) == BS_DEFPUSHBUTTON) {
            // The default button carries a second, outer black line.
            canvas.Frame(inner, kText);
            inner = {inner.x + 1, inner.y + 1, inner.width - 2, inner.height - 2};
        }
        // A flat button gets a single black line, plus a shadow line inside it while pushed. A
        // pushed 3D button shows the same two lines in place of the raised edge.
        if ((control.style & BS_FLAT) != 0) {
            canvas.Frame(inner, kText);
            if (pushed)
                canvas.Frame({inner.x + 1, inner.y + 1, inner.width - 2, inner.height - 2},
                             kShadow);
        } else if (pushed) {
            canvas.Frame(inner, kText);
            canvas.Frame({inner.x + 1, inner.y + 1, inner.width - 2, inner.height - 2}, kShadow);
        } else {
            RaisedEdge(inner);
        }
        const int shift = pushed ? 1 : 0;
        const int width = TextWidth(control.text);
        // The label is centred with integer division and moved one pixel right and down while
        // pushed. A 75-pixel-wide button with 30-pixel text puts the text 22 pixels in, or 23 when
        // pushed.
        Label(control.text, rect.x + (rect.width - width) / 2 + shift,
              rect.y + (rect.height - state.textHeight) / 2 + shift, enabled);
    }

    void DrawCheckBox(const DialogControl& control, DialogRect rect, bool enabled, bool pushed) {
        // The box is centred vertically in the control: for a control 20 pixels high, the box
        // starts 3 pixels below its top.
        const int top = rect.y + (rect.height - kCheckSize) / 2;
        const DialogRect box{rect.x, top, kCheckSize, kCheckSize};
        // The box is filled with window colour when enabled and not pushed, and with face colour
        // otherwise. Its non-flat sunken edge has shadow and dark shadow on the top and left, and
        // highlight on the bottom and right, drawn last so they cover the corners.
        canvas.Fill(box, enabled && !pushed ? kWindow : kFace);
        if ((control.style & BS_FLAT) != 0) {
            canvas.Frame(box, kShadow);
        } else {
            canvas.Fill({box.x, box.y, box.width - 1, 1}, kShadow);
            canvas.Fill({box.x, box.y, 1, box.height - 1}, kShadow);
            canvas.Fill({box.x + 1, box.y + 1, box.width - 3, 1}, kDarkShadow);
            canvas.Fill({box.x + 1, box.y + 1, 1, box.height - 3}, kDarkShadow);
            canvas.Fill({box.x, box.y + box.height - 1, box.width, 1}, kHighlight);
            canvas.Fill({box.x + box.width - 1, box.y, 1, box.height}, kHighlight);
        }
        if (control.checked == BST_CHECKED) {
            const std::uint32_t colours[] = {enabled ? kText : kShadow};
            canvas.Pattern(box.x + 3, box.y + 3, kTick, "X", colours);
        }
        Label(control.text, rect.x + kCheckSize + kMarkGap,
              rect.y + (rect.height - state.textHeight) / 2, enabled);
    }

    void DrawRadioButton(const DialogControl& control, DialogRect rect, bool enabled, bool pushed) {
        const int top = rect.y + (rect.height - kRadioSize) / 2;
        // The first colour goes to the "o" cells of the mask and the second to the "w" cells, in
        // the order of the key string "ow". The inner colour follows the same
        // enabled-and-not-pushed rule as the check box.
        const std::uint32_t colours[] = {kShadow, enabled && !pushed ? kWindow : kFace};
        canvas.Pattern(rect.x, top, kRadio, "ow", colours);
        if (control.checked == BST_CHECKED) {
            const std::uint32_t dot[] = {enabled ? kText : kShadow};
            canvas.Pattern(rect.x + 4, top + 4, kRadioDot, "X", dot);
        }
        Label(control.text, rect.x + kCheckSize + kMarkGap,
              rect.y + (rect.height - state.textHeight) / 2, enabled);
    }

    void DrawGroupBox(const DialogControl& control, DialogRect rect, bool enabled) {
        // An etched frame whose top line runs through the middle of the label.
        const int lineY = rect.y + state.textHeight / 2;
        // The etched look comes from two frames: a highlight frame one pixel down and to the
        // right, then a shadow frame over it. Both are one pixel narrower and shorter so the
        // highlight stays inside the control. With a text height of 13, the top line lies 6 pixels
        // below the control's top.
        const DialogRect etched{rect.x, lineY, rect.width - 1, rect.height - (lineY - rect.y) - 1};
        canvas.Frame({etched.x + 1, etched.y + 1, etched.width, etched.height}, kHighlight);
        canvas.Frame(etched, kShadow);
        if (control.text.empty())
            return;
        const int labelX = rect.x + 8;
        const int width = TextWidth(control.text);
        // A face-coloured patch, 2 pixels wider than the label on each side, covers the frame's
        // top line so the line breaks around the text.
        canvas.Fill({labelX - 2, rect.y, width + 4, state.textHeight}, kFace);
        Label(control.text, labelX, rect.y, enabled);
    }

    // --- text ---

    int TextWidth(const std::string& text) const {
        int width = 0;
        int height = 0;
        // This returns 0 with no font or when measuring fails, so the callers' centring then
        // treats the text as having no width.
        if (state.font == nullptr ||
            !MeasurePlatformText(state.font, text.c_str(), static_cast<int>(text.size()), &width,
                                 &height))
            return 0;
        return width;
    }

    // A control's text: black, or embossed grey when the control is disabled.
    void Label(const std::string& text, int x, int y, bool enabled) {
        // For a disabled control, the highlight copy one pixel down and to the right is drawn
        // first and the shadow copy on top, leaving a light edge below and to the right.
        if (enabled) {
            Text(text, x, y, kText);
        } else {
            Text(text, x + 1, y + 1, kHighlight);
            Text(text, x, y, kShadow);
        }
    }

    // Draws `text` with the top-left corner of its first character cell at (x, y).
    void Text(const std::string& text, int x, int y, std::uint32_t colour) {
        if (state.font == nullptr || text.empty())
            return;
        const int length = static_cast<int>(text.size());
        int width = 0;
        int height = 0;
        if (!MeasurePlatformText(state.font, text.c_str(), length, &width, &height))
            return;
        // The text service draws white on black with the cell's corner at (1, 2); glyphs may
        // reach a little past the cell, so the scratch block has a margin all round.
        constexpr int kOriginX = 1;
        constexpr int kOriginY = 2;
        // The scratch block is the measured size plus the drawing origin on both sides and 4 extra
        // columns: 40 × 13 text gives a block of 46 × 17.
        const int scratchWidth = width + 2 * kOriginX + 4;
        const int scratchHeight = height + 2 * kOriginY;
        scratch.assign(static_cast<std::size_t>(scratchWidth) * scratchHeight, 0);
        if (!RenderPlatformText(state.font, text.c_str(), length, scratch.data(), scratchWidth,
                                scratchHeight))
            return;
        // The low byte of each scratch pixel is used as the amount of colour to blend in. Because
        // the origin is subtracted, (x, y) lands on the text's cell corner rather than on the
        // block's corner.
        for (int row = 0; row < scratchHeight; ++row)
            for (int column = 0; column < scratchWidth; ++column)
                canvas.Blend(x + column - kOriginX, y + row - kOriginY, colour,
                             scratch[static_cast<std::size_t>(row) * scratchWidth + column] & 0xFF);
    }
};

} // namespace

// The text height is that of "X" in the font; without a font, or when measuring fails, the model's
// baseY is used instead.
int DialogTextHeight(const DialogModel& model, FontHandle font) {
    int textWidth = 0;
    int textHeight = 0;
    if (font == nullptr || !MeasurePlatformText(font, "X", 1, &textWidth, &textHeight))
        textHeight = model.baseY;
    return textHeight;
}

void DrawDialog(const DialogModel& model, DialogCanvas& canvas, const DialogDrawState& state) {
    // A new Painter, with an empty scratch buffer, is built for every drawing.
    Painter painter{model, canvas, state, {}};
    painter.Draw();
}
