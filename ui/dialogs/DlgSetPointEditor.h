#pragma once
// What the setpoint editor does, without widgets: the working setpoint of the current program,
// the captions that follow the channel's dwell type, Apply, the step buttons and the close
// question. CDlgSetPoint only shows it.

#include "SetPoint.h"

#include <cstdint>
#include <string>

struct SSetPointForm
{
    std::string channel;
    std::string on;
    std::string off;
};

class CDlgSetPointEditor
{
public:
    CDlgSetPointEditor() = default;
    virtual ~CDlgSetPointEditor() = default;

    // -1: add setpoints to the current program; otherwise the setpoint's position in it.
    void SetEditIndex(int index) { m_nEditIndex = index; }
    int EditIndex() const { return m_nEditIndex; }
    bool IsAddMode() const { return m_nEditIndex < 0; }

    // Loads the working setpoint of the program selected in the program list. False when the
    // editor must close: in add mode the program holds as many setpoints as it can (the user
    // has been told).
    bool Refresh();
    SSetPointForm Form() const;
    const CSetPoint& Working() const { return m_working; }

    std::string Caption() const;
    std::string ApplyCaption() const;
    std::string ProgramNumber() const { return m_strProgramNumber; }
    std::string ProgramName() const { return m_strProgramName; }

    // Captions of the on and off values for a dwell type, and for the channel typed in the
    // channel field (false when it is not a channel number: the captions stay).
    static void CaptionsFor(uint32_t dwellType, std::string& on, std::string& off);
    static bool CaptionsForText(const std::string& channel, std::string& on, std::string& off);

    // Stores the form: a new setpoint in add mode (and the working setpoint is a new one again),
    // the edited one in edit mode, which then follows the setpoint to its sorted place. A
    // refusal has been shown; the project is then as it was.
    bool Apply(const SSetPointForm& form);

    // One step of the on or the off value, held inside the range of the channel's dwell type;
    // false when the value was at its bound. In edit mode the result is stored at once; in add
    // mode only the field changes.
    bool Step(SSetPointForm& form, bool onValue, bool up);
    // Both values one step; when either is at its bound neither moves.
    bool DoubleStep(SSetPointForm& form, bool up);

    // Whether the on (or off) field of the form can be taken from the shaft's position: only
    // values that are angles for the channel's dwell type.
    bool CanTakePosition(const SSetPointForm& form, bool onValue) const;
    // A position mapped onto the current program's scale, as the field shows it.
    std::string PositionText(std::int32_t position) const;

    // Close or Esc: asks "Ignore changes?" when the channel field was changed. False: stay open.
    bool CanClose(const SSetPointForm& form) const;

private:
    // The dwell type of the channel in the form, or of the working channel when the form holds
    // no channel number.
    uint32_t FormDwellType(const SSetPointForm& form) const;
    // The range of the on or off value of a dwell type; a speed switch's on value stays below
    // its off value.
    void Bounds(uint32_t dwellType, bool onValue, long long on, long long off, int& low,
                int& high) const;
    // One setpoint per channel for speed switches, time-off and ModZ channels, not counting the
    // setpoint being edited.
    bool KeepsChannelRule(const CSetPoint& setPoint) const;

    CSetPoint m_working;
    int m_nEditIndex = -1;
    std::string m_strProgramNumber;
    std::string m_strProgramName;
};
