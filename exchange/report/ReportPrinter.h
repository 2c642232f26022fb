#pragma once
// The printed report of the project onto any paged device (a PDF writer, a printer): the
// system-attributes page, the programs with their speed compensation and setpoint tables, and a
// chart page per program. Works in hundredths of an inch whatever the device's resolution.

#include "ChartOptions.h"

#include <QDateTime>
#include <QFont>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class CProgram;

struct SReportOptions
{
    bool systemAttributes = true;
    bool graphics = true;
    bool allPrograms = true;
    uint32_t programNumber = 0;
    // Whether the chart pages show the values at the bars (the screen chart's toggle).
    bool showValues = true;
    // The footer's time; the current time when invalid.
    QDateTime printedAt;
};

class CReportPrinter
{
public:
    CReportPrinter();
    virtual ~CReportPrinter();
    CReportPrinter(const CReportPrinter&) = delete;
    CReportPrinter& operator=(const CReportPrinter&) = delete;

    // Prints theApp's project. False with Error() when there is nothing to print (no program
    // and no system-attributes page, or a program number the project does not have) or the
    // device cannot be painted on; the device then holds no page of this report.
    bool Print(QPagedPaintDevice& device, const SReportOptions& options);
    // The checks Print makes before it touches the device, so a caller can refuse before it
    // shows the printer's dialog.
    static bool CanPrint(const SReportOptions& options, std::string& error);
    const std::string& Error() const { return m_strError; }
    int PageCount() const { return m_nPage; }

    // Where every text of the last report went, for checks that no two run into each other: the
    // box its glyphs cover, in hundredths of an inch on its page. Kept only when asked for, as a
    // long description makes a great many lines.
    struct STextBox
    {
        int page = 0;
        QRectF box;
        QString text;
    };
    void KeepTextBoxes(bool keep) { m_bKeepTextBoxes = keep; }
    const std::vector<STextBox>& TextBoxes() const { return m_textBoxes; }

    // Where the chart of a graphic page went, in device pixels (for checks of its size).
    const QRectF& LastChartArea() const { return m_lastChartArea; }

private:
    struct SField
    {
        QString label;
        QString value;
        int x;
        int y;
        bool colon;
    };

    void BeginPage();
    void PrintPathLine();
    void PrintFooter();
    void PrintPageHeading(const QString& title);
    bool NewPageIfFull(int needed);
    void AddField(int x, int& y, const QString& label, const QString& value, bool colon = true);
    void PrintFields();
    void PrintField(SField& field);
    void PrintSystemAttributes();
    void PrintAllPrograms();
    void PrintProgram(int index, bool onTitledPage);
    void PrintGraphic(int index);
    // A program's table row starts: a new page with the continuation line and `headings` when the
    // row would not fit. `rows` lines must fit together (a heading with its first row).
    void EnsureRoom(int rows, const CProgram& program, const std::vector<QString>& headings,
                    const QFont& headingFont);
    void Headings(const std::vector<QString>& headings);

    void Select(const QFont& font);
    // Selects and measures: the line height follows the font measured last.
    void Measure(const QFont& font);
    void TextAt(int x, int y, const QString& text, Qt::Alignment align = Qt::AlignLeft);

    QPainter* m_pPainter = nullptr;
    QPagedPaintDevice* m_pDevice = nullptr;
    SReportOptions m_options;
    std::string m_strError;
    int m_nPage = 0;
    bool m_bPageOpen = false;
    // Page rectangle in hundredths of an inch, y growing downward.
    int m_nLeft = 0, m_nTop = 0, m_nRight = 0, m_nBottom = 0;
    int m_nBottomLimit = 0;
    int m_nLineLeft = 0, m_nLineRight = 0, m_nLineY = 0;
    int m_nWrapShift = 0;
    int m_h = 0; // text height of the font measured last
    QFont m_fontA, m_fontB, m_fontC, m_fontD, m_fontE;
    std::vector<SField> m_fields;
    QRectF m_lastChartArea;
    bool m_bKeepTextBoxes = false;
    std::vector<STextBox> m_textBoxes;
};
