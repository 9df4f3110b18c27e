#pragma once
// A shared library loaded into the program while the object lives (dlopen with its symbols
// resolved at once and kept to itself).
#include <string>

namespace platform {

class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary() { Close(); }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Loads the library, closing the one loaded before; false when it cannot be loaded.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_handle != nullptr; }
    // The address of the named function or object; nullptr when the library has none.
    void* Symbol(const char* name) const;

private:
    void* m_handle = nullptr;
};

}  // namespace platform
