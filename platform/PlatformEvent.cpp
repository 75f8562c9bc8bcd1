// PlatformEvent: the names of the event kinds.
#include "platform/PlatformEvent.h"

#include <iterator>

namespace {

// In the order of PlatformEvent's kinds.
constexpr const char* kNames[]
    = { "Created", "Destroyed", "TornDown", "Resized", "Activated", "Paint", "CloseRequested", "Quit", "EndSession",
          "CursorOver", "KeyDown", "KeyUp", "Text", "MouseMoved", "MouseButton", "MouseWheel" };
static_assert(std::size(kNames) == std::variant_size_v<PlatformEvent>, "a name for every kind");

} // namespace

const char* PlatformEventName(const PlatformEvent& event)
{
    return kNames[event.index()];
}
