/*
 * Keeps the help, the version prefix and the error messages as constant character pointers, so the
 * code that reports something picks a constant here and adds the variable part itself. main prints
 * kHelp and kVersionName to standard output, and kUsageHint to standard error below the parser's
 * message. Constants that end in a space are openings that need a value joined to them; the others
 * are whole sentences. None has the program name in front or a line break at its end except kHelp,
 * because main and its Fail add both when they print an error.
 */
#pragma once

// Every text draxo-sim shows, in one place.
namespace draxosim::texts
{

// This is a raw string: quotes, backslashes and line breaks reach the user exactly as typed, and
// the text ends at the first closing parenthesis directly followed by a double quote, so that pair
// must not occur inside it. Its last line break matters because main writes it with fputs, which
// adds none. The option names, defaults and limits are typed by hand and tied to nothing in the
// code, so a change to a default such as address 1,1 or 512 Kb of exec memory has to be repeated
// here. Continuation lines are indented with spaces to keep the columns aligned.
inline constexpr const char* kHelp = R"(Usage: draxo-sim [OPTION]...
Plays a DRAXO rotary limit switch (or a master unit with one DRAXO behind it, or several masters on
one line) on a TCP port and/or a pseudo-terminal, so that ZORVE can be tried and tested without
hardware.

When every endpoint is ready, one line per endpoint goes to standard output, then the line "ready":
  tcp HOST:PORT        (the port actually bound, also for port 0)
  pty LINK DEVICE      (the symlink and the pseudo-terminal it points to)
The simulator then runs until SIGTERM or SIGINT and exits with status 0.

Endpoints (at least one; each may be given more than once):
  --tcp HOST:PORT        listen on HOST:PORT; port 0 picks a free port. One connection carries one
                         or more exchanges and ends when the client closes it. At most 32 are
                         kept: room for a new one is made by closing one that never sent a frame
                         (or one that has finished its exchanges), else the new one is refused.
                         A client that takes no replies is dropped once 64 KB of them wait.
  --pty LINK             create a pseudo-terminal and make LINK a symlink to its device; open LINK
                         like a serial port. An existing symlink at LINK is replaced.

Addressing:
  --address G,U          the unit's group (0-15) and unit (0-4095); default 1,1. A unit attached
                         directly also answers 1,1 (the host addresses a card it found attached
                         directly as 1,1); frames to any other unit are ignored, as on a shared
                         line.
  --master               play a master unit instead: it takes every direct frame, answers the
                         information request with device type 'S', and passes pass-through frames
                         addressed to G,U to the DRAXO behind it (whose own frames are addressed 1,1).
  --station G,U          put a master unit at G,U on the line, with its own DRAXO and its own
                         memory behind it; repeat for several units on one line (one project sent
                         to several units). Each master answers only frames addressed to it: the
                         information request directly (device type 'S'), pass-through frames to
                         its DRAXO; frames for no station are ignored. Cannot be combined with
                         --master or --address. Every other option applies to each station's
                         DRAXO, except --state and --firmware-out, which then name folders.
  --checksum TYPE        frame checksum: crc16 (default), none, xor, or, sum.

Device information (the record of the information request):
  --type C               device type, a character or a number such as 0x70; default p
  --boot-rev L.N         boot revision, letter and number; default A.1
  --exec-rev L.N         firmware (exec) revision; default A.1. A firmware upload followed by the
                         exec command takes the revision from bytes 8 and 9 of the new image.
  --exec-memory KB       exec memory size in Kb; default 512
  --user-memory KB       user memory size in Kb; default 128. A project larger than this is
                         refused with error 6.
  --running-from WHERE   boot or exec; default exec. The boot and exec commands change it.
  --hardware N           hardware revision 0-255; default 1

Input/output status (the reply of the I/O status request):
  --io-mode N            mode byte; 0 = position, other = counter/totalizer; default 0
  --io-rpm N             speed in RPM 0-65535; default 0. Auto-zero is refused while it is not 0.
  --io-position N        position (signed 32-bit); default 0
  --io-inputs MASK       inputs 1-4 as bits 0-3, e.g. 0x05; default 0
  --io-outputs MASK      channels 1-32 as bits 0-31, e.g. 0x80000001; default 0
  --io-zero N            zero offset (signed 32-bit); default 0. Auto-zero sets it.
  --io-step N            added to the position after every status read, so the status changes
                         over time; default 0

Memory and records:
  --state FILE           keep the device memory (system attributes, programs, running-from, exec
                         revision, zero offset) in FILE across runs; it is read at start and
                         rewritten after every change. Values given on the command line win.
                         With --station, FILE is a folder (created if missing) holding one file
                         per station, station-G-U.state.
  --firmware-out FILE    write each completely uploaded firmware image to FILE (raw bytes of the
                         image, starting at its base address). With --station, a folder holding
                         station-G-U.firmware per station.
  --log FILE             append one line per frame to FILE: seconds since start, endpoint,
                         direction (rx, tx, junk, drop) and the bytes in hex, with a note.
  --baud B               spend the byte time of a B baud line (10 bits a byte) on every request
                         and reply, so that transfers take as long as on a real line.

Fault injection (repeatable; CODE is a message code such as 18 or 0x12, or "any"; N limits the
fault to the next N requests with that code, without N it applies to every one):
  --fault drop:CODE[:N]          serve the request but lose the reply
  --fault echo:CODE[:N]          send the request back unchanged instead of serving it
  --fault badcrc:CODE[:N]        serve the request, corrupt the reply's checksum
  --fault error:CODE:ERRNO[:N]   refuse the request with an error reply carrying ERRNO
  --fault split:CODE[:N]         send the reply in three pieces, 20 ms apart
  --fault garbage:CODE[:N]       send junk bytes (without a start byte) before the reply
  --fault badseq:36[:N]          program-read replies carry a wrong sequence number
  --fault short:CODE[:N]         the reply carries one data byte fewer than the host needs:
                                 information 17, system attributes 3 + 107, program read 4,
                                 I/O status 16, auto-zero 3; other replies lose their last byte
  --fault nolast:36[:N]          program-read replies never carry the last flag: past the end of
                                 the program the device sends blocks of FF bytes
  --fault overcount:K            the system attributes read back announce K programs more than
                                 the device holds (reading the one beyond gets error 24)
  --fault hollow:36[:N]          program-read replies say "more blocks" and carry no program
                                 bytes, without end
  --fault blank:K                the device holds K more programs, each an empty image in one
                                 block (announced in the system attributes as well)
  --fault delay:MS               wait MS milliseconds before every reply
Behind a master, CODE also matches the code of the wrapped request. A fault ending in @G,U
(e.g. drop:35:1@2,5) applies to that station only; one without applies to every station, and its
count N is shared by the whole line.

Other:
  --exit-with-stdin      end (as on SIGTERM) when standard input reaches its end, so that a parent
                         that dies without stopping the simulator takes it along: give it the read
                         end of a pipe whose write end only the parent holds
  -h, --help             show this text and exit
  -V, --version          show the version and exit

An option's value follows it as the next word or after '=' (--tcp=127.0.0.1:0).

The device-side formats (acknowledgements, error numbers, program blocks, state and log files)
are described in sim/README.md of the ZORVE sources.
)";

