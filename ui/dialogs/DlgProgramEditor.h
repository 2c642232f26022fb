#pragma once
// What the program editor does, without widgets: the working copy, what each field shows, and
// the checks and model calls of Apply in their order. CDlgProgram only shows it.

#include "Program.h"

#include <array>
#include <string>
#include <vector>

// The texts of the editor's fields as the user left them.
struct SProgramForm
{
    static constexpr int kRows = 16;
    struct Row
    {
        std::string dwellType;
        std::string speedCompOn;
        std::string speedCompOff;

        bool operator==(const Row&) const = default;
    };
    std::string number;
    std::string name;
    std::string description;
    std::string scaleFactor;
    std::array<Row, kRows> rows;

    bool operator==(const SProgramForm&) const = default;
};

// Where the focus goes after a refusal.
enum class EProgramField
{
    None,
    Number,
    ScaleFactor,
    Name,
    DwellType,
    SpeedCompOn,
    SpeedCompOff,
};

struct SProgramApply
{
    bool applied = false;
    EProgramField field = EProgramField::None;
    int row = 0; // grid row 1 .. 16 for the grid fields
};

class CDlgProgramEditor
{
public:
    CDlgProgramEditor() = default;
    virtual ~CDlgProgramEditor() = default;

    // -1: add a new program; otherwise the position of the program in theApp.m_programs.
    void SetEditIndex(int index) { m_nEditIndex = index; }
    int EditIndex() const { return m_nEditIndex; }
    bool IsAddMode() const { return m_nEditIndex < 0; }

    // Loads the working copy. False when the editor must close: the project holds as many
    // programs as it can (the user has been told).
    bool Refresh();
    SProgramForm Form() const;
    const CProgram& Working() const { return m_working; }

    std::string Caption() const;
    std::string ApplyCaption() const;

    // The dwell types the grid offers for a channel (1 .. 16), in the order shown.
    static std::vector<std::string> DwellChoices(int channel);

    // Checks the fields and stores the program: added in add mode (and the working copy is a
    // new program again), or replacing the program at the edit position. Every refusal has been
    // shown; the project is then as it was.
    SProgramApply Apply(const SProgramForm& form);
    // Position of the program added last by this editor, or -1.
    int LastAdded() const { return m_nLastAdded; }

    // Close or Esc: asks "Ignore changes?" when any field differs from what the editor showed
    // when it opened or last stored. False: stay open.
    bool CanClose(const SProgramForm& form) const;

private:
    SProgramApply Refuse(EProgramField field, int row, const std::string& text, unsigned icon);
    // Another program than the edited one with this number or name: the model's text.
    bool TakenByAnother(const CProgram& program) const;

    CProgram m_working;
    // The fields as the editor filled them or as they were last stored.
    SProgramForm m_shown;
    int m_nEditIndex = -1;
    int m_nLastAdded = -1;
};
