#pragma once
// Lookups in a backend's list of the records it owns, whose addresses are the handles it gives
// out (internal to platform/).

#include <algorithm>
#include <memory>
#include <vector>

// Whether `item` is one of the records `list` owns.
template <typename T> bool IsListed(const std::vector<std::unique_ptr<T>>& list, const T* item) {
    return item != nullptr && std::any_of(list.begin(), list.end(), [item](const auto& owned) {
               return owned.get() == item;
           });
}

// Lets go of the record behind a handle, if `list` owns it.
template <typename T> void EraseListed(std::vector<std::unique_ptr<T>>& list, const void* item) {
    std::erase_if(list, [item](const auto& owned) { return owned.get() == item; });
}

// The record behind a handle; null for a handle that is not (or no longer) one of `list`'s.
template <typename T> T* FindListed(const std::vector<std::unique_ptr<T>>& list, const void* item) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [item](const auto& owned) { return owned.get() == item; });
    return item != nullptr && found != list.end() ? found->get() : nullptr;
}
