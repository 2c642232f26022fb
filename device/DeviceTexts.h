/*
 * Holds the texts as inline constexpr pointers to literals, so every source that includes them
 * shares one definition, and declares the lookup from status numbers to messages. Many texts are
 * printf templates: the caller must pass arguments that match the placeholders in number, order
 * and type. Others go out as they stand. Some failures have two texts, a line for the observer and
 * a message box, which CDeviceSequence::Fail takes together.
 */
#pragma once
// Every text the device operations show, written once so that callers and tests compare against
// the same constant.

#include <cstdint>

namespace DeviceText
{
// The numbered text of a request's status (never null; status 0 gives an empty text).
const char* StatusText(std::uint32_t status);

// Why a port could not be opened, added below the numbered text. %s is the device path.
inline constexpr const char* PortPermissionDenied =
    "No permission to open %s. Add your user to the \"dialout\" group (sudo usermod -aG dialout "
    "$USER) and log in again.";
inline constexpr const char* PortMissing = "There is no serial device %s.";
inline constexpr const char* PortInUse = "%s is in use by another program.";
// Takes two strings, the path and the reason. The full stop belongs to the template, so the reason
// comes without one.
inline constexpr const char* PortOtherError = "%s: %s.";
inline constexpr const char* PortNotSerial = "%s is not a serial port.";

// Port names.
inline constexpr const char* PortNameEmpty = "No port given.";
#if defined(_WIN32)
// Both platform branches define the same name with the same single %s, so callers need no
// condition of their own; keep the placeholders alike when changing one.
inline constexpr const char* PortNameBad =
    "\"%s\" is no port: give COM1 to COM256, or tcp:HOST:PORT.";
#else
inline constexpr const char* PortNameBad =
    "\"%s\" is no port: give COM1 to COM4, a serial device path such as /dev/ttyUSB0, or "
    "tcp:HOST:PORT.";
#endif
// 65535 is the largest number a 16-bit TCP port can have, and 0 names no port to connect to.
inline constexpr const char* PortNameBadTcp =
    "\"%s\" is no TCP port: give tcp:HOST:PORT with a port from 1 to 65535.";
inline constexpr const char* PortEthernet = "Ethernet";

// Panel link operations.
inline constexpr const char* ReadSysAttrFailed =
    "Error in reading system attributes (error from serialcomm)";
inline constexpr const char* AutoZeroBadReply = "Autozero offset has returned improper buffer.";
inline constexpr const char* ReadProgramFailed = "Error in reading user program from DRAXO";
inline constexpr const char* ReadProgramBadSequence =
    "Sequece Number does not match while reading program";
inline constexpr const char* ReadProgramBadNumber =
    "Program Number does not match while reading program";
inline constexpr const char* ReadProgramTooLong =
    "The DRAXO sent more program data than a program or a project can hold; the read is stopped.";
// Neighbouring literals are joined without a gap, so each piece needs its own space at the break.
// The %d takes the number of blocks received.
inline constexpr const char* ReadProgramEndless =
    "The DRAXO sent %d blocks of one program without its last one; no program needs more. The "
    "read is stopped.";
// The announced number comes first, the limit second; both are int, and swapping them would still
// compile.
inline constexpr const char* ReadTooManyPrograms =
    "The DRAXO announces %d programs; a project holds at most %d. The read is stopped.";
// Shown by CDeviceSequence::Start when the link is held elsewhere or still has a request running.
inline constexpr const char* LinkInUse =
    "Another device operation is running. Wait until it ends, or cancel it.";

// Common to several sequences.
inline constexpr const char* DetectingDeviceType = "Detecting Device Type";
inline constexpr const char* GettingInformation = "Getting DRAXO Information...";
// Box and action line of the same failure, both used by RequireDraxo. They differ in a capital
// letter, so a comparison must use the right one.
inline constexpr const char* InfoErrorBox = "Error in getting DRAXO Information.";
inline constexpr const char* InfoErrorAction = "Error in Getting DRAXO Information.";
// The action line is the same for every caller of RequireDraxo; the box is passed in by the caller
// and can name the operation.
inline constexpr const char* NotDraxoAction = "Device connected is not DRAXO";

// Transfer.
inline constexpr const char* TransferNotDraxoBox =
    "Device connected is not DRAXO.  Please connect DRAXO to transfer the project";
inline constexpr const char* ClearingMemory = "Clearing Memory...";
inline constexpr const char* ClearErrorAction = "Error in clearing Memory in the panel.";
inline constexpr const char* LoadStart = "Sending Load Memory - Start command";
inline constexpr const char* LoadEnd = "Sending Load Memory - End command";
inline constexpr const char* LoadErrorAction = "Error in sending LoadMemory command to DRAXO.";
inline constexpr const char* SendingSysAttr = "System Attributes...";
inline constexpr const char* SysAttrSendErrorAction = "Error in sending system attributes to DRAXO.";
inline constexpr const char* SendingPrograms = "Sending User Programs...";
// Current program first, then the total: 3 and 12 give "Sending program 3 / 12".
inline constexpr const char* SendingProgram = "Sending program %d / %d";
inline constexpr const char* SendProgramError = "Error while sending program %d";
// Both values are unsigned: the bytes needed, then the most the device holds.
inline constexpr const char* TransferProjectTooLarge =
    "The project needs %u bytes and the DRAXO holds at most %u; nothing was sent.";
// The reason goes into the middle of the line and must bring its own full stop, because the next
// sentence follows directly.
inline constexpr const char* TransferRefused = "The project cannot be sent: %s Nothing was sent.";
// Written to fit TransferRefused, hence the small first letter and the full stop: "The project
// cannot be sent: the kept system-attributes image is damaged. Nothing was sent."
inline constexpr const char* ImagesSysAttrDamaged = "the kept system-attributes image is damaged.";
// Has a placeholder of its own, so it must be formatted before it is put into TransferRefused.
inline constexpr const char* ImagesProgramDamaged = "the kept image of program %d is damaged.";

// Read.
inline constexpr const char* ReadNotDraxoBox =
    "Device connected is not DRAXO.  Please connect DRAXO to read the project";
inline constexpr const char* ReadingSysAttr = "Reading System Attributes...";
inline constexpr const char* ReadSysAttrErrorAction =
    "Error in reading system attributes from DRAXO.";
inline constexpr const char* ReadSysAttrErrorBox = "Error in reading System Attributes from DRAXO";
inline constexpr const char* SysAttrInterpretError = "Error in interpreting the system attributes";
inline constexpr const char* ReadingPrograms = "Reading User Program(s)...";
inline constexpr const char* ReadingProgram = "Reading program %d / %d";
inline constexpr const char* ReadProgramsErrorAction = "Error in reading user program(s).";
inline constexpr const char* ReadProgramsErrorBox = "Error in reading user program";
// Programs read first, then the number expected: 3 and 5 give "Only 3 of 5 programs were read from
// the DRAXO."
inline constexpr const char* ReadPartial = "Only %d of %d programs were read from the DRAXO.";
// A heading that ends in a colon; the left-out programs are meant to follow it.
inline constexpr const char* ReadSkippedHead = "These programs from the DRAXO were left out:";
// Many programs left out make one line instead of a line each.
inline constexpr const char* ReadSkippedMany =
    "%d programs from the DRAXO were left out; the first: %s";
// Takes an unsigned number, the name and the reason. The quotes around the name are in the
// template, so the name is passed bare.
inline constexpr const char* ReadSkippedLine = "Program %u \"%s\": %s";
// A reason for the last %s of ReadSkippedLine; it has no full stop, and neither does that line.
inline constexpr const char* ReadSkippedDamaged = "its image is damaged (length or checksum)";
// Four arguments in mixed types: unsigned number, name, int count, reason. A wrong order would
// make printf read a number as a pointer.
inline constexpr const char* ReadSetPointsLeftOut = "Program %u \"%s\": %d setpoint(s) left out: %s";

// Communication progress and the commands built on it.
inline constexpr const char* DetectingProgress = "Detecting device type...";
// The same words as ClearingMemory but a separate constant, so changing one leaves the other as it
// is.
inline constexpr const char* OpClearing = "Clearing Memory...";
inline constexpr const char* OpInformation = "Getting DRAXO Information (Status ID)...";
inline constexpr const char* OpReadIO = "Reading I/O Status...";
inline constexpr const char* OpAutoZero = "Auto Zero Machine Offset...";
inline constexpr const char* MemoryCleared = "Memory has been cleared from DRAXO";
// Worded as a question, so it needs a box that can be answered with no, shown before the request
// that clears the memory.
inline constexpr const char* ClearQuestion =
    "Warning::: This will clear the memory from the panel.  \nYou will loose your existing "
    "program from the panel.  \n\nDo you want to continue? ";
inline constexpr const char* NotAnEncoder = "Device type is not an Encoder";
// The position is printed as unsigned, so a signed value needs a cast.
inline constexpr const char* NewZeroPosition = "New Zero Position is %u";
// Asked before the zero moves: every angle of every program counts from it.
inline constexpr const char* AutoZeroQuestion =
    "The DRAXO will take its present shaft position as the new machine zero; every setpoint "
    "angle then counts from there.\n\nDo you want to continue?";
inline constexpr const char* AutoZeroFailed = "Unable to do Auto Zero Machine Offset.";
inline constexpr const char* ReadIOFailed = "Unable to read Input/Output Status.";
inline constexpr const char* MonitorReadFailed = "Unable to get IO Status from DRAXO";
inline constexpr const char* InfoDeviceType = "Encoder";
// The two words for DeviceInfo::IsRunningFromExec: EXEC when it is true, BOOT when it is false.
inline constexpr const char* RunningFromExec = "EXEC";
inline constexpr const char* RunningFromBoot = "BOOT";
// Expects an int, while the memory sizes in DeviceInfo are std::uint32_t and need a cast: 512
// gives "512 Kb".
inline constexpr const char* MemoryKb = "%d Kb";
inline constexpr const char* ModePosition = "Position";
inline constexpr const char* ModeCounter = "Counter/Totalizer";

// Firmware.
inline constexpr const char* FirmwareInfoFailed =
    "Unable to receive DRAXO Information.  Please check communication";
// Concerns a device reached through a master, the case in which DetectDeviceType sets the link to
// go through it.
inline constexpr const char* FirmwareNeedsDirect =
    "You must connect DRAXO directly to the PC for upgrading firmware.";
inline constexpr const char* FirmwareRevisionError =
    "Unable to extract the firmware exec revision from file.  Please check the correctness of "
    "the file.";
inline constexpr const char* FirmwarePressUpload = "Press Upload to continue";
inline constexpr const char* FirmwareBoot = "Sending Execute Boot command";
// Shares the number C05_3 with the exec failure below, so only the words tell which step went
// wrong.
inline constexpr const char* FirmwareBootError =
    "Error C05_3:  Errors in Executing Boot command while upgrading firmware.";
// The exec step's own failure; the boot step's text would send the user looking in the wrong place.
inline constexpr const char* FirmwareExecError =
    "Error C05_3:  Errors in Executing Exec command while upgrading firmware.";
inline constexpr const char* FirmwareBootBox = "Unable to initiate Upgrade Firmware command (Exec Boot)";
// The space at the end is part of the text and counts in an exact comparison.
inline constexpr const char* FirmwareData = "Sending Firmware data... ";
inline constexpr const char* FirmwareDataError = "Unable to uplaod firmware.";
inline constexpr const char* FirmwareDataBox = "Unable to upgrade the firmware";
inline constexpr const char* FirmwareExec = "Sending Execute Exec command";
inline constexpr const char* FirmwareExecBox =
    "Unable to Complete Upgrade Firmware command (Execute Exec)";
inline constexpr const char* FirmwareDone = "Firmware uploaded successfully.";
inline constexpr const char* FirmwareNoFile = "No firmware file has been chosen.";
// Takes one of the FirmwareCheck reasons below. It adds the full stop itself, so they have none:
// "This firmware file cannot be uploaded: it cannot be opened. Nothing was sent to the DRAXO."
inline constexpr const char* FirmwareFileRefused =
    "This firmware file cannot be uploaded: %s. Nothing was sent to the DRAXO.";
inline constexpr const char* FirmwareCheckOpen = "it cannot be opened";
// This reason and the others with placeholders must be formatted before they go into
// FirmwareFileRefused.
inline constexpr const char* FirmwareCheckBadRecord = "line %d is no valid S-record";
// Address found first, address expected second. %X takes an unsigned int and prints capitals
// without a prefix, so the 0x is written out: 4096 appears as 0x1000.
inline constexpr const char* FirmwareCheckStart = "its data start at 0x%X, not at 0x%X";
// Three arguments: the line number, the address it goes back to and the end of the data placed so
// far.
inline constexpr const char* FirmwareCheckBackwards =
    "line %d goes back to 0x%X, before the data already placed up to 0x%X";
// The unsigned argument is the limit, not the size of the image.
inline constexpr const char* FirmwareCheckTooLarge = "its image is larger than %u bytes";
inline constexpr const char* FirmwareCheckNoData = "it holds no firmware data";
inline constexpr const char* FirmwareInBootLoader =
    "The DRAXO stays in its boot loader until a firmware upload succeeds.";

// Communication setup.
inline constexpr const char* SetupNoGroup = "ERR_COM_04:  You must to choose a group number.";
inline constexpr const char* SetupLabelUnit = "Unit Number";
inline constexpr const char* SetupLabelGroup = "Group Number";
inline constexpr const char* SetupLabelEthernetPort = "Port Number";
// The %s takes the rejected input as typed, so the user sees what was refused.
inline constexpr const char* SetupBadIP = "\"%s\" is no IP address (four numbers 0-255 with dots).";
// The %s takes the name of the port that still needs a device path.
inline constexpr const char* SetupNoDevice = "Give the serial device that %s opens.";

// Values of the switches a compare lists (fast debounce, speed compensation of an output).
inline constexpr const char* CompareOn = "On";
inline constexpr const char* CompareOff = "Off";
} // namespace DeviceText
