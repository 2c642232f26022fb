/*
 * Holds the wording of the device dialogs as constants, which `inline constexpr` lets each
 * including source file share as one object. The dialogs turn them into QString through
 * DeviceDialogParts::Text, which reads Latin-1, so a character outside that set would come out
 * wrong. Some are not visible captions but accessible names for a screen reader. Those with %1 or
 * %2 are patterns whose markers must survive a change of wording, because the dialog fills them in
 * with QString::arg.
 */
#pragma once
// Every text of the device dialogs that the device library does not already hold: captions,
// labels and buttons. Tests compare against these constants.

namespace DeviceDialogText
{
// Captions.
inline constexpr char TransferTitle[] = "Transfer to DRAXO";
inline constexpr char ReadTitle[] = "Read Project From DRAXO";
inline constexpr char ProgressTitle[] = "Communication Progress";
inline constexpr char InfoTitle[] = "DRAXO Information";
inline constexpr char IOStatusTitle[] = "Read Input / Output Status";
inline constexpr char FirmwareTitle[] = "Upload Firmware";
inline constexpr char SetupTitle[] = "Communication Setup";

// Buttons shared by several dialogs.
inline constexpr char CommSetupButton[] = "Communication Setup";
inline constexpr char Start[] = "Start";
inline constexpr char Cancel[] = "Cancel";
inline constexpr char Close[] = "Close";

// Transfer and read.
inline constexpr char TransferCaution[] =
    "Clicking Start will overwrite the program currently stored in the DRAXO.  If you do not "
    "wish to overwrite the current project click CANCEL. Then read the program from the DRAXO "
    "and save it to disk.";
inline constexpr char StepsGroup[] = "Steps";
// The step numbers are part of the text, so adding or moving a step means renumbering the ones
// after it by hand.
inline constexpr char TransferStep1[] = "1.  Get DRAXO Information";
inline constexpr char TransferStep2[] = "2.  Clear Memory";
inline constexpr char TransferStep3[] = "3.  System Attributes";
inline constexpr char TransferStep4[] = "4.  User Program";
inline constexpr char TransferStep5[] = "5.  Restart";
// The read list has no clearing and no restart, so its numbers differ: System Attributes is step 3
// of the transfer but step 2 here.
inline constexpr char ReadStep1[] = "1.  Get DRAXO Information";
inline constexpr char ReadStep2[] = "2.  System Attributes";
inline constexpr char ReadStep3[] = "3.  User Program";
// Serves both as the title of the action group and as the accessible name of the line in it; the
// progress window uses it for its line too.
inline constexpr char CurrentAction[] = "Current Action";
inline constexpr char Progress[] = "Progress";
inline constexpr char StepDone[] = "done";
inline constexpr char StepNotDone[] = "not done";

// Communication progress.
inline constexpr char InitialAction[] = "Action";

// Device information.
inline constexpr char InfoDeviceType[] = "Device Type";
inline constexpr char InfoRevisions[] = "Revisions";
inline constexpr char InfoBoot[] = "Boot";
inline constexpr char InfoExec[] = "Exec";
inline constexpr char InfoHardware[] = "Hardware";
inline constexpr char InfoMemory[] = "Memory";
inline constexpr char InfoUserMemory[] = "User Memory";
inline constexpr char InfoRunningFrom[] = "Running From";
// The information window labels two fields just "Exec", one under Revisions and one under Memory.
// These longer names tell them apart when a screen reader speaks them without their group.
inline constexpr char InfoMemoryExecName[] = "Exec memory";
inline constexpr char InfoExecRevisionName[] = "Exec revision";
inline constexpr char InfoBootRevisionName[] = "Boot revision";
inline constexpr char Ok[] = "OK";
inline constexpr char Help[] = "Help";

// I/O status.
inline constexpr char IOMode[] = "Mode";
inline constexpr char IORpm[] = "RPM";
inline constexpr char IOPosition[] = "Position";
inline constexpr char IOZeroOffset[] = "Zero Offset";
inline constexpr char IOInputs[] = "Inputs";
inline constexpr char IOChannels[] = "Channels";
inline constexpr char IOInput[] = "Input %1";
inline constexpr char IOChannel[] = "Channel %1";
inline constexpr char IOLegend[] = "Legend";
inline constexpr char IOOn[] = "On";
inline constexpr char IOOff[] = "Off";
inline constexpr char IORefresh[] = "Refresh";
inline constexpr char IOStartMonitoring[] = "Start Monitoring";
inline constexpr char IOEndMonitoring[] = "End Monitoring";
inline constexpr char IOMonitorProgress[] = "Monitoring";

// Firmware.
inline constexpr char FirmwareFileGroup[] = "Firmware file to send to DRAXO";
inline constexpr char FirmwarePathName[] = "Firmware file";
inline constexpr char FirmwareFileRevision[] = "File Revision";
inline constexpr char FirmwareDeviceRevision[] = "DRAXO Revision";
inline constexpr char FirmwareSelect[] = "Select Firmware file...";
inline constexpr char FirmwareUpload[] = "Upload";
inline constexpr char FirmwareChooseTitle[] = "Choose Firmware File";
// Has the form of a Qt file dialog filter: the part in parentheses is the pattern.
inline constexpr char FirmwareFilter[] = "DRAXO Firmware files(*.hex)";
inline constexpr char FirmwareAction[] = "Current action";

// Communication setup.
inline constexpr char SetupGroup[] = "Group Number";
inline constexpr char SetupUnit[] = "Unit Number";
inline constexpr char SetupPort[] = "COM/Ethernet Port";
inline constexpr char SetupDevice[] = "Serial device";
// %1 takes the device path and %2 the COM name, both in one arg call.
inline constexpr char SetupDeviceDefault[] = "%1 (the usual device of %2)";
inline constexpr char SetupRefresh[] = "Refresh";
inline constexpr char SetupIP[] = "IP Address";
// The limits here are plain text, while the spin box takes its own from CPanelLink, so the two
// must be changed together.
inline constexpr char SetupEthernetPort[] = "Port Number (10000 - 10999)";
// Shown in a label that does not wrap, so a longer text makes the setup window wider.
inline constexpr char SetupDirectNote[] =
    "(When connecting directly to the DRAXO card the Group and Unit number must each be set to 1)";
inline constexpr char SetupSerialGroup[] = "Serial line";
inline constexpr char SetupEthernetGroup[] = "Ethernet";
inline constexpr char SetupAddressGroup[] = "Address";
// Shown only while the device field is empty as well; a typed path that is not in the list gets no
// description.
inline constexpr char SetupNoPorts[] = "No serial ports were found on this computer.";
inline constexpr char SetupGroupNoteName[] = "Port permission note";
inline constexpr char SetupPortsFound[] = "%1 serial port(s) found.";
} // namespace DeviceDialogText
