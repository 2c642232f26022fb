/*
 * Fills the project in theApp from a JSON tree: information, system attributes, programs with
 * their setpoints, and the ModZ inputs last. CJsonFields catches wrong types, ranges and unknown
 * keys; the values then go to the model's setters, many of which can refuse by rules of their own.
 * BeginModelCall before such a setter and Refused after it turn the refusal into an error with the
 * field's path. A failed build does not roll back, so theApp keeps what was set up to that point.
 */
#include "ProjectBuild.h"

#include "CapturingMessageService.h"
#include "CliTexts.h"
#include "JsonFields.h"
#include "Limits.h"
#include "ZORVEApp.h"

#include <cstdint>
#include <limits>

using nlohmann::json;

namespace
{
// Bounds are int64_t so that signed and unsigned 32-bit ranges can both pass through the same
// CJsonFields reads.
constexpr int64_t U8_MAX = 0xFF;
constexpr int64_t U16_MAX = 0xFFFF;
constexpr int64_t U32_MAX = std::numeric_limits<uint32_t>::max();
constexpr int64_t I32_MIN = std::numeric_limits<int32_t>::min();
constexpr int64_t I32_MAX = std::numeric_limits<int32_t>::max();
// The project file keeps the dwell types of channels 1 .. 16; the others read back as this.
constexpr int64_t DEFAULT_DWELL = DwellAngleOnAngleOff;

std::string Indexed(const std::string& path, const char* key, size_t index)
{
    return path + "." + key + "[" + std::to_string(index) + "]";
}
} // namespace

void CProjectBuild::BeginModelCall()
{
    // Without this, Refused could report the reason of an earlier call. It has to run directly
    // before each call whose false result is handed to Refused.
    theApp.m_strLastError.clear();
    m_messages.Clear();
}

bool CProjectBuild::Refused(const std::string& path, const std::string& fallback)
{
    std::string reason = theApp.m_strLastError;
    // The last message box is taken when the model set no error text. If there is neither, the
    // fallback is used, which may itself be empty.
    if (reason.empty() && !m_messages.Texts().empty())
        reason = m_messages.Texts().back();
    if (reason.empty())
        reason = fallback;
    m_strError = path + ": " + reason;
    m_messages.Clear(); // the text is in the error now; it must not be printed twice
    // The constant false lets a caller refuse and leave in one return statement.
    return false;
}

bool CProjectBuild::Build(const json& root)
{
    theApp.ResetProject();
    theApp.m_projectInfo.Reset();
    m_strError.clear();

    CJsonFields fields(&root, "");
    if (!root.is_object())
    {
        m_strError = CliTexts::ExpectedObject;
        return false;
    }
    const json* info = fields.Object("info");
    const json* system = fields.Object("system");
    std::vector<const json*> programs;
    // All three top-level keys have been asked for by now, so a misspelled section name stops the
    // build before any section is applied.
    if (!fields.Array("programs", programs, m_strError) || !fields.NoUnknownKeys(m_strError))
        return false;
    // The system section has to come before the programs: a new CProgram takes its scale factor
    // from it, and wideValues decides how large a setpoint's on and off may be.
    if (!BuildInfo(info) || !BuildSystem(system))
        return false;
    for (size_t i = 0; i < programs.size(); ++i)
    {
        if (!BuildProgram(*programs[i], "programs[" + std::to_string(i) + "]"))
            return false;
    }
    return BuildModZInputs();
}

bool CProjectBuild::BuildInfo(const json* info)
{
    CJsonFields fields(info, "info");
    std::string plant, machine, job, comments;
    // The setters would cut longer texts; a build refuses them instead of losing characters.
    if (!fields.IsObject(m_strError) || !fields.Text("plant", 32, "", plant, m_strError) ||
        !fields.Text("machine", 32, "", machine, m_strError) ||
        !fields.Text("job", 32, "", job, m_strError) ||
        !fields.Text("comments", 128, "", comments, m_strError) ||
        !fields.NoUnknownKeys(m_strError))
        return false;
    // Reached only when all four texts have passed, so a refused info section changes none of
    // them.
    theApp.m_projectInfo.SetPlant(plant);
    theApp.m_projectInfo.SetMachine(machine);
    theApp.m_projectInfo.SetJob(job);
    theApp.m_projectInfo.SetComments(comments);
    return true;
}

