// SharedLibrary: a shared object opened while the game runs, for libraries only some paths need.
#pragma once

#include <initializer_list>
#include <string>

// Owns one handle from the system's dynamic loader. Opening a library the program does not
// link keeps its dependencies out of the start-up: they load when the feature is first used.
class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Opens the first of the sonames that loads, all of its symbols resolved at once. False when
    // none loads; Error() then says why (the loader's text for the last name tried).
    bool Open(std::initializer_list<const char*> names);
    bool IsOpen() const { return m_handle != nullptr; }

    // The address of an exported symbol, or nullptr when the library or the symbol is missing.
    void* Symbol(const char* name) const;

    const std::string& Error() const { return m_error; }

private:
    void* m_handle = nullptr;
    std::string m_error;
};
