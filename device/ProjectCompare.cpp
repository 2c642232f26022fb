/*
 * Compares two projects and puts the differences into words. CompareProjects compares the system
 * attributes, pairs the programs by number and hands each pair to CompareProgram, which in turn
 * pairs the setpoints by channel and position. The small field helpers add an entry only where the
 * two sides differ, so an empty list means equal. With bStoredOnly both sides first go through
 * StoredForm, which encodes and decodes them as device images and for that borrows the state of
 * theApp. DescribeDiff works on the finished SProjectDiff alone and needs neither project.
 */
#include "ProjectCompare.h"

#include "AppStrings.h"
#include "BackupProject.h"
#include "DeviceTexts.h"
#include "DwellType.h"
#include "TextUtil.h"

#include <map>

namespace
{
// The raw values are compared and only then turned into text. Both sides share the type T, so a
// caller has to bring them to one type first.
template <typename T>
void Field(std::vector<SFieldDiff>& out, const std::string& name, const T& left, const T& right)
{
    if (left != right)
        out.push_back({name, IntText(static_cast<long long>(left)),
                       IntText(static_cast<long long>(right))});
}

void TextField(std::vector<SFieldDiff>& out, const std::string& name, const std::string& left,
               const std::string& right)
{
    if (left != right)
        out.push_back({name, left, right});
}

// A coded field, told by the names the program uses everywhere else ("ModZ - 1", "On").
template <typename T>
void NamedField(std::vector<SFieldDiff>& out, const std::string& name, const T& left,
                const T& right, std::string (*text)(int64_t))
{
    if (left != right)
        out.push_back({name, text(static_cast<int64_t>(left)), text(static_cast<int64_t>(right))});
}

std::string OnOffText(int64_t value)
{
    return value != 0 ? DeviceText::CompareOn : DeviceText::CompareOff;
}

// A value other than 0 and 1 is shown as its number, so a change from 0 to 7 can still be told
// from a change from 0 to 1.
std::string DirectionText(int64_t value)
{
    if (value == 0)
        return AppText::DirectionClockwise;
    if (value == 1)
        return AppText::DirectionCounterclockwise;
    return IntText(static_cast<long long>(value));
}

// The order of the calls is the order in which the differences are listed. An attribute added to
// CSystemAttributes goes unnoticed by the comparison until it gets a line here.
std::vector<SFieldDiff> CompareAttributes(const CSystemAttributes& a, const CSystemAttributes& b)
{
    std::vector<SFieldDiff> out;
    Field(out, "Machine Offset", a.GetMachineOffset(), b.GetMachineOffset());
    Field(out, "Scale Factor", a.GetScaleFactor(), b.GetScaleFactor());
    NamedField(out, "Direction", a.GetDirection(), b.GetDirection(), &DirectionText);
    Field(out, "Wide Values", a.GetWideValues(), b.GetWideValues());
    // Indexes count from 0 in the code and from 1 in the names shown, so index 0 appears as
    // "Ignore ModZ 1".
    for (int i = 0; i < 8; ++i)
        Field(out, "Ignore ModZ " + IntText(i + 1), a.GetIgnoreModZ(i), b.GetIgnoreModZ(i));
    for (int i = 0; i < static_cast<int>(MAX_DEBOUNCE_INPUTS); ++i)
        NamedField(out, "Fast Debounce " + IntText(i + 1), static_cast<int>(a.GetFastDebounce(i)),
                   static_cast<int>(b.GetFastDebounce(i)), &OnOffText);
    Field(out, "Speed Compensation Update Time", a.GetSpeedCompUpdateTime(),
          b.GetSpeedCompUpdateTime());
    for (int c = 0; c < static_cast<int>(MAX_CHANNELS); ++c)
        NamedField(out, "ModZ Input Channel " + IntText(c + 1), a.GetModZInput(c),
                   b.GetModZInput(c), &ModZInputText);
    Field(out, "Minimum RPM", a.GetMinimumRPM(), b.GetMinimumRPM());
    TextField(out, "Password", a.GetPassword(), b.GetPassword());
    Field(out, "Reserved 1", a.GetReserved1(), b.GetReserved1());
    Field(out, "Reserved 2", a.GetReserved2(), b.GetReserved2());
    Field(out, "Reserved 4", a.GetReserved4(), b.GetReserved4());
    Field(out, "Reserved 5", a.GetReserved5(), b.GetReserved5());
    Field(out, "Reserved 6", a.GetReserved6(), b.GetReserved6());
    return out;
}

// Matching goes by position and does not look for the best fit. If a channel holds 10-20 and 30-40
// on the left and only 30-40 on the right, the first pair is reported as changed from 10-20 to
// 30-40 and the second setpoint as removed.
std::vector<SSetPointDiff> CompareSetPoints(const CSetPointList& a, const CSetPointList& b)
{
    // Each side's setpoints per channel in their stored order; the n-th of a channel on the left
    // is matched with the n-th of that channel on the right.
    std::map<std::uint32_t, std::vector<const CSetPoint*>> left;
    std::map<std::uint32_t, std::vector<const CSetPoint*>> right;
    for (const CSetPoint& sp : a.Items())
        left[sp.GetChannel()].push_back(&sp);
    for (const CSetPoint& sp : b.Items())
        right[sp.GetChannel()].push_back(&sp);
    // The union of both sides' channels, so that a channel used on one side only is visited too.
    // Being a map, it also yields the channels in rising order.
    std::map<std::uint32_t, bool> channels;
    for (const auto& [channel, list] : left)
        channels[channel] = true;
    for (const auto& [channel, list] : right)
        channels[channel] = true;

    std::vector<SSetPointDiff> out;
    for (const auto& [channel, unused] : channels)
    {
        // The lookup creates an empty list for a channel this side lacks, which makes all
        // setpoints of the other side count as added or removed.
        const auto& l = left[channel];
        const auto& r = right[channel];
        // The longer list sets the number of rounds, so in each round at least one side has a
        // setpoint at i.
        const std::size_t n = std::max(l.size(), r.size());
        for (std::size_t i = 0; i < n; ++i)
        {
            SSetPointDiff d;
            d.nChannel = channel;
            if (i < l.size())
            {
                d.nLeftOn = l[i]->GetOn();
                d.nLeftOff = l[i]->GetOff();
            }
            if (i < r.size())
            {
                d.nRightOn = r[i]->GetOn();
                d.nRightOff = r[i]->GetOff();
            }
            // The missing side has to be tested before the values. Its on and off stay zero, and a
            // real setpoint of 0 and 0 on the other side would otherwise pass as equal.
            if (i >= r.size())
                d.eKind = SSetPointDiff::EKind::Removed;
            else if (i >= l.size())
                d.eKind = SSetPointDiff::EKind::Added;
            else if (d.nLeftOn == d.nRightOn && d.nLeftOff == d.nRightOff)
                continue;
            else
                d.eKind = SSetPointDiff::EKind::Changed;
            out.push_back(d);
        }
    }
    return out;
}

// Expects two programs of the same number. The kind stays at its default, Changed, even if nothing
// differs; the caller drops the result when both of its lists are empty.
SProgramDiff CompareProgram(const CProgram& a, const CProgram& b)
{
    SProgramDiff d;
    d.nNumber = a.GetNumber();
    d.strName = a.GetName();
    TextField(d.fields, "Name", a.GetName(), b.GetName());
    TextField(d.fields, "Description", a.GetDescription(), b.GetDescription());
    Field(d.fields, "Scale Factor", a.GetScaleFactor(), b.GetScaleFactor());
    for (int o = 0; o < static_cast<int>(MAX_SPEEDCOMP_OUTPUTS); ++o)
    {
        const std::string output = " Output " + IntText(o + 1);
        // The on and off values are compared whether or not the output is compensated, so a value
        // without effect can still show up as a difference. Comparing the stored forms avoids
        // that.
        NamedField(d.fields, "Speed Compensation" + output, static_cast<int>(a.GetSpeedComp(o)),
                   static_cast<int>(b.GetSpeedComp(o)), &OnOffText);
        Field(d.fields, "Speed Compensation On" + output, a.GetSpeedCompOn(o),
              b.GetSpeedCompOn(o));
        Field(d.fields, "Speed Compensation Off" + output, a.GetSpeedCompOff(o),
              b.GetSpeedCompOff(o));
    }
    for (int c = 0; c < static_cast<int>(MAX_CHANNELS); ++c)
        NamedField(d.fields, "Dwell Type Channel " + IntText(c + 1), a.GetDwellType(c),
                   b.GetDwellType(c), &DwellTypeText);
    d.setPoints = CompareSetPoints(a.GetSetPoints(), b.GetSetPoints());
    return d;
}
} // namespace

