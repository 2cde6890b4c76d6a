// Puts bytes into a file at a wide path, as a log writer would: "wb" replaces what is there,
// "ab" appends to it.
#pragma once

#include <cstdio>
#include <string>

namespace win32_app {

// False when the file cannot be opened or the bytes do not all reach it.
inline bool write_bytes(const std::wstring& path, const wchar_t* mode, const std::string& bytes) {
    std::FILE* f = _wfopen(path.c_str(), mode);
    if (f == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace win32_app