bool CProjectBuild::BuildSystem(const json* system)
{
    CSystemAttributes& sys = theApp.m_sysAttr;
    // Missing fields take the values of a freshly constructed object, not those theApp happens to
    // hold at that moment.
    const CSystemAttributes defaults;
    CJsonFields fields(system, "system");
    if (!fields.IsObject(m_strError))
        return false;

    int64_t value = 0;
    // The scale factor first: the offset and the ignore counts are checked against it.
    if (!fields.Int("scaleFactor", 0, U32_MAX, defaults.GetScaleFactor(), value, m_strError))
        return false;
    BeginModelCall();
    if (!sys.SetScaleFactor(static_cast<uint32_t>(value)))
        return Refused(fields.PathOf("scaleFactor"));

    if (!fields.Int("machineOffset", 0, U32_MAX, defaults.GetMachineOffset(), value, m_strError))
        return false;
    BeginModelCall();
    if (!sys.SetMachineOffset(static_cast<uint32_t>(value)))
        return Refused(fields.PathOf("machineOffset"));

    // The file keeps one byte of the direction; any byte it can hold is taken.
    if (!fields.Int("direction", 0, U8_MAX, defaults.GetDirection(), value, m_strError))
        return false;
    sys.SetDirection(static_cast<uint32_t>(value));

    std::vector<int64_t> values;
    if (!fields.IntArray("ignoreModZ", 8, 0, U16_MAX, 0, values, m_strError))
        return false;
    for (int i = 0; i < 8; ++i)
    {
        // The JSON array has eight entries in any case. Those from MAX_MODZ_INPUTS on go to the
        // reserved setter, whose outcome is not looked at, so only the counts before them can be
        // refused by the model.
        if (i >= static_cast<int>(MAX_MODZ_INPUTS))
        {
            sys.SetReservedIgnoreModZ(static_cast<uint32_t>(values[i]), i);
            continue;
        }
        BeginModelCall();
        if (!sys.SetIgnoreModZ(static_cast<uint32_t>(values[i]), i))
            return Refused(Indexed("system", "ignoreModZ", i));
    }

    if (!fields.FlagArray("fastDebounce", MAX_DEBOUNCE_INPUTS, values, m_strError))
        return false;
    for (int i = 0; i < static_cast<int>(MAX_DEBOUNCE_INPUTS); ++i)
        sys.SetFastDebounce(values[i] != 0, i);

    if (!fields.Int("speedCompUpdateTime", 0, U32_MAX, defaults.GetSpeedCompUpdateTime(), value,
                    m_strError))
        return false;
    BeginModelCall();
    if (!sys.SetSpeedCompUpdateTime(static_cast<uint32_t>(value)))
        return Refused(fields.PathOf("speedCompUpdateTime"));

    if (!fields.Int("minimumRPM", 0, U32_MAX, defaults.GetMinimumRPM(), value, m_strError))
        return false;
    BeginModelCall();
    if (!sys.SetMinimumRPM(static_cast<uint32_t>(value)))
        return Refused(fields.PathOf("minimumRPM"));

    std::string password;
    // A limit of 0 means no length check here; whether the password is acceptable is left to
    // SetPassword.
    if (!fields.Text("password", 0, "", password, m_strError))
        return false;
    BeginModelCall();
    if (!sys.SetPassword(password))
        return Refused(fields.PathOf("password"), CliTexts::PasswordRefused);

    // Taken as a file read takes them: the widths the image gives them, no rule.
    if (!fields.Int("wideValues", 0, U8_MAX, defaults.GetWideValues(), value, m_strError))
        return false;
    sys.SetWideValues(static_cast<uint32_t>(value));
    if (!fields.Int("reserved1", 0, U32_MAX, defaults.GetReserved1(), value, m_strError))
        return false;
    sys.SetReserved1(static_cast<uint32_t>(value));
    if (!fields.Int("reserved2", 0, U32_MAX, defaults.GetReserved2(), value, m_strError))
        return false;
    sys.SetReserved2(static_cast<uint32_t>(value));
    // Stored as given, or 0 when missing; it is not derived from the number of entries in
    // "programs".
    if (!fields.Int("programCount", 0, U16_MAX, 0, value, m_strError))
        return false;
    sys.SetProgramCount(static_cast<uint32_t>(value));

    // The path and values are kept in members because BuildModZInputs uses them after the programs
    // are in, when this reader no longer exists.
    m_modZPath = fields.PathOf("modZInput");
    if (!fields.IntArray("modZInput", MAX_CHANNELS, 0, U8_MAX, ModZNone, m_modZ, m_strError))
        return false;
    // Has to stay behind the last read, modZInput included, or a valid key would be reported as
    // unknown.
    return fields.NoUnknownKeys(m_strError);
}

