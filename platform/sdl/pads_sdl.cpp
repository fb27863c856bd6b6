// Game pads as holders of virtual keys. Each pad keeps which of its inputs are held; each
// virtual key counts the pad inputs holding it and whether the keyboard holds it.

#include "platform/sdl/pads_sdl.h"

#include <algorithm>
#include <bitset>

namespace {

enum PadInput {
    kDpadLeft,
    kDpadRight,
    kDpadUp,
    kSouth,
    kWest,
    kEast,
    kStart,
    kBack,
    kStickLeft,
    kStickRight,
    kPadInputs
};

constexpr WPARAM kInputKeys[kPadInputs] = {VK_LEFT,  VK_RIGHT,  VK_UP,     VK_UP,   VK_SPACE,
                                           VK_SPACE, VK_RETURN, VK_ESCAPE, VK_LEFT, VK_RIGHT};

// A third of the stick's travel either way; nearer the middle it holds nothing.
constexpr int kStickThreshold = 32767 / 3;

// Key-message lParam: repeat count 1; a key going up was down before.
constexpr LPARAM kKeyDown = 1;
constexpr LPARAM kKeyUp = 1 | (LPARAM{1} << 30) | static_cast<LPARAM>(std::uint32_t{1} << 31);

struct Pad {
    SDL_JoystickID id;
    SDL_GameController* controller;
    std::bitset<kPadInputs> held;
};

struct PadsState {
    bool started = false;
    std::vector<Pad> pads;
    int padHolders[256] = {}; // pad inputs holding each virtual key
    bool keyboardHolds[256] = {};
};

// Never destroyed: SDL's shutdown at exit still walks it.
PadsState& State() {
    static PadsState* state = new PadsState;
    return *state;
}

Pad* FindPad(SDL_JoystickID id) {
    std::vector<Pad>& pads = State().pads;
    const auto found =
        std::find_if(pads.begin(), pads.end(), [id](const Pad& pad) { return pad.id == id; });
    return found != pads.end() ? &*found : nullptr;
}

int InputOfButton(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return kDpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return kDpadRight;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return kDpadUp;
    case SDL_CONTROLLER_BUTTON_A:
        return kSouth;
    case SDL_CONTROLLER_BUTTON_X:
        return kWest;
    case SDL_CONTROLLER_BUTTON_B:
        return kEast;
    case SDL_CONTROLLER_BUTTON_START:
        return kStart;
    case SDL_CONTROLLER_BUTTON_BACK:
        return kBack;
    default:
        return -1;
    }
}

void Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex))
        return;
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (id < 0 || FindPad(id) != nullptr)
        return;
    if (SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex))
        State().pads.push_back({id, controller, {}});
}

// One input of a pad held or let go; the key message when the key changes.
void Change(Pad& pad, int input, bool hold, std::vector<KeyMessage>& messages) {
    if (pad.held[input] == hold)
        return;
    pad.held[input] = hold;
    PadsState& state = State();
    const WPARAM key = kInputKeys[input];
    int& holders = state.padHolders[key];
    holders += hold ? 1 : -1;
    if (state.keyboardHolds[key])
        return;
    if (hold && holders == 1)
        messages.push_back({WM_KEYDOWN, key, kKeyDown});
    else if (!hold && holders == 0)
        messages.push_back({WM_KEYUP, key, kKeyUp});
}

// A pad pulled out lets go of everything, then is closed.
void Close(SDL_JoystickID id, std::vector<KeyMessage>& messages) {
    Pad* pad = FindPad(id);
    if (pad == nullptr)
        return;
    for (int input = 0; input < kPadInputs; ++input)
        Change(*pad, input, false, messages);
    SDL_GameControllerClose(pad->controller);
    std::erase_if(State().pads, [id](const Pad& p) { return p.id == id; });
}

