/*
 * Names, lists and thins out the backup files of a folder. The file name carries group, unit, time
 * and sequence, and ParseFileName is the gate through which List and Prune recognise a backup, so
 * a change to FileName must be matched there. List orders by the stamp taken from the name, while
 * Prune orders by write time. A caller makes sure of the folder, asks for a free path, writes the
 * file and then passes that path to Prune so that it survives.
 */
#include "BackupFolder.h"

#include "BackupTexts.h"
#include "ByteBuffer.h"
#include "ProjectInfo.h"
#include "SystemAttributes.h"
#include "TextUtil.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace BackupFolder
{
namespace
{
// The range test comes first, so callers may ask about positions beyond the end of the text and
// get false.
bool AllDigits(const std::string& text, std::size_t from, std::size_t count)
{
    if (from + count > text.size())
        return false;
    for (std::size_t i = from; i < from + count; ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    return true;
}

// Reads a decimal number from `at` to the next `stop` (or the end); false when there is none.
bool Number(const std::string& text, std::size_t& at, char stop, int limit, int& value)
{
    // On success `at` stands on the stop character or at the end, not behind it, so the caller
    // checks the separator itself. On failure `at` does not move.
    const std::size_t end = text.find(stop, at);
    const std::size_t length = (end == std::string::npos ? text.size() : end) - at;
    // Five digits at most keep atoi well inside the range of int before the limit is applied.
    if (length == 0 || length > 5 || !AllDigits(text, at, length))
        return false;
    value = std::atoi(text.substr(at, length).c_str());
    if (value > limit)
        return false;
    at += length;
    return true;
}

// The program count of a project file, read from its head only (the information and the system
// attributes come first); -1 when the file does not have one.
int ProgramCount(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // The head holds four texts of at most 128 bytes, the system attributes and the count.
    ByteString head(4096, 0);
    in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
    // A short file fills just part of the buffer. Cutting it to the bytes really read keeps the
    // zero filling from being taken for data.
    head.resize(static_cast<std::size_t>(in.gcount()));
    CByteReader reader(head);
    CProjectInfo info;
    CSystemAttributes attr;
    std::uint16_t count = 0;
    if (!info.Read(reader) || !attr.ReadFile(reader) || !reader.ReadU16(count))
        return -1;
    return count;
}
} // namespace

std::string DefaultFolder(std::string& error)
{
#if defined(_WIN32)
    // Where the desktop program's data location is on Windows: %LOCALAPPDATA%\DRAXO\1.0.
    const char* local = std::getenv("LOCALAPPDATA");
    if (local == nullptr || local[0] == '\0')
    {
        error = BackupText::NoHome;
        return {};
    }
    return std::string(local) + "\\DRAXO\\1.0\\backups";
#else
    // Exactly the desktop program's data location, so both find the same backups: the
    // variable is taken as it stands (also relative, and with a trailing slash), only an empty one
    // counts as unset.
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] != '\0')
        base = xdg;
    else
    {
        const char* home = std::getenv("HOME");
        // Unlike XDG_DATA_HOME, HOME has to be an absolute path; a relative one counts as no home.
        if (home == nullptr || home[0] != '/')
        {
            error = BackupText::NoHome;
            return {};
        }
        base = std::string(home) + "/.local/share";
    }
    return base + "/DRAXO/1.0/backups";
#endif
}

std::string FileName(int group, int unit, std::time_t when, int sequence)
{
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = StrFormat("draxo-%d-%d-%s", group, unit, stamp);
    // The first backup of a second carries no number. Group 1, unit 2, sequence 2 gives
    // "draxo-1-2-20261218-192345-2.zrv".
    if (sequence > 1)
        name += StrFormat("-%d", sequence);
    return name + ".zrv";
}

