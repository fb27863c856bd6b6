/*
 * Holds the state of a running dialog and every step that changes it. LoadDialogModel fills a
 * model from a parsed template, and SetDialogFont or SetDialogBaseUnits then turns its dialog
 * units into window pixels. While a DialogRegistration lives, the model sits in a process-wide
 * list that FindDialog and FindDialogControl search by handle. Every message passes through
 * SendDialogMessage, which shows it to the watcher, calls the procedure and applies the default
 * handling. Each input function then drains the posted queue. Visible changes bump model.revision
 * so that the backend knows to redraw.
 */
#include "platform/common/dialog_model.h"

#include <algorithm>
#include <cctype>

#include "platform/clock.h"
#include "platform/resources.h"

namespace {

// The wParam flag of a mouse message meaning the left button is down; PressDialogSurface sends it
// with WM_LBUTTONDOWN.
constexpr WPARAM MK_LBUTTON = 0x0001;

// A template without a font of its own gets the system's dialog font.
constexpr int kDefaultDialogPoints = 8;
// DialogFontFace answers with this when the template names no face, and IsClassicDialogFace lets
// the substitutes replace it.
constexpr const char* kDefaultDialogFace = "MS Sans Serif";
// Base units of that font, for when no face can be had.
constexpr int kFallbackBaseX = 6;
// SetDialogFont uses these when there is no font or measuring fails: a template 200 units wide
// then gets 200 * 6 / 4 = 300 client pixels.
constexpr int kFallbackBaseY = 13;

// Handles of dialogs and controls: far from the values other services hand out, spaced so
// that none is null or looks like a small number, and never reused within a process.
WindowHandle NewDialogHandle() {
    // The counter is raised before each use, so the first handle is 16 above this start and every
    // later one 16 above the last.
    static std::uintptr_t next = 0x7D100000;
    next += 16;
    return reinterpret_cast<WindowHandle>(next);
}

// Compares case-insensitively and is true only when both strings end together: "arial" matches
// "Arial", but "Arial" against "Arial Black" stops with *a at '\0' and *b at ' ', and so gives
// false.
bool SameName(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) !=
            std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// A function-local static, built on first use; DialogRegistration adds and removes pointers, and
// the Find functions scan it in order.
std::vector<DialogModel*>& Running() {
    static std::vector<DialogModel*> running;
    return running;
}

// Client coordinates in the two 16-bit halves of a mouse message's lParam.
LPARAM PointParameter(DialogPoint point) {
    // Each coordinate keeps its low 16 bits, so a negative x of -5 becomes 0xFFFB; the point (10,
    // 20) packs to 0x0014000A.
    const auto low = static_cast<std::uint32_t>(point.x) & 0xFFFF;
    const auto high = static_cast<std::uint32_t>(point.y) & 0xFFFF;
    // The step through a signed 32-bit value makes a negative y give a negative LPARAM when LPARAM
    // is wider than 32 bits.
    return static_cast<LPARAM>(static_cast<std::int32_t>(high << 16 | low));
}

// The control's handle travels in lParam; it is null when there is no matching control, as for the
// IDOK that PressDialogEnter sends to a dialog without a default button.
void SendCommand(DialogModel& model, int id, WindowHandle control) {
    // The notification code (BN_CLICKED, 0) sits in the high word: wParam is the id alone.
    SendDialogMessage(model, WM_COMMAND, static_cast<WPARAM>(id),
                      reinterpret_cast<LPARAM>(control));
}

} // namespace

