#pragma once
// The main window's placement as the settings file keeps it: the eleven integers of the
// desktop framework's placement record, plus the toolkit's own geometry blob beside them.

#include <string>
#include <vector>

// Show states of the placement record.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int WINDOWPLACEMENT_LENGTH = 44;

struct SRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
};

struct SWindowPlacement
{
    int length = 0;
    int flags = 0;
    int showCmd = 0;
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
    SRect normal;
    // Base64 of the toolkit's saved geometry; empty when there is none.
    std::string geometry;

    bool IsMaximized() const { return showCmd == SW_SHOWMAXIMIZED; }
};

// Whether a stored placement can be shown as it is: it was stored at all, is neither hidden nor
// minimized, and enough of its normal rectangle lies on one of the screens for the user to grab
// the title bar. Anything else starts maximized on the current screen.
bool IsPlacementUsable(const SWindowPlacement& placement, const std::vector<SRect>& screens);