namespace
{
// The stored form of every program, decoded apart from theApp's project; false when one came out
// shorter than its image (the open project's size refused a setpoint).
bool StoredPrograms(const CProgramList& programs, CProgramList& stored)
{
    stored.RemoveAll();
    bool whole = true;
    for (int i = 0; i < programs.GetCount(); ++i)
    {
        const CProgram& program = *programs.GetAt(i);
        ByteString image;
        CProgram decoded;
        if (!program.EncodeImage(image))
        {
            // Kept as it is: a transfer would refuse it anyway.
            stored.AppendCopy(program);
            continue;
        }
        decoded.DecodeImage(image);
        // A refused setpoint leaves the decoded program shorter than the image it came from, so
        // comparing the sizes reveals the loss. One short program makes the whole answer false,
        // yet the loop goes on and the list still gets an entry for each program.
        whole = whole && decoded.GetImageSize() == image.size();
        stored.AppendCopy(decoded);
    }
    return whole;
}
} // namespace

void StoredForm(const CSystemAttributes& attr, const CProgramList& programs,
                CSystemAttributes& storedAttr, CProgramList& storedPrograms)
{
    // Copies first: the caller may hand in theApp's own project.
    const CSystemAttributes attrCopy = attr;
    const CProgramList programsCopy = programs;
    // The results are built in locals and handed over at the very end, so the output arguments may
    // be the same objects as the inputs.
    CSystemAttributes resultAttr;
    resultAttr.DecodeImage(attrCopy.EncodeImage());
    CProgramList result;
    // The first try swaps only the system attributes, inside a scope of its own, so that they are
    // put back before the second try sets the whole project aside.
    bool whole = false;
    {
        // The images depend on the system attributes (setpoint width, ModZ channels).
        CAttributesAside attributes(attrCopy);
        whole = StoredPrograms(programsCopy, result);
    }
    if (!whole)
    {
        // Decoding also checks against the open project's size: with a large one, only an empty
        // open project lets every setpoint through.
        CProjectAside aside;
        // The emptied project needs these attributes before the decoding starts, since the images
        // are read according to them. The second pass replaces the list of the first, as
        // StoredPrograms clears it before filling it.
        theApp.m_sysAttr = attrCopy;
        StoredPrograms(programsCopy, result);
    }
    storedAttr = resultAttr;
    storedPrograms = result;
}

