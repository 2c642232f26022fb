#pragma once
// What the print dialog asks for, without the dialog: all programs or one program number, the
// system-attributes page and the charts. The dialog only shows this state and forwards clicks.

#include "ReportPrinter.h"

#include <string>

class CPrintSelection
{
public:
    CPrintSelection() = default;
    virtual ~CPrintSelection() = default;

    bool AllPrograms() const { return m_bAllPrograms; }
    // "program number" enables the number field; "All programs" disables it.
    void SetAllPrograms(bool all) { m_bAllPrograms = all; }
    bool NumberEnabled() const { return !m_bAllPrograms; }
    void SetNumberText(const std::string& text) { m_strNumber = text; }
    const std::string& NumberText() const { return m_strNumber; }
    void SetSystemAttributes(bool on) { m_options.systemAttributes = on; }
    void SetGraphics(bool on) { m_options.graphics = on; }
    bool SystemAttributes() const { return m_options.systemAttributes; }
    bool Graphics() const { return m_options.graphics; }

    // On Print: with one program, the number (read like atoi; empty is 0) must be a program of
    // theApp's project. False with "Enter a Valid Program Number": the dialog stays open.
    bool Accept(std::string& message);
    // The options to print with, after Accept.
    const SReportOptions& Options() const { return m_options; }

private:
    bool m_bAllPrograms = true;
    std::string m_strNumber;
    SReportOptions m_options;
};
