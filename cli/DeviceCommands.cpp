// The device commands: ports, info, clear, transfer, read, compare, autozero, io, firmware.
#include "Commands.h"

#include "BackupFolder.h"
#include "BackupTexts.h"
#include "BackupRestore.h"
#include "BackupTransfer.h"
#include "DeviceImagesFile.h"
#include "CommProgress.h"
#include "DeviceCommandTexts.h"
#include "DeviceCompare.h"
#include "DeviceFormat.h"
#include "DeviceOptions.h"
#include "DeviceSession.h"
#include "DiffCommand.h"
#include "DeviceTexts.h"
#include "FirmwareUpgrade.h"
#include "IOMonitor.h"
#include "DeviceSettings.h"
#include "PanelLink.h"
#include "PortAccess.h"
#include "PortList.h"
#include "ProjectCompare.h"
#include "ProjectIo.h"
#include "ReadSequence.h"
#include "StandardStreams.h"
#include "TextUtil.h"
#include "TransferOutcome.h"
#include "file/ProjectFile.h"
#include "TransferSequence.h"
#include "ZORVEApp.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
namespace Texts = DeviceCommandTexts;

// The second value is the number of file operands. FlagNoConnection marks a command that talks to
// no device and so takes no connection options.
constexpr SDeviceSyntax kPortsSyntax{FlagNoConnection | FlagJson, 0};
constexpr SDeviceSyntax kInfoSyntax{FlagJson, 0};
constexpr SDeviceSyntax kClearSyntax{FlagYes, 0};
constexpr SDeviceSyntax kTransferSyntax{FlagStations | FlagBackup | FlagVerify, 1};
constexpr SDeviceSyntax kReadSyntax{FlagNone, 1};
constexpr SDeviceSyntax kCompareSyntax{FlagNone, 1};
constexpr SDeviceSyntax kBackupsSyntax{FlagNoConnection | FlagBackup, 0};
constexpr SDeviceSyntax kAutoZeroSyntax{FlagYes, 0};
constexpr SDeviceSyntax kIoSyntax{FlagJson | FlagWatch, 0};
constexpr SDeviceSyntax kFirmwareSyntax{FlagNone, 1};

// Returns the exit status so that a caller can report and leave in one statement. For clear
// without --yes on a pipe it prints "zorve-cli clear: not cleared: ..." and then the line naming
// --help.
int Usage(const char* command, const std::string& error)
{
    std::fprintf(stderr, "zorve-cli %s: %s\nRun \"zorve-cli %s --help\" for its options.\n",
                 command, error.c_str(), command);
    return ExitUsage;
}

// Fills options and returns true, or reports the mistake and returns false with exitCode set to 2.
// On success exitCode keeps the caller's value. Each Run function here calls it first, so a wrong
// command line is turned away before a session is created.
bool ParseArgs(const char* command, const CCommandLine& line, const SDeviceSyntax& syntax,
               SDeviceOptions& options, int& exitCode)
{
    std::string error;
    if (DeviceOptions::Read(line, syntax, options, error))
        return true;
    exitCode = Usage(command, error);
    return false;
}

// After a sequence that did not succeed: what the user needs to read last.
int Failed(CDeviceSession& session, ESequenceResult result)
{
    // A cancelled sequence has no failure to describe, so it gets a plain word in place of the
    // session's failure text; the exit status is 1 either way.
    if (result == ESequenceResult::Cancelled)
        session.Print(Texts::Cancelled);
    else
        session.PrintFailure();
    return ExitFailed;
}

void PrintOut(const std::string& text)
{
    std::fputs(text.c_str(), stdout);
    // Flushed each time so that a result line reaches a pipe or log while later units are still
    // being sent or a watch goes on, not only when the buffer fills.
    std::fflush(stdout);
}

// Loads FILE.zrv into theApp for a command that sends or compares it: a damaged file is refused.
bool LoadProject(CDeviceSession& session, const std::string& path, const char* damagedText)
{
    std::string error;
    std::vector<std::string> warnings;
    // Has to stay alive until the project is loaded, as Load reads the path it hands out. Messages
    // about the load pass through its Shown before the user sees them.
    CStagedInput input;
    if (!input.Open(path, CProjectFile::MaxFileSize, error))
    {
        session.Print(error);
        return false;
    }
    if (!ProjectIo::Load(input.Path(), error, warnings))
    {
        session.PrintUnlessShown(input.Shown(error));
        return false;
    }
    for (const std::string& warning : warnings)
        session.Print(input.Shown(warning));
    // A single warning is enough to refuse the file, even though Load returned true. The warnings
    // come first and the refusal last, so the reasons stand above the verdict. Load has already
    // run here, so after false the caller must not use theApp's project.
    if (!warnings.empty())
    {
        session.Print(damagedText);
        return false;
    }
    return true;
}

