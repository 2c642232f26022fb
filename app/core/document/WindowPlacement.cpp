#include "WindowPlacement.h"

#include <algorithm>

namespace
{
// A strip this size of the window's top edge has to be on a screen: enough to drag it by.
constexpr int MIN_VISIBLE_WIDTH = 100;
constexpr int MIN_VISIBLE_HEIGHT = 30;
// Smaller than this is not a window anybody left on purpose.
constexpr int MIN_WINDOW_SIZE = 100;
} // namespace

bool IsPlacementUsable(const SWindowPlacement& placement, const std::vector<SRect>& screens)
{
    if (placement.length == 0)
        return false;
    switch (placement.showCmd)
    {
    case SW_HIDE:
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        return false;
    default:
        break;
    }
    const SRect& r = placement.normal;
    if (r.IsEmpty() || r.Width() < MIN_WINDOW_SIZE || r.Height() < MIN_WINDOW_SIZE)
        return false;
    for (const SRect& screen : screens)
    {
        const int left = std::max(r.left, screen.left);
        const int right = std::min(r.right, screen.right);
        const int top = std::max(r.top, screen.top);
        const int bottom = std::min(r.top + MIN_VISIBLE_HEIGHT, screen.bottom);
        if (right - left >= MIN_VISIBLE_WIDTH && bottom - top >= MIN_VISIBLE_HEIGHT)
            return true;
    }
    return false;
}