// The space at the end separates the name from ZORVE_VERSION, which main prints straight after it
// with "%s%s".
inline constexpr const char* kVersionName = "draxo-sim ";
// A whole sentence on a line of its own: main prints it after a failed ParseOptions, supplies the
// line break and exits with status 2.
inline constexpr const char* kUsageHint = "Try 'draxo-sim --help' for more information.";
// Ends in a colon and a space so that the rejected value can follow directly, for example "bad
// --fault value: drop".
inline constexpr const char* kBadFault = "bad --fault value: ";
// Needs nothing joined to it: without a TCP port or a pseudo-terminal there would be no way to
// reach the simulated unit.
inline constexpr const char* kNoEndpoint = "no endpoint: give --tcp HOST:PORT and/or --pty LINK";
// Reads as a sentence only once a name follows, for example "bad value for --baud".
inline constexpr const char* kBadValue = "bad value for ";
// An opening for a path. The help promises that the state file is read at start, so this belongs
// to starting up, while kCannotWriteState belongs to the rewriting after a change.
inline constexpr const char* kBadStateFile = "cannot read state file ";
inline constexpr const char* kCannotWriteState = "cannot write state file ";
// main joins this to the path with +. That works because the path is a std::string; two of these
// constants cannot be joined that way, since both are plain pointers.
inline constexpr const char* kCannotOpenLog = "cannot open log file ";
// With --station the option names a folder, so the path that makes sense here is the one of the
// station's own file, such as station-2-5.firmware.
inline constexpr const char* kCannotWriteFirmware = "cannot write firmware file ";
inline constexpr const char* kCannotListen = "cannot listen on ";
// A whole sentence. Each --station already makes a master and gives its address, so --master and
// --address would say the same thing twice or contradict it.
inline constexpr const char* kStationWithMaster =
    "--station makes every unit a master with its own address: leave out --master and --address";
// An address may stand for one station only: masters answer the frames addressed to them, so two
// at the same address would both have a claim on one frame.
inline constexpr const char* kDuplicateStation = "station given twice: ";
// Concerns faults that end in @G,U: drop:35:1@2,5 has an effect only when --station 2,5 is on the
// line as well.
inline constexpr const char* kFaultStationUnknown = "a --fault names a station not on the line: ";
// Applies when --station turns the --state value into a folder, which is created if it is missing
// and holds one file per station.
inline constexpr const char* kCannotCreateStateFolder = "cannot create state folder ";
// An opening to be completed with the LINK value, the name the user knows, since a device that
// could not be created has no name to show.
inline constexpr const char* kCannotCreatePty = "cannot create pseudo-terminal for ";

} // namespace draxosim::texts
