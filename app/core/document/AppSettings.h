#pragma once
// The program's own settings: project folder and main-window placement, read at start-up and
// written whenever a project is saved.

#include "WindowPlacement.h"

#include <ctime>
#include <string>

class IProfileStore;

namespace SettingsKey
{
inline constexpr char DateSection[] = "LastUsedDateTime";
inline constexpr char DateEntry[] = "DateTime";
inline constexpr char FolderSection[] = "PathToProjectFolder";
inline constexpr char FolderEntry[] = "Path";
inline constexpr char PlacementSection[] = "WindowPlacement";
inline constexpr char Length[] = "Length";
inline constexpr char Flags[] = "Flags";
inline constexpr char ShowState[] = "ShowState";
inline constexpr char MinX[] = "MinXPt";
inline constexpr char MinY[] = "MinYPt";
inline constexpr char MaxX[] = "MaxXPt";
inline constexpr char MaxY[] = "MaxYPt";
inline constexpr char NormalLeft[] = "NormalLeft";
inline constexpr char NormalTop[] = "NormalTop";
inline constexpr char NormalRight[] = "NormalRight";
inline constexpr char NormalBottom[] = "NormalBottom";
inline constexpr char Geometry[] = "Geometry";
} // namespace SettingsKey

class CAppSettings
{
public:
    struct SFolders
    {
        std::string documents; // the user's documents folder (XDG), the default project folder
    };

    CAppSettings() = default;
    virtual ~CAppSettings() = default;

    // Project folder into theApp.m_strProjectFolder (the stored one, else the documents folder;
    // neither is created), then the window placement, which only a store that has seen a save
    // holds.
    void Load(IProfileStore& store, const SFolders& folders);
    // Date and time of the save, project folder, window placement. False when the store could
    // not keep one of them.
    bool Save(IProfileStore& store, const std::tm& now, const SWindowPlacement& placement) const;

    bool HasPlacement() const { return m_bHavePlacement; }
    const SWindowPlacement& Placement() const { return m_placement; }

    // "%02d-%02d-%04d,%02d:%02d": month, day, year, hour, minute.
    static std::string FormatDateTime(const std::tm& time);

private:
    static std::string DefaultProjectFolder(const SFolders& folders);

    SWindowPlacement m_placement;
    bool m_bHavePlacement = false;
};
