// VideoDriver: telling windowless SDL video drivers apart, and when one is acceptable.
#include "platform/VideoDriver.h"

#include <strings.h>

#include <string>

bool IsWindowlessVideoDriver(const char* driver)
{
    // A null name counts as windowless; names compare without regard to case.
    return !driver || ::strcasecmp(driver, "dummy") == 0 || ::strcasecmp(driver, "offscreen") == 0;
}

bool AcceptVideoDriver(const char* driver, const char* requested, bool scripted)
{
    if (!driver)
        return false;
    // Any windowed driver passes; a windowless one only in a scripted run or when named in
    // requested.
    if (scripted || !IsWindowlessVideoDriver(driver))
        return true;
    const std::string list = requested ? requested : "";
    size_t start = 0;
    // Each comma-separated entry is compared whole: with "x11,dummy", driver "DUMMY" matches the
    // second entry.
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        if (::strcasecmp(list.substr(start, end - start).c_str(), driver) == 0)
            return true;
        start = end + 1;
    }
    return false;
}