// The serial device the saved communication settings name, when they name one: it belongs in
// the list even where the machine does not show it (an adapter unplugged, a simulator's link).
void AddSettingsPort(std::vector<SSerialPort>& ports)
{
    // The store belongs to this function and theApp gets a bare pointer to it. It has to be
    // installed before LoadSettings and taken out again before any return, or theApp would keep a
    // pointer to a destroyed store.
    std::unique_ptr<IProfileStore> store = DeviceSettings::OpenStore();
    theApp.SetProfileStore(store.get());
    CPanelLink& link = ThePanelLink();
    link.Reset();
    link.LoadSettings();
    const std::string path = link.m_strDevicePath;
    const int com = link.m_byPort;
    theApp.SetProfileStore(nullptr);
    if (path.empty() || com == CPanelLink::PORT_ETHERNET)
        return;
    for (const SSerialPort& port : ports)
    {
        if (port.strPath == path)
            return;
    }
    // With an error code exists reports a failed lookup as false instead of throwing, so such a
    // path is listed as not present. For number 3 the text is then "named in the communication
    // settings for COM3; not present".
    std::error_code ec;
    const bool present = std::filesystem::exists(path, ec);
    ports.push_back({path, Texts::NamedInSettings + std::to_string(com) +
                               (present ? std::string() : std::string(Texts::NotPresent))});
}

// An empty list is not a failure: stderr says so, stdout gets [] with --json or nothing without,
// and the exit status stays 0.
int RunPorts(const CCommandLine& args)
{
    SDeviceOptions options;
    int exitCode = ExitOk;
    if (!ParseArgs("ports", args, kPortsSyntax, options, exitCode))
        return exitCode;
    std::vector<SSerialPort> ports = ListSerialPorts();
    AddSettingsPort(ports);
    // permissions is later read with the index of ports, so the paths have to be in the same order
    // and ports must not change after this point.
    std::vector<std::string> paths;
    for (const SSerialPort& port : ports)
        paths.push_back(port.strPath);
    const std::vector<SPortPermission> permissions = CheckPortPermissions(paths);
    if (ports.empty())
        std::fprintf(stderr, "zorve-cli ports: %s\n", Texts::NoPorts);
    // Said before any command fails on one of them, and said once.
    const std::string note = PortGroupNote(permissions, CurrentUserName());
    if (!note.empty())
        std::fprintf(stderr, "zorve-cli ports: note: %s\n", note.c_str());
    if (options.json)
    {
        nlohmann::json list = nlohmann::json::array();
        for (size_t i = 0; i < ports.size(); ++i)
            list.push_back({{"path", ports[i].strPath},
                            {"description", ports[i].strDescription},
                            {"canOpen", permissions[i].bCanOpen},
                            {"group", permissions[i].strGroup}});
        PrintOut(list.dump() + "\n");
        return ExitOk;
    }
    std::string out;
    for (const SSerialPort& port : ports)
        out += port.strPath + "\t" + port.strDescription + "\n";
    PrintOut(out);
    return ExitOk;
}

// Shows the pattern the other device commands build on: parse, connect, drive a sequence to its
// end, then print from the sequence object. The sequence keeps the data it read, so it has to
// outlive the printing.
int RunInfo(const CCommandLine& args)
{
    SDeviceOptions options;
    int exitCode = ExitOk;
    if (!ParseArgs("info", args, kInfoSyntax, options, exitCode))
        return exitCode;
    CDeviceSession session("info");
    if (!session.Connect(options))
        return ExitUsage;
    CInformationSequence sequence(session.Link());
    const ESequenceResult result = session.Drive(sequence);
    if (result != ESequenceResult::Succeeded)
        return Failed(session, result);
    // The progress bar is taken off before the record is printed, or the two would mix when both
    // streams show on one terminal.
    session.ClearProgress();
    if (options.json)
        PrintOut(DeviceFormat::InfoJson(sequence.GetInfo(), sequence.IsThroughMaster()).dump() +
                 "\n");
    else
        PrintOut(DeviceFormat::InfoText(sequence.GetInfo(), sequence.IsThroughMaster()));
    return ExitOk;
}