bool CProjectBuild::BuildProgram(const json& item, const std::string& path)
{
    CJsonFields fields(&item, path);
    if (!fields.IsObject(m_strError))
        return false;
    CProgram program; // takes the system scale factor just set

    int64_t value = 0;
    // The defaults of a program's fields come from the new program itself, so leaving out a field
    // sets again what the constructor chose.
    if (!fields.Int("number", 0, U32_MAX, program.GetNumber(), value, m_strError))
        return false;
    BeginModelCall();
    if (!program.SetNumber(static_cast<uint32_t>(value)))
        return Refused(fields.PathOf("number"));

    std::string text;
    if (!fields.Text("name", 0, program.GetName(), text, m_strError))
        return false;
    BeginModelCall();
    if (!program.SetName(text))
        return Refused(fields.PathOf("name"));

    if (!fields.Text("description", 0, "", text, m_strError))
        return false;
    program.SetDescription(text);

    if (!fields.Int("scaleFactor", 0, U32_MAX, program.GetScaleFactor(), value, m_strError))
        return false;
    BeginModelCall();
    if (!program.SetScaleFactor(static_cast<uint32_t>(value)))
        return Refused(fields.PathOf("scaleFactor"));

    std::vector<int64_t> dwell;
    // The range covers both ways of writing the same 32 bits: a dump shows 0xFFFFFFFF as -1, and
    // 4294967295 is taken too. The cast to uint32_t below makes them equal.
    if (!fields.IntArray("dwellType", MAX_CHANNELS, I32_MIN, U32_MAX, DEFAULT_DWELL, dwell,
                         m_strError))
        return false;
    for (int i = 0; i < static_cast<int>(MAX_CHANNELS); ++i)
    {
        // The file has no room for these channels, so another type would be lost on saving. The
        // default itself passes, which lets an array of full length be given.
        if (i >= static_cast<int>(MAX_SPEEDCOMP_OUTPUTS) && dwell[i] != DEFAULT_DWELL)
        {
            m_strError = Indexed(path, "dwellType", i) + ": " + CliTexts::DwellNotKept;
            return false;
        }
        BeginModelCall();
        if (!program.SetDwellType(static_cast<uint32_t>(dwell[i]), i))
            return Refused(Indexed(path, "dwellType", i));
    }

    std::vector<int64_t> comp, compOn, compOff;
    // All three arrays are read before anything is set, because the loop compares the flag and
    // both values of the same output.
    if (!fields.FlagArray("speedComp", MAX_SPEEDCOMP_OUTPUTS, comp, m_strError) ||
        !fields.IntArray("speedCompOn", MAX_SPEEDCOMP_OUTPUTS, I32_MIN, I32_MAX, 0, compOn,
                         m_strError) ||
        !fields.IntArray("speedCompOff", MAX_SPEEDCOMP_OUTPUTS, I32_MIN, I32_MAX, 0, compOff,
                         m_strError))
        return false;
    for (int i = 0; i < static_cast<int>(MAX_SPEEDCOMP_OUTPUTS); ++i)
    {
        // The flag goes in before its two values, so the setters that follow find it in place.
        program.SetSpeedComp(comp[i] != 0, i);
        BeginModelCall();
        if (!program.SetSpeedCompOn(static_cast<int>(compOn[i]), i))
            return Refused(Indexed(path, "speedCompOn", i), CliTexts::SpeedCompNotAllowed);
        BeginModelCall();
        if (!program.SetSpeedCompOff(static_cast<int>(compOff[i]), i))
            return Refused(Indexed(path, "speedCompOff", i), CliTexts::SpeedCompNotAllowed);
        // The file keeps the values of compensated outputs only.
        if (comp[i] == 0 && (compOn[i] != 0 || compOff[i] != 0))
        {
            // With flag 0 and speedCompOn 5 the path names speedCompOn; speedCompOff is named only
            // when the on value is 0.
            m_strError = Indexed(path, compOn[i] != 0 ? "speedCompOn" : "speedCompOff", i) + ": " +
                         CliTexts::SpeedCompWithoutFlag;
            return false;
        }
    }

    std::vector<const json*> setPoints;
    // Checked before AddProgram, so a program with an unknown key never gets into the list.
    if (!fields.Array("setpoints", setPoints, m_strError) || !fields.NoUnknownKeys(m_strError))
        return false;

    BeginModelCall();
    // Added without setpoints; BuildSetPoints then works on the program held by the list, not on
    // this local one.
    if (!theApp.m_programs.AddProgram(program))
        return Refused(path);
    return BuildSetPoints(setPoints, path);
}

