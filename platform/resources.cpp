/*
 * Resource lookups scan the generated table in order, and each answer is a pointer to the entry's
 * bytes plus their length, taken as end minus begin.
 */
#include "platform/resources.h"

#include "platform/resource_table.h"

ResourceBytes FindResourceBytes(int id, int type) {
    for (int i = 0; i < kResourceTableSize; ++i) {
        const ResourceTableEntry& entry = kResourceTable[i];
        // With duplicate id and type pairs, the first entry in the table wins.
        if (entry.id == id && entry.type == type)
            return {entry.begin, static_cast<std::size_t>(entry.end - entry.begin)};
    }
    return {nullptr, 0};
}

int ResourceCount() { return kResourceTableSize; }

ResourceInfo ResourceAt(int index) {
    // An index out of range gets zeros, an empty file name and no bytes instead of failing.
    if (index < 0 || index >= kResourceTableSize)
        return {0, 0, "", {nullptr, 0}};
    const ResourceTableEntry& entry = kResourceTable[index];
    return {entry.id, entry.type, entry.file,
            {entry.begin, static_cast<std::size_t>(entry.end - entry.begin)}};
}