bool SystemColour(int index, std::uint32_t* colour) {
    // The classic grey scheme.
    constexpr std::uint32_t kColours[] = {
        0xD4D0C8, // COLOR_SCROLLBAR
        0x3A6EA5, // COLOR_BACKGROUND
        0x0A246A, // COLOR_ACTIVECAPTION
        0x808080, // COLOR_INACTIVECAPTION
        0xD4D0C8, // COLOR_MENU
        0xFFFFFF, // COLOR_WINDOW
        0x000000, // COLOR_WINDOWFRAME
        0x000000, // COLOR_MENUTEXT
        0x000000, // COLOR_WINDOWTEXT
        0xFFFFFF, // COLOR_CAPTIONTEXT
        0xD4D0C8, // COLOR_ACTIVEBORDER
        0xD4D0C8, // COLOR_INACTIVEBORDER
        0x808080, // COLOR_APPWORKSPACE
        0x0A246A, // COLOR_HIGHLIGHT
        0xFFFFFF, // COLOR_HIGHLIGHTTEXT
        0xD4D0C8, // COLOR_BTNFACE
        0x808080, // COLOR_BTNSHADOW
        0x808080, // COLOR_GRAYTEXT
        0x000000, // COLOR_BTNTEXT
        0xD4D0C8, // COLOR_INACTIVECAPTIONTEXT
        0xFFFFFF, // COLOR_BTNHIGHLIGHT
        0x404040, // COLOR_3DDKSHADOW
        0xD4D0C8, // COLOR_3DLIGHT
    };
    // There are 23 entries, so indices 0 to 22 are known; a null output pointer also gives false,
    // and in both cases nothing is written.
    if (index < 0 || index >= static_cast<int>(std::size(kColours)) || colour == nullptr)
        return false;
    *colour = kColours[index];
    return true;
}

// Fails on a null procedure or model, a missing resource or a template that does not parse.
bool LoadDialogModel(int templateId, WindowProcedure procedure, DialogModel* model) {
    if (procedure == nullptr || model == nullptr)
        return false;
    const ResourceBytes bytes = FindResourceBytes(templateId, RT_DIALOG);
    DialogTemplate parsed;
    if (bytes.data == nullptr || !ParseDialogTemplate(bytes.data, bytes.size, &parsed))
        return false;
    *model = DialogModel{};
    model->procedure = procedure;
    model->style = parsed.style;
    model->caption = std::move(parsed.caption);
    model->fontPoints = parsed.fontPoints;
    model->fontFace = std::move(parsed.fontFace);
    model->units = {parsed.x, parsed.y, parsed.width, parsed.height};
    // Every control starts unchecked and without a handle; DialogRegistration hands out the
    // handles.
    for (DialogTemplateControl& control : parsed.controls)
        model->controls.push_back({control.id, control.style, control.exStyle,
                                   std::move(control.text), control.x, control.y, control.width,
                                   control.height, BST_UNCHECKED, nullptr});
    return true;
}

// The 52 letters' width divided by 26 is twice the average, so adding 1 and halving rounds it: 338
// pixels give 13, then 14 / 2 = 7 for an average of 6.5. A width under 13 would give 0, hence the
// floor of 1.
void DialogBaseUnitsFromText(int alphabetWidth, int textHeight, int* baseX, int* baseY) {
    // The average width of the 52 letters, rounded to the nearest pixel.
    *baseX = std::max(1, (alphabetWidth / 26 + 1) / 2);
    *baseY = std::max(1, textHeight);
}

// A 200 × 100 unit template with base units 6 × 13 gets a client of 300 × 162 (1300 / 8
// truncates), so the window is 306 × 187 after adding the frame on both sides and the caption.
void SetDialogBaseUnits(DialogModel& model, int baseX, int baseY) {
    model.baseX = baseX;
    model.baseY = baseY;
    const DialogRect& units = model.units;
    model.window = {units.x * baseX / 4, units.y * baseY / 8,
                    units.width * baseX / 4 + 2 * kDialogFrame,
                    units.height * baseY / 8 + 2 * kDialogFrame + kDialogCaption};
    // The window's size and place changed, so the backend must redraw.
    ++model.revision;
}

bool IsClassicDialogFace(const char* face) {
    return SameName(face, "MS Sans Serif") || SameName(face, "MS Shell Dlg");
}