// Programs come out in the order of the left project, changed and removed ones mixed, followed by
// those found only on the right in their own order.
SProjectDiff CompareProjects(const CSystemAttributes& leftAttr, const CProgramList& leftPrograms,
                             const CSystemAttributes& rightAttr, const CProgramList& rightPrograms,
                             const SCompareOptions& options)
{
    if (options.bStoredOnly)
    {
        CSystemAttributes storedLeftAttr;
        CSystemAttributes storedRightAttr;
        CProgramList storedLeft;
        CProgramList storedRight;
        StoredForm(leftAttr, leftPrograms, storedLeftAttr, storedLeft);
        StoredForm(rightAttr, rightPrograms, storedRightAttr, storedRight);
        // The options are left at their default here, so bStoredOnly is false in the inner call
        // and the recursion ends after one step.
        return CompareProjects(storedLeftAttr, storedLeft, storedRightAttr, storedRight);
    }
    SProjectDiff diff;
    diff.sysAttr = CompareAttributes(leftAttr, rightAttr);

    std::vector<std::uint32_t> leftOrder;
    std::vector<std::uint32_t> rightOrder;
    for (int i = 0; i < leftPrograms.GetCount(); ++i)
    {
        const CProgram* a = leftPrograms.GetAt(i);
        leftOrder.push_back(a->GetNumber());
        const int j = rightPrograms.FindIndex(a->GetNumber());
        if (j < 0)
        {
            // A program missing on one side is told by number and name alone; its fields and
            // setpoints are not listed.
            SProgramDiff d;
            d.eKind = SProgramDiff::EKind::Removed;
            d.nNumber = a->GetNumber();
            d.strName = a->GetName();
            diff.programs.push_back(std::move(d));
            continue;
        }
        SProgramDiff d = CompareProgram(*a, *rightPrograms.GetAt(j));
        if (!d.fields.empty() || !d.setPoints.empty())
            diff.programs.push_back(std::move(d));
    }
    for (int j = 0; j < rightPrograms.GetCount(); ++j)
    {
        const CProgram* b = rightPrograms.GetAt(j);
        if (leftPrograms.FindIndex(b->GetNumber()) >= 0)
        {
            // Only numbers found on both sides enter rightOrder, while leftOrder holds all of the
            // left ones and is filtered further down.
            rightOrder.push_back(b->GetNumber());
            continue;
        }
        SProgramDiff d;
        d.eKind = SProgramDiff::EKind::Added;
        d.nNumber = b->GetNumber();
        d.strName = b->GetName();
        diff.programs.push_back(std::move(d));
    }
    // The order is judged by the shared programs alone, so an added or removed program does not
    // count as a new order. With 1, 2, 3 on the left and 3, 1, 4 on the right, the lists are 1, 3
    // and 3, 1, and the order differs. With 1, 3, 4 on the right both are 1, 3.
    std::vector<std::uint32_t> commonLeft;
    for (std::uint32_t n : leftOrder)
        if (rightPrograms.FindIndex(n) >= 0)
            commonLeft.push_back(n);
    diff.bOrderDiffers = commonLeft != rightOrder;
    return diff;
}

