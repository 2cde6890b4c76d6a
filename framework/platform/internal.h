// What the two halves of the platform calls share, for the framework's platform files only.
#pragma once

#include "framework/platform.h"

// The characters that end a path's folders: "/", and on Windows a backslash as well.
extern const char kPathSeparators[];

// The fields both systems' stat records share; `id` is what names the file there.
template <class Stat>
BkFileState state_of(const Stat& st, bool regular, unsigned long long id) {
    BkFileState s;
    s.exists = true;
    s.regular = regular;
    s.device = (unsigned long long)st.st_dev;
    s.id = id;
    s.size = (unsigned long long)st.st_size;
    return s;
}