bool ParseFileName(const std::string& name, SBackupEntry& entry)
{
    const std::string prefix = "draxo-";
    const std::string suffix = ".zrv";
    // The length test keeps prefix and suffix from overlapping, so the length computed for the
    // body below cannot wrap below zero.
    if (name.size() < prefix.size() + suffix.size() || name.rfind(prefix, 0) != 0 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    const std::string body =
        name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    std::size_t at = 0;
    int group = 0;
    int unit = 0;
    // Number may stop at the end of the text, so the bounds test must precede each look at the
    // separator. Group runs from 0 to 15 and unit from 0 to 4095.
    if (!Number(body, at, '-', 15, group) || at >= body.size() || body[at++] != '-' ||
        !Number(body, at, '-', 4095, unit) || at >= body.size() || body[at++] != '-')
        return false;
    // YYYYMMDD-HHMMSS
    if (!AllDigits(body, at, 8) || at + 8 >= body.size() || body[at + 8] != '-' ||
        !AllDigits(body, at + 9, 6))
        return false;
    const std::string date = body.substr(at, 8);
    const std::string time = body.substr(at + 9, 6);
    // Eight date digits, a hyphen and six time digits make 15 characters. What is left can only be
    // the sequence.
    at += 15;
    int sequence = 1;
    if (at < body.size())
    {
        // With '\0' as the stop character, Number takes the whole rest of the name. A "-1" is
        // refused because FileName writes the first backup without a number.
        if (body[at++] != '-' || !Number(body, at, '\0', 9999, sequence) || at != body.size() ||
            sequence < 2)
            return false;
    }
    // Only the program's own spelling: "draxo-01-001-..." is somebody else's file.
    std::string own = StrFormat("draxo-%d-%d-%s-%s", group, unit, date.c_str(), time.c_str());
    if (sequence > 1)
        own += StrFormat("-%d", sequence);
    // Formatting the parsed numbers again drops leading zeros, so "01" comes back as "1" and the
    // comparison fails.
    if (own + suffix != name)
        return false;
    const auto field = [](const std::string& text, std::size_t from, std::size_t count)
    { return std::atoi(text.substr(from, count).c_str()); };
    const int month = field(date, 4, 2);
    const int day = field(date, 6, 2);
    // Second 60 is accepted because a leap second can appear in a formatted time.
    if (month < 1 || month > 12 || day < 1 || day > 31 || field(time, 0, 2) > 23 ||
        field(time, 2, 2) > 59 || field(time, 4, 2) > 60)
        return false;
    entry.strFileName = name;
    entry.nGroup = group;
    entry.nUnit = unit;
    entry.strDate = date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2) + " " +
                    time.substr(0, 2) + ":" + time.substr(2, 2) + ":" + time.substr(4, 2);
    // The fixed width makes plain string order equal to time order: "-0002" sorts before "-0010",
    // where "-2" would sort after "-10". The limit of 9999 on the sequence keeps it to four
    // digits.
    entry.strStamp = date + "-" + time + StrFormat("-%04d", sequence);
    return true;
}

bool EnsureFolder(const std::string& folder, std::string& error)
{
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec || !fs::is_directory(folder, ec))
    {
        // Without an error code the path exists but is not a directory, so ENOTDIR supplies the
        // reason.
        error = StrFormat(BackupText::CannotCreateFolder, folder.c_str(),
                          (ec ? ec.message() : std::string(std::strerror(ENOTDIR))).c_str());
        return false;
    }
    return true;
}

std::string NewBackupPath(const std::string& folder, int group, int unit, std::time_t when)
{
    // Tries sequence 1, 2, 3 and so on until a name is free. It creates nothing, so the name stays
    // free only until somebody else takes it.
    for (int sequence = 1;; ++sequence)
    {
        const fs::path path = fs::path(folder) / FileName(group, unit, when, sequence);
        std::error_code ec;
        // The link itself is examined, not its target, so a dangling symlink also counts as taken.
        // A status that cannot be read counts as free, which ends the loop instead of running on.
        if (!fs::exists(fs::symlink_status(path, ec)))
            return path.string();
    }
}