namespace
{
std::string SetPointText(std::uint32_t on, std::uint32_t off)
{
    return StrFormat("on %u off %u", on, off);
}
} // namespace

std::vector<std::string> DescribeDiff(const SProjectDiff& diff)
{
    return DescribeDiff(diff, SDiffSides());
}

// Gives one line per difference, in the order of the SProjectDiff, and no lines if there is none.
std::vector<std::string> DescribeDiff(const SProjectDiff& diff, const SDiffSides& sides)
{
    std::vector<std::string> lines;
    for (const SFieldDiff& f : diff.sysAttr)
        lines.push_back(StrFormat("System attributes: %s %s -> %s", f.strField.c_str(),
                                  f.strLeft.c_str(), f.strRight.c_str()));
    for (const SProgramDiff& p : diff.programs)
    {
        const std::string head = StrFormat("Program %u \"%s\"", p.nNumber, p.strName.c_str());
        // The continue statements go on with the next program, since an added or removed one has
        // no details. The break leaves only the switch and leads to the fields and setpoints of a
        // changed one.
        switch (p.eKind)
        {
        case SProgramDiff::EKind::Added:
            lines.push_back(head + ": only in " + sides.strRight);
            continue;
        case SProgramDiff::EKind::Removed:
            lines.push_back(head + ": only in " + sides.strLeft);
            continue;
        case SProgramDiff::EKind::Changed:
            break;
        }
        for (const SFieldDiff& f : p.fields)
            lines.push_back(StrFormat("%s: %s %s -> %s", head.c_str(), f.strField.c_str(),
                                      f.strLeft.c_str(), f.strRight.c_str()));
        for (const SSetPointDiff& s : p.setPoints)
        {
            // A full line reads, for example: Program 3 "abc": setpoint on channel 5 changed (on
            // 10 off 20 -> on 10 off 25).
            const std::string channel = StrFormat("%s: setpoint on channel %u", head.c_str(),
                                                  s.nChannel);
            switch (s.eKind)
            {
            case SSetPointDiff::EKind::Added:
                lines.push_back(channel + " added (" + SetPointText(s.nRightOn, s.nRightOff) + ")");
                break;
            case SSetPointDiff::EKind::Removed:
                lines.push_back(channel + " removed (" + SetPointText(s.nLeftOn, s.nLeftOff) +
                                ")");
                break;
            case SSetPointDiff::EKind::Changed:
                lines.push_back(channel + " changed (" + SetPointText(s.nLeftOn, s.nLeftOff) +
                                " -> " + SetPointText(s.nRightOn, s.nRightOff) + ")");
                break;
            }
        }
    }
    // This line can be the only one: IsEqual ignores the order, so a difference that counts as
    // equal may still yield text.
    if (diff.bOrderDiffers)
        lines.push_back("The programs are in another order.");
    return lines;
}