// Checks the choice above (step -1) or below (step 1) the checked one, as a click would.
void StepDialogChoice(DialogModel& model, int step) {
    const std::vector<DialogControl>& controls = model.controls;
    const int count = static_cast<int>(controls.size());
    std::vector<int> choices;
    for (int i = 0; i < count && choices.empty();) {
        int first = 0;
        int last = 0;
        DialogGroup(model, i, &first, &last);
        for (int j = first; j < last; ++j)
            if (ButtonKind(controls[j]) == BS_AUTORADIOBUTTON && ControlEnabled(controls[j]))
                choices.push_back(j);
        i = std::max(last, i + 1);
    }
    std::stable_sort(choices.begin(), choices.end(), [&](int a, int b) {
        return ControlRect(model, controls[a]).y < ControlRect(model, controls[b]).y;
    });
    const auto checked = std::find_if(choices.begin(), choices.end(),
                                      [&](int i) { return controls[i].checked == BST_CHECKED; });
    const int at = checked != choices.end() ? static_cast<int>(checked - choices.begin())
                   : step > 0               ? -1
                                            : static_cast<int>(choices.size());
    const int next = at + step;
    if (next >= 0 && next < static_cast<int>(choices.size()))
        ClickDialogControl(model, choices[next]);
}

// The first enabled push button that Enter does not press: the dialog's other way out.
void PressOtherDialogButton(DialogModel& model) {
    const std::vector<DialogControl>& controls = model.controls;
    for (int i = 0; i < static_cast<int>(controls.size()); ++i)
        if (ButtonKind(controls[i]) == BS_PUSHBUTTON && ControlEnabled(controls[i])) {
            ClickDialogControl(model, i);
            return;
        }
    CancelDialog(model);
}

} // namespace

void SdlStartPads() {
    PadsState& state = State();
    if (state.started)
        return;
    // South, east and west are places on the pad, whatever letters its buttons carry.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return;
    state.started = true;
    // Those plugged in already are announced too, but the announcement may go to a dialog.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        Open(i);
}

void SdlStopPads() {
    PadsState& state = State();
    if (!state.started)
        return;
    for (const Pad& pad : state.pads)
        SDL_GameControllerClose(pad.controller);
    state.pads.clear();
    std::fill(std::begin(state.padHolders), std::end(state.padHolders), 0);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    state.started = false;
}

bool IsPadEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
        return true;
    default:
        return false;
    }
}

std::vector<KeyMessage> SdlPadKeyMessages(const SDL_Event& event) {
    std::vector<KeyMessage> messages;
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        Open(event.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED:
        Close(event.cdevice.which, messages);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        Pad* pad = FindPad(event.cbutton.which);
        const int input = InputOfButton(event.cbutton.button);
        if (pad != nullptr && input >= 0)
            Change(*pad, input, event.type == SDL_CONTROLLERBUTTONDOWN, messages);
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        Pad* pad = FindPad(event.caxis.which);
        if (pad == nullptr || event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTX)
            break;
        const bool left = event.caxis.value < -kStickThreshold;
        const bool right = event.caxis.value > kStickThreshold;
        // A swing from one side to the other lets go of the first before it holds the second.
        if (!left)
            Change(*pad, kStickLeft, false, messages);
        if (!right)
            Change(*pad, kStickRight, false, messages);
        Change(*pad, kStickLeft, left, messages);
        Change(*pad, kStickRight, right, messages);
        break;
    }
    default:
        break;
    }
    return messages;
}

bool SdlKeyboardKeyPasses(const KeyMessage& key) {
    if (key.virtualKey >= 256 || (key.message != WM_KEYDOWN && key.message != WM_KEYUP))
        return true;
    PadsState& state = State();
    state.keyboardHolds[key.virtualKey] = key.message == WM_KEYDOWN;
    return state.padHolders[key.virtualKey] == 0;
}

void SdlPadDialogEvent(DialogModel& model, const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        Open(event.cdevice.which);
        return;
    case SDL_CONTROLLERDEVICEREMOVED: {
        std::vector<KeyMessage> dropped; // nothing a pad holds reaches a dialog
        Close(event.cdevice.which, dropped);
        return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
        if (FindPad(event.cbutton.which) == nullptr)
            return;
        switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            StepDialogChoice(model, -1);
            return;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            StepDialogChoice(model, 1);
            return;
        case SDL_CONTROLLER_BUTTON_A:
            PressDialogEnter(model);
            return;
        case SDL_CONTROLLER_BUTTON_B:
            PressOtherDialogButton(model);
            return;
        default:
            return;
        }
    default:
        return;
    }
}