// A question the desktop program asks before it changes the device, on the terminal. Anything
// but yes (including end of input or Ctrl-C) is no.
bool AskYes(const char* question)
{
    std::fprintf(stderr, "%s%s", question, Texts::ClearPrompt);
    std::fflush(stderr);
    char answer[64] = {};
    if (std::fgets(answer, sizeof answer, stdin) == nullptr)
    {
        std::fputc('\n', stderr);
        return false;
    }
    std::string text(answer);
    // The line feed fgets keeps and trailing spaces are dropped; spaces in front are not. "y " is
    // thus a yes, while " y", "yEs" and a bare Enter are a no.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text == "y" || text == "Y" || text == "yes" || text == "Yes" || text == "YES";
}

int RunClear(const CCommandLine& args)
{
    SDeviceOptions options;
    int exitCode = ExitOk;
    if (!ParseArgs("clear", args, kClearSyntax, options, exitCode))
        return exitCode;
    CDeviceSession session("clear");
    if (!session.Connect(options))
        return ExitUsage;
    // The question comes after Connect and before the sequence exists, so a no leaves the memory
    // untouched. --yes skips both the terminal check and the question.
    if (!options.yes)
    {
        if (isatty(STDIN_FILENO) != 1)
            return Usage("clear", Texts::ClearNeedsYes);
        if (!AskYes(DeviceText::ClearQuestion))
        {
            session.Print(Texts::ClearDeclined);
            return ExitFailed;
        }
    }
    CClearMemorySequence sequence(session.Link());
    const ESequenceResult result = session.Drive(sequence);
    if (result != ESequenceResult::Succeeded)
        return Failed(session, result);
    return ExitOk;
}

std::string StationText(const SDeviceStation& station)
{
    return std::to_string(station.group) + "," + std::to_string(station.unit);
}

// A word the shell takes as it is.
std::string ShellWord(const std::string& text)
{
    // Characters outside this list, a space or ~ among them, make the word get quotes, and so does
    // an empty text, which would vanish from the command line otherwise.
    const bool plain =
        !text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                "0123456789/._-+,:=@%") == std::string::npos;
    if (plain)
        return text;
    // Inside single quotes the shell takes everything literally except the quote itself, so each
    // one closes the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The command line that puts the backup back on the unit the transfer went to.
std::string RestoreCommand(CDeviceSession& session, const STransferOutcome& outcome)
{
    // Group and unit come from the outcome, not the options, so with several units the command
    // names the one concerned. A backup "/b/a b.zrv" of unit 1,2, with the port shown as COM1,
    // gives: zorve-cli transfer '/b/a b.zrv' --port COM1 --unit 1,2.
    return "zorve-cli transfer " + ShellWord(outcome.strBackup) + " --port " +
           ShellWord(FormatPortName(session.Link().GetPortName())) + " --unit " +
           std::to_string(outcome.nGroup) + "," + std::to_string(outcome.nUnit);
}

// One transfer with the backup the command line asks for. The lines come as things happen: the
// backup's path once it is saved, then the transfer's messages, then how it ended (a summary, or
// the state the DRAXO is left in and the command that restores its backup).
STransferOutcome TransferWithBackup(CDeviceSession& session, const SDeviceOptions& options,
                                    const STransferPlan* plan)
{
    CBackupTransferSequence sequence(session.Link());
    if (plan != nullptr)
        sequence.SetPlan(*plan);
    sequence.SetBackup(!options.noBackup);
    if (options.backupFolder)
        sequence.SetBackupFolder(*options.backupFolder);
    // Both handlers hold references to the local sequence, so they are removed after Drive; the
    // session lives on and would otherwise keep handlers that refer to a sequence that is gone.
    session.SetStepHandler(
        [&session, &sequence](int step)
        {
            if (step == CBackupTransferSequence::STEP_BACKUP)
                session.Note(Texts::BackupKept + sequence.GetBackupFile());
        });
    session.SetActionHandler(
        [&session, &sequence](const std::string& action)
        {
            // An empty skip text would equal an empty action and print a blank message, so the
            // emptiness test comes first.
            if (!sequence.GetBackupSkipped().empty() && action == sequence.GetBackupSkipped())
                session.Print(action);
        });
    session.Drive(sequence);
    session.SetStepHandler(nullptr);
    session.SetActionHandler(nullptr);
    session.ClearProgress();
    // Taken while the sequence still exists. Success is noted here, while a failure is left to the
    // caller, as a run for one unit and a run for several report it differently.
    const STransferOutcome outcome = DescribeTransfer(sequence);
    if (outcome.eResult == ESequenceResult::Succeeded)
        session.Note(TransferOutcome::SuccessSummary(outcome));
    return outcome;
}

