// The replay tool's key-script parser on arbitrary text: it either parses or says why not.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/replay/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<KeyEvent> events;
    std::string error;
    const bool ok = ParseKeyScript(std::string_view(reinterpret_cast<const char*>(data), size),
                                   &events, &error);
    if (ok == !error.empty())
        __builtin_trap(); // a failure always explains itself, a success never does
    for (const KeyEvent& event : events) {
        if (event.virtualKey < 0 || event.virtualKey > 255 || (!event.atWait && event.present < 0))
            __builtin_trap();
    }
    return 0;
}