// An empty face from the template falls back to the default face.
const char* DialogFontFace(const DialogModel& model) {
    return model.fontFace.empty() ? kDefaultDialogFace : model.fontFace.c_str();
}

// A point size of 0 or less means 8 points; MulDiv rounds, so 8 points at 96 dots per inch give
// 10.67, rounded to 11, returned as -11.
int DialogFontHeight(const DialogModel& model) {
    const int points = model.fontPoints > 0 ? model.fontPoints : kDefaultDialogPoints;
    return -MulDiv(points, ScreenDotsPerInch(), 72);
}

FontHandle CreateDialogFont(const DialogModel& model) {
    const int height = DialogFontHeight(model);
    const char* face = DialogFontFace(model);
    FontHandle font = CreatePlatformFont(face, height, 0, 0, 0);
    // A null font is passed straight back, and so is a font whose reported family already matches
    // the name asked for.
    if (font == nullptr || SameName(PlatformFontFamily(font), face))
        return font;
    // The classic dialog face is seldom installed, and fontconfig then answers with its
    // default sans face, often one so wide that the controls no longer fit the dialog. Its
    // widths are close to Arial's, so Arial's metric-compatible faces stand in for it.
    if (!IsClassicDialogFace(face))
        return font;
    // Substitutes are tried in order; the first whose reported family matches its name replaces
    // the first font, which is deleted. Every other candidate is deleted, and when none matches
    // the first font is kept.
    for (const char* substitute : kDialogFaceSubstitutes) {
        FontHandle candidate = CreatePlatformFont(substitute, height, 0, 0, 0);
        if (candidate != nullptr && SameName(PlatformFontFamily(candidate), substitute)) {
            DeletePlatformFont(font);
            return candidate;
        }
        DeletePlatformFont(candidate);
    }
    return font;
}

void SetDialogFont(DialogModel& model, FontHandle font) {
    // The length passed excludes the terminator, so 52 characters are measured.
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    int width = 0;
    int height = 0;
    int baseX = kFallbackBaseX;
    int baseY = kFallbackBaseY;
    // Only a font that measures with a positive width and height replaces the fallback 6 × 13.
    if (font != nullptr &&
        MeasurePlatformText(font, kAlphabet, static_cast<int>(sizeof kAlphabet - 1), &width,
                            &height) &&
        width > 0 && height > 0)
        DialogBaseUnitsFromText(width, height, &baseX, &baseY);
    SetDialogBaseUnits(model, baseX, baseY);
}

// Both edges are converted and then subtracted, so a control ends exactly where the next one
// begins: with baseX 6, x = 1 and width 1 give left 1 and right 3, a width of 2, where 1 * 6 / 4
// alone would give 1.
DialogRect ControlRect(const DialogModel& model, const DialogControl& control) {
    const int left = control.x * model.baseX / 4;
    const int top = control.y * model.baseY / 8;
    const int right = (control.x + control.width) * model.baseX / 4;
    const int bottom = (control.y + control.height) * model.baseY / 8;
    return {left, top, right - left, bottom - top};
}

// The width and height are clamped at 0 for a window smaller than its frame and caption.
DialogRect ClientRect(const DialogModel& model) {
    return {kDialogFrame, kDialogFrame + kDialogCaption,
            std::max(0, model.window.width - 2 * kDialogFrame),
            std::max(0, model.window.height - 2 * kDialogFrame - kDialogCaption)};
}

std::uint32_t ButtonKind(const DialogControl& control) {
    // Keeps only the button-kind bits of the style.
    return control.style & BS_TYPEMASK;
}

bool ControlEnabled(const DialogControl& control) {
    return (control.style & WS_DISABLED) == 0;
}

bool IsCheckKind(std::uint32_t style) {
    switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return true;
    default:
        return false;
    }
}