// After a transfer that did not succeed: its reason, then what the DRAXO holds now.
void PrintTransferFailure(CDeviceSession& session, const STransferOutcome& outcome)
{
    if (outcome.eResult == ESequenceResult::Cancelled)
        session.Print(Texts::Cancelled);
    else
        session.PrintFailure();
    // Comes last so the state of the device and the command that restores it are the final thing
    // on screen. NeedsRecovery decides whether the failure calls for it. The command text only has
    // to live until StrFormat returns, which a temporary does.
    if (outcome.NeedsRecovery())
        session.Print(TransferOutcome::RecoveryText(
            outcome, StrFormat(BackupText::RestoreHintCli, RestoreCommand(session, outcome).c_str())));
}

// theApp's project, kept across a read of the device into theApp.
class CKeptProject
{
public:
    // Copies the three parts at construction and writes them back in the destructor, so each
    // return path of Verify restores the file's project without a line of its own.
    CKeptProject() : m_attr(theApp.m_sysAttr), m_programs(theApp.m_programs), m_info(theApp.m_projectInfo)
    {
    }
    ~CKeptProject()
    {
        theApp.m_sysAttr = m_attr;
        theApp.m_programs = m_programs;
        theApp.m_projectInfo = m_info;
    }
    CKeptProject(const CKeptProject&) = delete;
    CKeptProject& operator=(const CKeptProject&) = delete;

private:
    CSystemAttributes m_attr;
    CProgramList m_programs;
    CProjectInfo m_info;
};

// What the DRAXO holds after a transfer of the file: only what its memory keeps.
struct SStoredFile
{
    CSystemAttributes attr;
    CProgramList programs;
};

// Reads the unit's project back and compares what it stores with what the file should leave
// there. True when they are equal; otherwise each difference is printed and `reason` says why.
// theApp keeps the file's project for the next unit.
bool Verify(CDeviceSession& session, const SStoredFile& file, std::string& reason)
{
    // Has to come before the read, which puts the device's project into theApp. Until the function
    // returns, theApp holds what the device sent, and the comparison below relies on that.
    CKeptProject kept;
    session.ClearProgress();
    CReadSequence sequence(session.Link());
    const ESequenceResult result = session.Drive(sequence);
    session.ClearProgress();
    if (result != ESequenceResult::Succeeded)
    {
        reason = Texts::VerifyReadFailed + (result == ESequenceResult::Cancelled
                                                ? std::string(Texts::Cancelled)
                                                : session.FailureReason());
        return false;
    }
    const SProjectDiff diff =
        CompareProjects(file.attr, file.programs, theApp.m_sysAttr, theApp.m_programs);
    const std::vector<std::string> lines = DeviceCompare::Describe(diff);
    for (const std::string& line : lines)
        session.Print(Texts::VerifyDifference + line);
    // Checked after the differences are printed and before they are counted: with two differences
    // and one skipped program both lines appear, and the reason speaks of the program that could
    // not be compared.
    if (!sequence.GetSkipped().empty())
    {
        reason = Texts::VerifyNotReadable;
        return false;
    }
    // The same programs in another order are the same project to the DRAXO.
    if (!diff.IsEqual())
    {
        reason = Texts::VerifyDiffers + std::to_string(lines.size()) +
                 (lines.size() == 1 ? Texts::VerifyDifferenceOne : Texts::VerifyDifferenceMany);
        return false;
    }
    return true;
}

