// SharedLibrary: dlopen and dlsym behind a handle that closes itself.
#include "base/SharedLibrary.h"

#include <dlfcn.h>

SharedLibrary::~SharedLibrary()
{
    if (m_handle)
        dlclose(m_handle);
}

bool SharedLibrary::Open(std::initializer_list<const char*> names)
{
    if (m_handle)
        return true;
    m_error = "no library named";
    for (const char* name : names) {
        // Local binding: the library's symbols do not stand in for anyone else's. Never
        // unmapped: a library such as libcurl brings libraries that keep thread-local data and
        // exit handlers, which must not point into unmapped code when the process ends (the
        // leak checker's scan of thread-local storage crashed on such a run). Closing the
        // handle still releases it; the next Open finds it loaded.
        m_handle = dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (m_handle) {
            m_error.clear();
            return true;
        }
        const char* why = dlerror();
        m_error = why ? why : std::string(name) + " could not be loaded";
    }
    return false;
}

void* SharedLibrary::Symbol(const char* name) const
{
    return m_handle ? dlsym(m_handle, name) : nullptr;
}
