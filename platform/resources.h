#pragma once
// Resources embedded in the executable, looked up by numeric id and type.

#include <cstddef>

constexpr int RT_DIALOG = 5;
constexpr int RT_RCDATA = 10;
constexpr int RT_GROUP_ICON = 14;

struct ResourceBytes {
    const unsigned char* data; // null when the resource does not exist
    std::size_t size;
};

// The bytes of resource `id` of type `type`; {nullptr, 0} when there is none.
// The bytes belong to the program and are never written or freed.
ResourceBytes FindResourceBytes(int id, int type);

// Every embedded resource, for tools that list or export them.
struct ResourceInfo {
    int id;
    int type;
    const char* file; // source file under res/, e.g. "images/135.tga"
    ResourceBytes bytes;
};
int ResourceCount();
ResourceInfo ResourceAt(int index);
