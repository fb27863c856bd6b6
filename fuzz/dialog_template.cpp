// The dialog template parser on arbitrary bytes: it either refuses them whole or gives a
// template within the limits the dialogs rely on.
#include <cstddef>
#include <cstdint>

#include "platform/common/dialog_template.h"
#include "platform/dialog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DialogTemplate dialog;
    dialog.caption = "untouched";
    if (!ParseDialogTemplate(data, size, &dialog)) {
        if (dialog.caption != "untouched")
            __builtin_trap(); // a refusal leaves the result alone
        return 0;
    }
    if (dialog.controls.size() > kDialogTemplateMaxControls ||
        dialog.caption.size() > kDialogTemplateMaxText ||
        dialog.fontFace.size() > kDialogTemplateMaxFace || dialog.width < 0 || dialog.height < 0 ||
        ((dialog.style & DS_SETFONT) != 0) != (dialog.fontPoints > 0))
        __builtin_trap();
    for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
        const DialogTemplateControl& control = dialog.controls[i];
        if (control.id < 0 || control.id > 65535 || control.width < 0 || control.height < 0 ||
            control.text.size() > kDialogTemplateMaxText ||
            (control.style & (WS_CHILD | WS_VISIBLE)) != (WS_CHILD | WS_VISIBLE))
            __builtin_trap();
        for (std::size_t j = 0; j < i; ++j)
            if (dialog.controls[j].id == control.id)
                __builtin_trap(); // ids are unique
    }
    return 0;
}