int RunTransfer(const CCommandLine& args)
{
    SDeviceOptions options;
    int exitCode = ExitOk;
    if (!ParseArgs("transfer", args, kTransferSyntax, options, exitCode))
        return exitCode;
    CDeviceSession session("transfer");
    if (!session.Connect(options))
        return ExitUsage;
    if (!LoadProject(session, options.files[0], Texts::DamagedNotSent))
        return ExitFailed;
    // A backup with the DRAXO's own images beside it goes back as exactly those images.
    STransferPlan exactPlan;
    SDeviceImages images;
    std::string imagesError;
    // Both steps have to succeed: images found for the file and a plan built from them. Otherwise
    // plan stays null and the project itself is sent. exactPlan is declared at function level
    // because plan points to it for each unit below.
    const bool exact = DeviceImagesFile::Read(options.files[0], images) &&
                       BuildImagesPlan(images, exactPlan, imagesError);
    if (exact)
        session.Print(Texts::SendingImages);
    const STransferPlan* plan = exact ? &exactPlan : nullptr;
    SStoredFile stored;
    // Worked out before the first transfer, from theApp's freshly loaded project, as later
    // read-backs pass through theApp. Without --verify it stays empty and is not looked at.
    if (options.verify)
        DeviceCompare::AsStored(stored.attr, stored.programs);
    if (options.stations.empty())
    {
        const STransferOutcome outcome = TransferWithBackup(session, options, plan);
        if (outcome.eResult != ESequenceResult::Succeeded)
        {
            PrintTransferFailure(session, outcome);
            return ExitFailed;
        }
        if (!options.verify)
            return ExitOk;
        std::string reason;
        if (!Verify(session, stored, reason))
        {
            session.Print(reason);
            return ExitFailed;
        }
        session.Note(Texts::Verified);
        return ExitOk;
    }
    // One unit after the other; a unit that fails does not keep the others from their project.
    bool allSent = true;
    for (const SDeviceStation& station : options.stations)
    {
        std::string line = StationText(station);
        // After Ctrl-C the remaining units are not contacted but still get a line, "1,3 failed:
        // cancelled", so stdout has one line for each unit asked for.
        if (session.Interrupted())
        {
            allSent = false;
            PrintOut(line + Texts::UnitFailed + Texts::Cancelled + "\n");
            continue;
        }
        session.SetAddress(station.group, station.unit);
        // Several units on one line: every message says which one it is about.
        session.SetUnitLabel(line);
        const STransferOutcome outcome = TransferWithBackup(session, options, plan);
        const bool sent = outcome.eResult == ESequenceResult::Succeeded;
        std::string reason;
        // Verify runs only if the unit was sent and --verify was given, so below, with sent true,
        // reason holds what the check found.
        if (sent && (!options.verify || Verify(session, stored, reason)))
            line += options.verify ? Texts::UnitVerified : Texts::UnitOk;
        else
        {
            allSent = false;
            line += Texts::UnitFailed;
            if (sent)
                line += reason;
            else
                line += outcome.eResult == ESequenceResult::Cancelled
                            ? std::string(Texts::Cancelled)
                            : session.FailureReason();
            if (outcome.NeedsRecovery())
                session.Print(TransferOutcome::RecoveryText(
                    outcome, StrFormat(BackupText::RestoreHintCli,
                                       RestoreCommand(session, outcome).c_str())));
        }
        session.SetUnitLabel({});
        PrintOut(line + "\n");
    }
    return allSent ? ExitOk : ExitFailed;
}

// Reads the device's project into theApp. False (with the reason printed) unless all of it
// arrived; programs the project refused are in `skipped`.
bool ReadDevice(CDeviceSession& session, std::vector<std::string>& skipped)
{
    // Overwrites theApp's project, so a caller that still needs the file's project has to take it
    // out first, as RunCompare does. skipped is set only on true and can then be non-empty: the
    // read worked, but the project is not complete.
    CReadSequence sequence(session.Link());
    const ESequenceResult result = session.Drive(sequence);
    if (result != ESequenceResult::Succeeded)
    {
        Failed(session, result);
        return false;
    }
    skipped = sequence.GetSkipped();
    return true;
}