namespace
{
// A backup is a regular file of our name; a symlink is not one, wherever it points.
bool IsBackupFile(const fs::directory_entry& item, SBackupEntry& entry)
{
    std::error_code ec;
    return fs::is_regular_file(item.symlink_status(ec)) && !ec &&
           ParseFileName(item.path().filename().string(), entry);
}
} // namespace

std::vector<SBackupEntry> List(const std::string& folder)
{
    std::vector<SBackupEntry> entries;
    std::error_code ec;
    // A missing or unreadable folder sets ec and gives an empty list. The increment sets ec
    // afresh, so a file size that could not be read does not end the walk.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        SBackupEntry entry;
        if (!IsBackupFile(*it, entry))
            continue;
        entry.strPath = it->path().string();
        entry.nFileSize = it->file_size(ec);
        entry.nPrograms = ProgramCount(entry.strPath);
        entries.push_back(std::move(entry));
    }
    // Newest first by the name's stamp; backups with equal stamps follow in ascending group and
    // unit so that the order is stable between calls.
    std::sort(entries.begin(), entries.end(),
              [](const SBackupEntry& a, const SBackupEntry& b)
              {
                  if (a.strStamp != b.strStamp)
                      return a.strStamp > b.strStamp;
                  if (a.nGroup != b.nGroup)
                      return a.nGroup < b.nGroup;
                  return a.nUnit < b.nUnit;
              });
    return entries;
}

// Collects the unit's backups apart from the protected one, sorts them newest first and deletes
// from position `room` onwards. With keep 50 and 53 files including the one just written, 52 are
// collected, room is 49 and the three oldest go.
int Prune(const std::string& folder, int group, int unit, std::size_t keep,
          const std::string& justWritten)
{
    struct SMine
    {
        fs::path path;
        fs::file_time_type written;
        std::string stamp;
    };
    std::vector<SMine> mine;
    bool sawJustWritten = false;
    std::error_code ec;
    const fs::path protectedPath =
        justWritten.empty() ? fs::path() : fs::path(justWritten).lexically_normal();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        SBackupEntry entry;
        if (!IsBackupFile(*it, entry) || entry.nGroup != group || entry.nUnit != unit)
            continue;
        // The cheap comparison of normalised paths comes first; equivalent then catches the same
        // file reached by another spelling, such as a relative path or a linked folder.
        if (!protectedPath.empty() &&
            (it->path().lexically_normal() == protectedPath ||
             fs::equivalent(it->path(), protectedPath, ec)))
        {
            sawJustWritten = true;
            continue;
        }
        std::error_code timeError;
        const fs::file_time_type written = it->last_write_time(timeError);
        if (timeError)
            continue; // a file whose age cannot be told is not ours to judge
        mine.push_back({it->path(), written, entry.strStamp});
    }
    // The protected file takes one of the places if it was found in the folder. With keep 0 it
    // still stays, and the test avoids wrapping below zero.
    const std::size_t room = sawJustWritten ? (keep > 0 ? keep - 1 : 0) : keep;
    if (mine.size() <= room)
        return 0;
    // Files with the same write time, as on a file system with coarse times, fall back to the
    // order of their names.
    std::sort(mine.begin(), mine.end(),
              [](const SMine& a, const SMine& b)
              {
                  if (a.written != b.written)
                      return a.written > b.written;
                  return a.stamp > b.stamp;
              });
    int removed = 0;
    for (std::size_t i = room; i < mine.size(); ++i)
    {
        // A backup that could not be deleted keeps its images and is not counted.
        if (!fs::remove(mine[i].path, ec))
            continue;
        ++removed;
        // The device images kept beside it go with it (a link of that name stays).
        const fs::path images = mine[i].path.string() + ".images";
        if (fs::is_regular_file(fs::symlink_status(images, ec)))
            fs::remove(images, ec);
    }
    return removed;
}
} // namespace BackupFolder
