/*
 * Moves the project folder and the window placement between a profile store and memory. Load puts
 * the folder straight into theApp but keeps the placement in this object; Save takes the folder
 * from theApp and the placement from its caller, so m_placement still holds the loaded values
 * after a save. Both use the same SettingsKey names, so a field added to one belongs in the other
 * too.
 */
#include "AppSettings.h"

#include "DocTexts.h"
#include "ProfileStore.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

namespace
{
std::string WithSlash(std::string path)
{
    // The empty test has to come first, as back() on an empty string is undefined. An empty path
    // stays empty instead of turning into "/", the root folder.
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}
} // namespace

std::string CAppSettings::DefaultProjectFolder(const SFolders& folders)
{
    // The user's documents folder, never the place the program happened to be started from.
    return WithSlash(folders.documents);
}

void CAppSettings::Load(IProfileStore& store, const SFolders& folders)
{
    using namespace SettingsKey;
    const std::string stored = store.GetProfileString(FolderSection, FolderEntry);
    // A stored folder wins over one already in theApp; the default is used only when both are
    // empty.
    if (!stored.empty())
        theApp.m_strProjectFolder = stored;
    else if (theApp.m_strProjectFolder.empty())
        theApp.m_strProjectFolder = DefaultProjectFolder(folders);
    // Nothing is made here: a folder that does not exist yet comes into being only when the
    // user saves into it (the file dialogs start in its nearest existing parent meanwhile).

    m_placement = SWindowPlacement();
    // Save writes the date on every call, so it doubles as the mark that a placement was stored.
    // Without it the placement keeps its zeros, and IsPlacementUsable rejects a length of 0.
    m_bHavePlacement = !store.GetProfileString(DateSection, DateEntry).empty();
    if (!m_bHavePlacement)
        return;
    m_placement.length = store.GetProfileInt(PlacementSection, Length, 0);
    m_placement.flags = store.GetProfileInt(PlacementSection, Flags, 0);
    m_placement.showCmd = store.GetProfileInt(PlacementSection, ShowState, 0);
    m_placement.minX = store.GetProfileInt(PlacementSection, MinX, 0);
    m_placement.minY = store.GetProfileInt(PlacementSection, MinY, 0);
    m_placement.maxX = store.GetProfileInt(PlacementSection, MaxX, 0);
    m_placement.maxY = store.GetProfileInt(PlacementSection, MaxY, 0);
    m_placement.normal.left = store.GetProfileInt(PlacementSection, NormalLeft, 0);
    m_placement.normal.top = store.GetProfileInt(PlacementSection, NormalTop, 0);
    m_placement.normal.right = store.GetProfileInt(PlacementSection, NormalRight, 0);
    m_placement.normal.bottom = store.GetProfileInt(PlacementSection, NormalBottom, 0);
    m_placement.geometry = store.GetProfileString(PlacementSection, Geometry);
}

bool CAppSettings::Save(IProfileStore& store, const std::tm& now,
                        const SWindowPlacement& placement) const
{
    using namespace SettingsKey;
    bool ok = store.WriteProfileString(DateSection, DateEntry, FormatDateTime(now));
    // The write stands left of && so that it runs even after an earlier one failed; with ok first,
    // one failure would skip all the remaining entries.
    ok = store.WriteProfileString(FolderSection, FolderEntry, theApp.m_strProjectFolder) && ok;
    ok = store.WriteProfileInt(PlacementSection, Length, placement.length) && ok;
    ok = store.WriteProfileInt(PlacementSection, Flags, placement.flags) && ok;
    ok = store.WriteProfileInt(PlacementSection, ShowState, placement.showCmd) && ok;
    ok = store.WriteProfileInt(PlacementSection, MinX, placement.minX) && ok;
    ok = store.WriteProfileInt(PlacementSection, MinY, placement.minY) && ok;
    ok = store.WriteProfileInt(PlacementSection, MaxX, placement.maxX) && ok;
    ok = store.WriteProfileInt(PlacementSection, MaxY, placement.maxY) && ok;
    ok = store.WriteProfileInt(PlacementSection, NormalLeft, placement.normal.left) && ok;
    ok = store.WriteProfileInt(PlacementSection, NormalTop, placement.normal.top) && ok;
    ok = store.WriteProfileInt(PlacementSection, NormalRight, placement.normal.right) && ok;
    ok = store.WriteProfileInt(PlacementSection, NormalBottom, placement.normal.bottom) && ok;
    ok = store.WriteProfileString(PlacementSection, Geometry, placement.geometry) && ok;
    return ok;
}

std::string CAppSettings::FormatDateTime(const std::tm& time)
{
    // std::tm counts months from 0 and years from 1900: tm_mon 0 prints as 01 and tm_year 100 as
    // 2000.
    return StrFormat(DocText::DateTimeFormat, time.tm_mon + 1, time.tm_mday, time.tm_year + 1900,
                     time.tm_hour, time.tm_min);
}