int RunRead(const CCommandLine& args)
{
    SDeviceOptions options;
    int exitCode = ExitOk;
    if (!ParseArgs("read", args, kReadSyntax, options, exitCode))
        return exitCode;
    CDeviceSession session("read");
    if (!session.Connect(options))
        return ExitUsage;
    // A folder that cannot take the file is found before the device is read, not after.
    const std::filesystem::path out(options.files[0]);
    const std::filesystem::path folder = out.has_parent_path() ? out.parent_path() : ".";
#if defined(_WIN32)
    // A folder has no search right to ask for on Windows.
    if (!StandardStreams::IsDash(options.files[0]) && access(folder.string().c_str(), W_OK) != 0)
#else
    if (!StandardStreams::IsDash(options.files[0]) && access(folder.c_str(), W_OK | X_OK) != 0)
#endif
    {
        session.Print(Texts::CannotWrite + options.files[0] + ": " + std::strerror(errno));
        return ExitFailed;
    }
    std::vector<std::string> skipped;
    // A read that is not the whole project (programs left out included) is no copy of the
    // device: the file, new or old, is left as it is.
    if (!ReadDevice(session, skipped) || !skipped.empty())
    {
        session.Print(Texts::NothingWritten + options.files[0]);
        return ExitFailed;
    }
    std::string error;
    CStagedOutput output;
    if (!output.Open(options.files[0], error))
    {
        session.Print(error);
        return ExitFailed;
    }
    if (!ProjectIo::Save(output.Path(), error))
    {
        session.PrintUnlessShown(output.Shown(error));
        return ExitFailed;
    }
    if (!output.Finish(error))
    {
        session.Print(error);
        return ExitFailed;
    }
    return ExitOk;
}

// Lies outside CliExit, whose values end at 2, so a script can tell a difference from a failure.
constexpr int ExitDifferent = 3;

int RunCompare(const CCommandLine& args)
{
    SDeviceOptions options;
    int exitCode = ExitOk;
    if (!ParseArgs("compare", args, kCompareSyntax, options, exitCode))
        return exitCode;
    CDeviceSession session("compare");
    if (!session.Connect(options))
        return ExitUsage;
    if (!LoadProject(session, options.files[0], Texts::DamagedNotCompared))
        return ExitFailed;
    CSystemAttributes fileAttr;
    CProgramList filePrograms;
    // Taken from theApp before ReadDevice replaces the project there. AsStored leaves out what the
    // device does not keep, such as program descriptions, which would otherwise show up as
    // differences.
    DeviceCompare::AsStored(fileAttr, filePrograms);
    std::vector<std::string> skipped;
    if (!ReadDevice(session, skipped))
        return ExitFailed;
    session.ClearProgress();
    const SProjectDiff diff =
        CompareProjects(fileAttr, filePrograms, theApp.m_sysAttr, theApp.m_programs);
    std::string out;
    for (const std::string& line : DeviceCompare::Describe(diff))
        out += DeviceFormat::Printable(line) + "\n";
    PrintOut(out);
    if (diff.bOrderDiffers)
        session.Note(Texts::OtherOrder);
    // A program the project refused cannot be compared field by field.
    if (!skipped.empty())
        return ExitFailed;
    return diff.IsEqual() ? ExitOk : ExitDifferent;
}

int RunBackups(const CCommandLine& args)
{
    SDeviceOptions options;
    int exitCode = ExitOk;
    if (!ParseArgs("backups", args, kBackupsSyntax, options, exitCode))
        return exitCode;
    // An absent --backup and an empty folder name both lead to the default folder. There is no
    // session in this command, so errors are printed directly.
    std::string folder = options.backupFolder.value_or("");
    std::string error;
    if (folder.empty())
        folder = BackupFolder::DefaultFolder(error);
    if (folder.empty())
    {
        std::fprintf(stderr, "zorve-cli backups: %s\n", error.c_str());
        return ExitFailed;
    }
    std::string out;
    // A negative program count stands for a file that could not be read and prints as a question
    // mark. An entry for group 1, unit 2 with 6 programs has the date, "1,2", "6", the size and
    // the path, with tabs between.
    for (const SBackupEntry& entry : BackupFolder::List(folder))
        out += entry.strDate + "\t" + std::to_string(entry.nGroup) + "," +
               std::to_string(entry.nUnit) + "\t" +
               (entry.nPrograms < 0 ? std::string("?") : std::to_string(entry.nPrograms)) + "\t" +
               std::to_string(entry.nFileSize) + "\t" + entry.strPath + "\n";
    PrintOut(out);
    return ExitOk;
}