bool CProjectBuild::BuildSetPoints(const std::vector<const json*>& items, const std::string& path)
{
    // Takes the last program in the list to be the one just added, so this has to run right after
    // a successful AddProgram. On an empty list the index would be -1.
    CProgram* stored = theApp.m_programs.GetAt(theApp.m_programs.GetCount() - 1);
    // Relies on BuildSystem having stored wideValues already: an on value of 70000 passes only in
    // a wide project, 65535 in either.
    const int64_t maxValue = theApp.m_sysAttr.IsWide() ? U32_MAX : U16_MAX;
    // Every item is checked and collected before the first is added, since the adding runs from
    // the last one backwards.
    std::vector<CSetPoint> setPoints;
    for (size_t i = 0; i < items.size(); ++i)
    {
        const std::string itemPath = path + ".setpoints[" + std::to_string(i) + "]";
        CJsonFields fields(items[i], itemPath);
        const CSetPoint defaults;
        int64_t channel = 0, on = 0, off = 0;
        if (!fields.IsObject(m_strError) ||
            !fields.Int("channel", 0, U32_MAX, defaults.GetChannel(), channel, m_strError) ||
            !fields.Int("on", 0, U32_MAX, defaults.GetOn(), on, m_strError) ||
            !fields.Int("off", 0, U32_MAX, defaults.GetOff(), off, m_strError) ||
            !fields.NoUnknownKeys(m_strError))
            return false;
        // Serves only to put the channel to the model's own check; the setpoint that is kept is
        // constructed from the three numbers below.
        CSetPoint setPoint;
        BeginModelCall();
        if (!setPoint.SetChannel(static_cast<uint32_t>(channel)))
            return Refused(fields.PathOf("channel"));
        if (on > maxValue || off > maxValue)
        {
            // When both values are too wide, the error names "on".
            m_strError =
                fields.PathOf(on > maxValue ? "on" : "off") + ": " + CliTexts::ValueTooWide;
            return false;
        }
        setPoints.emplace_back(static_cast<uint32_t>(channel), static_cast<uint32_t>(on),
                               static_cast<uint32_t>(off));
    }
    // Sorted insertion puts a new setpoint in front of equal keys; adding from the last one
    // backwards therefore keeps the given order whenever it is already sorted, so a dump of a
    // built file lists its setpoints as the JSON did.
    for (size_t i = setPoints.size(); i-- > 0;)
    {
        // The loop test lowers i before the body runs, so three setpoints are added as 2, 1, 0 and
        // an empty list adds none. i stays the index in the JSON, so the error path points at the
        // right item, though a refusal is met from the back of the list first.
        BeginModelCall();
        if (!stored->AddSetPoint(setPoints[i]))
            return Refused(path + ".setpoints[" + std::to_string(i) + "]");
    }
    return true;
}

bool CProjectBuild::BuildModZInputs()
{
    for (int i = 0; i < static_cast<int>(MAX_CHANNELS); ++i)
    {
        // m_modZ holds exactly MAX_CHANNELS entries here, as BuildSystem fails unless IntArray has
        // filled it, with ModZNone for a missing array.
        BeginModelCall();
        if (!theApp.m_sysAttr.SetModZInput(static_cast<uint32_t>(m_modZ[i]), i))
            return Refused(m_modZPath + "[" + std::to_string(i) + "]");
    }
    return true;
}
