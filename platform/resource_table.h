#pragma once
// The table that the build generates from res/resources.txt.

struct ResourceTableEntry {
    int id;
    int type;
    const char* file;
    const unsigned char* begin;
    const unsigned char* end;
};

extern const ResourceTableEntry kResourceTable[];
extern const int kResourceTableSize;