int RunAutoZero(const CCommandLine& args)
{
    SDeviceOptions options;
    int exitCode = ExitOk;
    if (!ParseArgs("autozero", args, kAutoZeroSyntax, options, exitCode))
        return exitCode;
    CDeviceSession session("autozero");
    if (!session.Connect(options))
        return ExitUsage;
    if (!options.yes)
    {
        if (isatty(STDIN_FILENO) != 1)
            return Usage("autozero", Texts::AutoZeroNeedsYes);
        if (!AskYes(DeviceText::AutoZeroQuestion))
        {
            session.Print(Texts::AutoZeroDeclined);
            return ExitFailed;
        }
    }
    CAutoZeroSequence sequence(session.Link());
    sequence.SetShowResult(false);
    const ESequenceResult result = session.Drive(sequence);
    if (result != ESequenceResult::Succeeded)
        return Failed(session, result);
    session.ClearProgress();
    PrintOut(std::to_string(sequence.GetZeroPosition()) + "\n");
    return ExitOk;
}

// Redraws the status in place on a terminal: the cursor goes back up over the previous reading.
class CStatusDisplay
{
public:
    explicit CStatusDisplay(bool jsonLines) : m_bJsonLines(jsonLines) {}

    void Show(const IOStatus& status)
    {
        if (m_bJsonLines)
        {
            PrintOut(DeviceFormat::IOJson(status).dump() + "\n");
            return;
        }
        const std::string text = DeviceFormat::IOText(status);
        std::string out;
        // The first reading has nothing above it to overwrite. After one of 12 lines the next
        // begins with the sequence that moves the cursor up 12 lines, onto the first line of the
        // old text.
        if (m_nLines > 0)
            out += "\x1b[" + std::to_string(m_nLines) + "A";
        m_nLines = 0;
        for (size_t start = 0; start < text.size();)
        {
            // Splits the text at line feeds. For "ab\ncd" the first pass takes ab and sets start
            // to 3; the second finds no line feed, takes the rest and ends the loop. The erase
            // sequence after each line removes what a longer old line left behind.
            const size_t end = text.find('\n', start);
            out += text.substr(start, end - start) + "\x1b[K\n";
            ++m_nLines;
            start = end == std::string::npos ? text.size() : end + 1;
        }
        PrintOut(out);
    }

private:
    bool m_bJsonLines;
    int m_nLines = 0;
};

int RunIo(const CCommandLine& args)
{
    SDeviceOptions options;
    int exitCode = ExitOk;
    if (!ParseArgs("io", args, kIoSyntax, options, exitCode))
        return exitCode;
    CDeviceSession session("io");
    if (!session.Connect(options))
        return ExitUsage;
    CIOStatusSequence first(session.Link());
    ESequenceResult result = session.Drive(first);
    // Ctrl-C is the normal way to end a watch, so it gives 0 even during the first reading;
    // without --watch it is reported as cancelled, status 1.
    if (options.watch && result == ESequenceResult::Cancelled)
        return ExitOk;
    if (result != ESequenceResult::Succeeded)
        return Failed(session, result);
    session.ClearProgress();
    if (!options.watch)
    {
        if (options.json)
            PrintOut(DeviceFormat::IOJson(first.GetStatus()).dump() + "\n");
        else
            PrintOut(DeviceFormat::IOText(first.GetStatus()));
        return ExitOk;
    }

    const bool terminal = isatty(STDOUT_FILENO) == 1;
    // Redrawing works only on a terminal, so a watch sent to a pipe writes JSON lines even without
    // --json.
    CStatusDisplay display(options.json || !terminal);
    display.Show(first.GetStatus());
    const std::chrono::milliseconds interval(
        options.intervalMs.value_or(static_cast<int>(CIOMonitor::DEFAULT_INTERVAL.count())));
    // The readings are the display now; a bar between them would only tear it.
    session.Progress().SetEnabled(false);
    // Keeps the interval between the first reading and the start of the monitor, and a signal in
    // this pause ends the watch at once.
    if (session.Signals().WaitFor(interval))
        return ExitOk;
    CIOMonitor monitor(session.Link());
    monitor.SetMinimumInterval(interval);
    session.SetReadingHandler([&display](const IOStatus& status) { display.Show(status); });
    result = session.Drive(monitor);
    // Ctrl-C stops the monitor after its read in flight, which ends it as a success.
    if (result == ESequenceResult::Succeeded || result == ESequenceResult::Cancelled)
        return ExitOk;
    return Failed(session, result);
}