bool IsPushKind(std::uint32_t style) {
    const std::uint32_t kind = style & BS_TYPEMASK;
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

// Hidden controls are skipped as well. The first match in vector order wins, so when controls
// overlap, the one earlier in the template takes the press.
int HitTestDialog(const DialogModel& model, DialogPoint point) {
    for (std::size_t i = 0; i < model.controls.size(); ++i) {
        const DialogControl& control = model.controls[i];
        if (ButtonKind(control) == BS_GROUPBOX || !ControlEnabled(control) ||
            (control.style & WS_VISIBLE) == 0)
            continue;
        if (ControlRect(model, control).Contains(point))
            return static_cast<int>(i);
    }
    return -1;
}

// An out-of-range index is clamped to the nearest control. With WS_GROUP on controls 0 and 3 of
// six, index 4 walks back to 3 and forward to 6, giving [3, 6). With no controls, first and last
// are both 0, an empty range.
void DialogGroup(const DialogModel& model, int index, int* first, int* last) {
    const int count = static_cast<int>(model.controls.size());
    int start = std::clamp(index, 0, std::max(0, count - 1));
    while (start > 0 && (model.controls[start].style & WS_GROUP) == 0)
        --start;
    int end = start + 1;
    while (end < count && (model.controls[end].style & WS_GROUP) == 0)
        ++end;
    *first = start;
    *last = std::min(end, count);
}

// The model must stay at the same address while registered, since Running keeps a pointer to it.
// Each registration gives the dialog and its controls fresh handles.
DialogRegistration::DialogRegistration(DialogModel& model) : model_(model) {
    model.handle = NewDialogHandle();
    for (DialogControl& control : model.controls)
        control.handle = NewDialogHandle();
    Running().push_back(&model);
}

DialogRegistration::~DialogRegistration() {
    // Removes every entry that points at this model.
    std::erase(Running(), &model_);
}

// A null handle never matches, and neither does a dialog whose registration has ended.
DialogModel* FindDialog(WindowHandle dialog) {
    if (dialog == nullptr)
        return nullptr;
    for (DialogModel* model : Running())
        if (model->handle == dialog)
            return model;
    return nullptr;
}

// Searches the controls of every running dialog; *dialog is written only on a match.
DialogControl* FindDialogControl(WindowHandle control, DialogModel** dialog) {
    if (control == nullptr)
        return nullptr;
    for (DialogModel* model : Running()) {
        for (DialogControl& candidate : model->controls) {
            if (candidate.handle == control) {
                if (dialog != nullptr)
                    *dialog = model;
                return &candidate;
            }
        }
    }
    return nullptr;
}

LRESULT SendDialogMessage(DialogModel& model, std::uint32_t message, WPARAM wParam, LPARAM lParam) {
    // The watcher sees the message before the procedure, even when the procedure then handles it.
    if (model.watcher)
        model.watcher({model.handle, message, wParam, lParam});
    const LRESULT answer = model.procedure(model.handle, message, wParam, lParam);
    if (answer != 0)
        return answer;
    // The default handling: the standard frame, and a drag from the caption. Everything else
    // (WM_COMMAND included: only the procedure ends a dialog) is left alone.
    if (message == WM_NCPAINT) {
        model.frameLook = DialogFrameLook::Standard;
        ++model.revision;
    } else if (message == WM_NCLBUTTONDOWN && wParam == HTCAPTION && !model.ended &&
               model.dragFromCaption) {
        model.dragFromCaption(model);
    }
    return answer;
}

// Each message is copied and popped before it is sent, so messages the procedure posts meanwhile
// go to the back and are delivered in this same loop. Once the dialog ends, the rest stay queued.
void DeliverPostedDialogMessages(DialogModel& model) {
    while (!model.ended && !model.posted.empty()) {
        const Message message = model.posted.front();
        model.posted.pop_front();
        SendDialogMessage(model, message.message, message.wParam, message.lParam);
    }
}

// The frame is painted only when WM_INITDIALOG did not end the dialog; the posted messages are
// delivered either way.
void StartDialog(DialogModel& model, LPARAM parameter) {
    // wParam would name the control to focus first; these dialogs have no tab stops.
    SendDialogMessage(model, WM_INITDIALOG, 0, parameter);
    if (!model.ended)
        PaintDialogFrame(model);
    DeliverPostedDialogMessages(model);
}

void PaintDialogFrame(DialogModel& model) {
    // Set before the send so that a procedure that handles WM_NCPAINT without filling leaves the
    // frame Unpainted, and a fill it makes is kept.
    model.frameLook = DialogFrameLook::Unpainted;
    ++model.revision;
    // wParam 1: the whole frame needs painting.
    SendDialogMessage(model, WM_NCPAINT, 1, 0);
}

void ClickDialogControl(DialogModel& model, int index) {
    // An ended dialog, an index out of range, a disabled control and a group box all leave the
    // model alone and send nothing.
    if (model.ended || index < 0 || index >= static_cast<int>(model.controls.size()))
        return;
    DialogControl& clicked = model.controls[index];
    if (!ControlEnabled(clicked) || ButtonKind(clicked) == BS_GROUPBOX)
        return;
    switch (ButtonKind(clicked)) {
    case BS_AUTOCHECKBOX:
        // Any state other than checked, indeterminate included, becomes checked.
        clicked.checked = clicked.checked == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        break;
    case BS_AUTORADIOBUTTON: {
        int first = 0;
        int last = 0;
        DialogGroup(model, index, &first, &last);
        // Only automatic radio buttons of the group lose their check; plain radio buttons in the
        // same group keep theirs.
        for (int i = first; i < last; ++i)
            if (ButtonKind(model.controls[i]) == BS_AUTORADIOBUTTON)
                model.controls[i].checked = BST_UNCHECKED;
        clicked.checked = BST_CHECKED;
        break;
    }
    default:
        // Plain check boxes and radio buttons only tell the procedure; it decides.
        break;
    }
    // Bumped for every click, before the procedure hears of it.
    ++model.revision;
    const int id = clicked.id;
    const WindowHandle handle = clicked.handle;
    SendCommand(model, id, handle);
    DeliverPostedDialogMessages(model);
}

void PressDialogEnter(DialogModel& model) {
    if (model.ended)
        return;
    // Only the first default push button in template order counts.
    const auto found =
        std::find_if(model.controls.begin(), model.controls.end(),
                     [](const DialogControl& c) { return ButtonKind(c) == BS_DEFPUSHBUTTON; });
    if (found == model.controls.end()) {
        SendCommand(model, IDOK, nullptr);
    } else if (ControlEnabled(*found)) {
        const int id = found->id;
        const WindowHandle handle = found->handle;
        SendCommand(model, id, handle);
    }
    DeliverPostedDialogMessages(model);
}

void CancelDialog(DialogModel& model) {
    if (model.ended)
        return;
    // IDCANCEL is sent whether or not such a control exists or is enabled; the handle is that of
    // the first control with the id, or null.
    const auto found = std::find_if(model.controls.begin(), model.controls.end(),
                                    [](const DialogControl& c) { return c.id == IDCANCEL; });
    SendCommand(model, IDCANCEL, found != model.controls.end() ? found->handle : nullptr);
    DeliverPostedDialogMessages(model);
}

void PressDialogSurface(DialogModel& model, DialogPoint point) {
    if (model.ended)
        return;
    // The point is in client coordinates.
    SendDialogMessage(model, WM_LBUTTONDOWN, MK_LBUTTON, PointParameter(point));
    DeliverPostedDialogMessages(model);
}

void PressDialogCaption(DialogModel& model, DialogPoint screenPoint) {
    if (model.ended)
        return;
    // Unlike PressDialogSurface, this sends screen coordinates; the default handling may start a
    // drag through dragFromCaption.
    SendDialogMessage(model, WM_NCLBUTTONDOWN, HTCAPTION, PointParameter(screenPoint));
    DeliverPostedDialogMessages(model);
}