int RunFirmware(const CCommandLine& args)
{
    SDeviceOptions options;
    int exitCode = ExitOk;
    if (!ParseArgs("firmware", args, kFirmwareSyntax, options, exitCode))
        return exitCode;
    CDeviceSession session("firmware");
    if (!session.Connect(options))
        return ExitUsage;
    const std::string& path = options.files[0];
    // The file first: a file that cannot be used needs no device.
    if (!std::ifstream(path, std::ios::binary))
    {
        session.Print(Texts::CannotOpen + path + ": " + std::strerror(errno));
        return ExitFailed;
    }
    char letter = 0;
    int number = 0;
    if (!ReadFirmwareRevision(path, letter, number))
    {
        session.Print(DeviceText::FirmwareRevisionError);
        return ExitFailed;
    }
    // A separate check comes before the upload, so its failure stops the command before the upload
    // sequence is started, and its record supplies the device revision printed below.
    CFirmwareCheckSequence check(session.Link());
    ESequenceResult result = session.Drive(check);
    if (result != ESequenceResult::Succeeded)
        return Failed(session, result);
    session.ClearProgress();
    PrintOut(std::string(Texts::FileRevision) + DeviceFormat::Printable(RevisionText(letter, number)) +
             "\n" + Texts::DeviceRevision +
             DeviceFormat::Printable(check.GetInfo().GetExecRevisionText()) + "\n");

    CFirmwareUploadSequence upload(session.Link());
    if (!upload.SelectFile(path))
        return ExitFailed;
    result = session.Drive(upload);
    if (result != ESequenceResult::Succeeded)
        return Failed(session, result);
    session.ClearProgress();
    session.Print(session.LastAction());
    return ExitOk;
}

// The command table and ParseArgs both start from the same SDeviceSyntax value, so the grammar
// main reads with and the option reader cannot drift apart.
SCommandGrammar GrammarOf(const SDeviceSyntax& syntax)
{
    return DeviceOptions::Grammar(syntax.flags, syntax.fileCount);
}

// The names of the device commands also appear as literals in their Run functions, for ParseArgs
// and the session, so renaming a command means changing both. diff compares two files and needs no
// device, so it brings its own grammar and help from DiffCommand.
const CliCommand g_commands[] = {
    {"ports", GrammarOf(kPortsSyntax), "ports [--json]", "list the serial ports with their descriptions",
     DeviceCommandTexts::HelpPorts, RunPorts},
    {"info", GrammarOf(kInfoSyntax), "info [--json]", "print the information record of the DRAXO",
     DeviceCommandTexts::HelpInfo, RunInfo},
    {"clear", GrammarOf(kClearSyntax), "clear [--yes]", "clear the memory of the DRAXO",
     DeviceCommandTexts::HelpClear, RunClear},
    {"transfer", GrammarOf(kTransferSyntax), "transfer FILE.zrv",
     "send a project to the DRAXO (or to several units)", DeviceCommandTexts::HelpTransfer,
     RunTransfer},
    {"read", GrammarOf(kReadSyntax), "read OUT.zrv", "read the DRAXO's project into a project file",
     DeviceCommandTexts::HelpRead, RunRead},
    {"compare", GrammarOf(kCompareSyntax), "compare FILE.zrv",
     "list the differences between a project file and the DRAXO", DeviceCommandTexts::HelpCompare,
     RunCompare},
    {"backups", GrammarOf(kBackupsSyntax), "backups [--backup DIR]",
     "list the projects kept from the DRAXO before transfers", DeviceCommandTexts::HelpBackups,
     RunBackups},
    {"diff", DiffCommand::Grammar(), "diff A.zrv B.zrv", "list the differences between two project files",
     DiffCommand::Help, DiffCommand::Run},
    {"autozero", GrammarOf(kAutoZeroSyntax), "autozero [--yes]", "make the current position the new zero",
     DeviceCommandTexts::HelpAutoZero, RunAutoZero},
    {"io", GrammarOf(kIoSyntax), "io [--json] [--watch]", "read or watch the input/output status",
     DeviceCommandTexts::HelpIo, RunIo},
    {"firmware", GrammarOf(kFirmwareSyntax), "firmware FILE.hex", "upload new firmware to the DRAXO",
     DeviceCommandTexts::HelpFirmware, RunFirmware},
};
} // namespace

// The table has static storage, so the pointer stays valid for the whole run; the count comes from
// the array itself and follows when an entry is added.
CliCommandTable DeviceCommands()
{
    return {g_commands, std::size(g_commands)};
}
