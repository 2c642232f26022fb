/*
 * Prints a report in hundredths of an inch: system attributes if wanted, then one program or all,
 * then the charts. Print() checks the request, sets the painter's scale and margins and runs the
 * sections, each starting on a new page. They share the cursor m_nLineY, the lower bound
 * m_nBottomLimit and the line height m_h, which Measure() sets. Label and value pairs are queued
 * by AddField() and drawn by PrintFields(), while table rows call EnsureRoom() first. BeginPage()
 * resets the cursor and leaves the path line's font and m_h behind, so callers needing another
 * size measure again.
 */
#include "ReportPrinter.h"

#include "ChartPainter.h"
#include "DwellType.h"
#include "Limits.h"
#include "Program.h"
#include "ReportTexts.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <ctime>

namespace
{
// The report's fonts in hundredths of an inch. The height is the whole text cell, as the line
// spacing counts it; the glyphs' em is a little smaller.
QFont ReportFont(int height, QFont::Weight weight, bool italic, bool underline)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    // Integer division rounds down here and in CellHeight(): a height of 12 becomes 10 pixels and
    // a cell of 11, 14 becomes 12 and 13, 22 becomes 19 and 21. Line steps follow the second
    // figure, since Measure() takes m_h from the finished font.
    font.setPixelSize(std::max(1, height * 87 / 100));
    font.setWeight(weight);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.c_str(), static_cast<qsizetype>(text.size()));
}

QString Format(const char* format, long long value)
{
    return QString::fromLatin1(StrFormat(format, static_cast<int>(value)).c_str());
}

QString DwellName(uint32_t type)
{
    return Latin1(DwellTypeText(type));
}

// Glyphs never draw more than this many hundredths of an inch from the bottom of their cell.
int CellHeight(const QFont& font)
{
    return font.pixelSize() * 100 / 87;
}
} // namespace

CReportPrinter::CReportPrinter()
    : m_fontA(ReportFont(12, QFont::Normal, false, false)),
      m_fontB(ReportFont(14, QFont::Normal, true, false)),
      m_fontC(ReportFont(13, QFont::Normal, false, false)),
      m_fontD(ReportFont(15, QFont::Normal, false, true)),
      m_fontE(ReportFont(22, QFont::Thin, false, true))
{
}

CReportPrinter::~CReportPrinter() = default;

// Changes the font and leaves m_h alone, so a text in another font can be set at the line spacing
// already in use.
void CReportPrinter::Select(const QFont& font)
{
    m_pPainter->setFont(font);
}

void CReportPrinter::Measure(const QFont& font)
{
    Select(font);
    m_h = CellHeight(font);
}

// Measures with the font set on the painter, so Select() or Measure() has to come first. m_h plays
// no part here, as the cell height is taken from that font.
void CReportPrinter::TextAt(int x, int y, const QString& text, Qt::Alignment align)
{
    // (x, y) is the top of the text cell; right and centre alignment refer to x.
    // Pixel-sized fonts measure in the painter's units, hundredths of an inch here.
    const QFontMetricsF metrics(m_pPainter->font(), m_pPainter->device());
    const qreal width = metrics.horizontalAdvance(text);
    const qreal ascent = metrics.ascent();
    const qreal cell = CellHeight(m_pPainter->font());
    // What the font's own height leaves of the cell goes above the glyphs; it is zero when the
    // font is taller than the cell.
    const qreal internal = std::max<qreal>(0, cell - metrics.height());
    qreal left = x;
    if (align & Qt::AlignRight)
        left = x - width;
    else if (align & Qt::AlignHCenter)
        left = x - width / 2;
    const QPointF baseline(left, y + internal + ascent);
    m_pPainter->drawText(baseline, text);
    if (m_bKeepTextBoxes && !text.isEmpty())
        m_textBoxes.push_back({m_nPage, metrics.tightBoundingRect(text).translated(baseline), text});
}

// ---------------------------------------------------------------------------------------------
// Pages

void CReportPrinter::BeginPage()
{
    // painter.begin() has already opened the device's first page, so newPage() is called from the
    // second page on. Calling it for the first would leave a blank sheet in front.
    if (m_bPageOpen)
        m_pDevice->newPage();
    m_bPageOpen = true;
    ++m_nPage;
    m_nBottomLimit = m_nBottom;
    PrintPathLine();
    PrintFooter();
    // Wrapped lines of the page before must not shift fields placed from this page's top. When
    // PrintField() begins a page in the middle of a field, it sets the shift anew at its end.
    m_nWrapShift = 0;
}

void CReportPrinter::PrintPathLine()
{
    m_nLineLeft = m_nLeft + 75;
    m_nLineRight = m_nRight;
    m_nLineY = m_nTop;
    Measure(m_fontA);
    TextAt(m_nRight - 75, m_nTop, QString::fromLocal8Bit(theApp.m_strProjectPath.c_str()),
           Qt::AlignRight);
    // With m_nTop at 21 and a cell of 11 for m_fontA, the first free line is at 32.
    m_nLineY += m_h;
}

void CReportPrinter::PrintFooter()
{
    Measure(m_fontA);
    const int textTop = m_nBottom - m_h;
    TextAt(m_nRight - 75, textTop, Format(ReportText::Page, m_nPage), Qt::AlignRight);
    // A date given in the options makes the footer repeatable; without one the clock is read again
    // for each page.
    QDateTime when = m_options.printedAt.isValid() ? m_options.printedAt : QDateTime::currentDateTime();
    const std::time_t seconds = static_cast<std::time_t>(when.toSecsSinceEpoch());
    std::tm local{};
    localtime_r(&seconds, &local);
    char date[64] = {};
    std::strftime(date, sizeof date, ReportText::DateFormat, &local);
    TextAt(m_nLeft + 75, textTop, QString::fromLatin1(date));
    // With m_nBottom at 1100 and m_h at 11 the footer text starts at 1089 and the limit becomes
    // 1084. The red line is then drawn at 1082, and the final limit is 1080, two units above it.
    m_nBottomLimit = textTop - m_h / 2;
    m_pPainter->save();
    m_pPainter->setPen(QPen(QColor(255, 0, 0), 1));
    m_pPainter->drawLine(m_nLeft + 75, m_nBottomLimit - 2, m_nRight - 75, m_nBottomLimit - 2);
    m_pPainter->restore();
    m_nBottomLimit -= 4;
}

void CReportPrinter::PrintPageHeading(const QString& title)
{
    BeginPage();
    Measure(m_fontE);
    TextAt((m_nLeft + m_nRight) / 2, m_nTop + m_h, title, Qt::AlignHCenter);
    // The title's cell runs from 42 to 63 (m_nTop 21, m_h 21). The cursor goes from 32 to 74,
    // about half a line below it.
    m_nLineY += 2 * m_h;
}

bool CReportPrinter::NewPageIfFull(int needed)
{
    if (m_nLineY + needed <= m_nBottomLimit)
        return false;
    BeginPage();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Fields

void CReportPrinter::AddField(int x, int& y, const QString& label, const QString& value, bool colon)
{
    // The position is stored by value, so later changes of y do not move a queued field. y
    // advances by the m_h in force now: 13 gives a step of 21, 11 a step of 17.
    m_fields.push_back({label, value, x, y, colon});
    y += 2 * m_h - 5;
}

void CReportPrinter::PrintFields()
{
    // The fields were added up to here; a page begun among them resets the line position.
    const int end = m_nLineY;
    // The order matters: each field starts from the m_nWrapShift its predecessor left and leaves
    // its own for the next.
    for (SField& field : m_fields)
        PrintField(field);
    m_fields.clear();
    // What follows the fields moves down with every wrapped value line above it.
    m_nLineY = end + m_nWrapShift + m_h;
}

void CReportPrinter::PrintField(SField& field)
{
    // field.y is where the field would stand had nothing wrapped; the shift is positive after
    // extra lines and negative after a page change. A field queued at 1085 that moves to 32 leaves
    // -1053, so the next one, queued at 1106, prints at 53.
    int y = field.y + m_nWrapShift;
    Measure(m_fontB);
    // The columns are spaced by three quarters of the label font's cell: 13 gives 9, so the colon
    // stands 162 right of the label's start and the value 171.
    const int k = m_h * 3 / 4;
    Measure(m_fontC);
    const int step = 2 * m_h - 5;
    // A field that would run past the footer starts a page of its own; the fields after it
    // follow it there.
    if (y + m_h > m_nBottomLimit && m_nPage > 0)
    {
        BeginPage();
        y = m_nLineY;
        Measure(m_fontC);
    }
    Select(m_fontB);
    TextAt(field.x, y, field.label);
    Measure(m_fontC);
    if (field.colon)
        TextAt(field.x + 18 * k, y, QStringLiteral(":"));
    const int valueX = field.x + 19 * k;
    const int c = std::max(1, m_h * 3 / 4);
    // A first guess from the line's whole width: with the edges at 75 and 800 and c at 9 it is 80
    // characters. The measurement against room below corrects it, and the minimum of 1 keeps the
    // loop moving.
    const qsizetype perLine = std::max(1, (m_nLineRight - m_nLineLeft) / c);
    const QFontMetricsF metrics(m_fontC, m_pPainter->device());
    const qreal room = m_nRight - 75 - valueX;
    const QString& value = field.value;
    // The value is walked by position, never copied from the position on: a description may hold
    // millions of characters, and each line must cost only its own length.
    qsizetype at = 0;
    bool first = true;
    // An empty value passes through once with n at 0 and ends the loop. Otherwise n is at least 1,
    // so `at` advances on each pass.
    do
    {
        // The character estimate, shortened while the piece is measured wider than the line: the
        // longest piece that fits is searched for between one character and the estimate.
        qsizetype n = std::min(perLine, value.size() - at);
        if (n > 1 && metrics.horizontalAdvance(value.mid(at, n)) > room)
        {
            // tooWide has been measured as too wide, and fits is either measured as fitting or
            // still 1. With an estimate of 80 where 60 fit, the middles are 40, 60, 70, 65, 62 and
            // 61, and the search stops with fits at 60.
            qsizetype fits = 1;
            qsizetype tooWide = n;
            while (tooWide - fits > 1)
            {
                const qsizetype middle = fits + (tooWide - fits) / 2;
                if (metrics.horizontalAdvance(value.mid(at, middle)) > room)
                    tooWide = middle;
                else
                    fits = middle;
            }
            n = fits;
        }
        if (!first)
        {
            y += step;
            if (y + m_h > m_nBottomLimit)
            {
                BeginPage();
                // BeginPage() has left m_fontA selected with its smaller m_h, so the value's font
                // is set again before the rest of the value is drawn.
                Measure(m_fontC);
                y = m_nLineY;
            }
        }
        TextAt(valueX, y, value.mid(at, n));
        at += n;
        first = false;
    } while (at < value.size());
    // Every later field is placed below this one's last line, on whichever page that is.
    m_nWrapShift = y - field.y;
}

// ---------------------------------------------------------------------------------------------
// Sections

void CReportPrinter::PrintSystemAttributes()
{
    const CSystemAttributes& sys = theApp.m_sysAttr;
    PrintPageHeading(QString::fromLatin1(ReportText::SystemAttributes));
    // AddField() spaces the queue by this m_h of 13, which puts the fields 21 apart; the Select()
    // after it does not change that.
    Measure(m_fontB);
    Select(m_fontC);
    m_fields.clear();
    // A reference to the page's cursor: each AddField() given y moves m_nLineY itself, and
    // PrintFields() reads the end of the queue from there.
    int& y = m_nLineY;
    const int x = m_nLineLeft;
    AddField(x, y, ReportText::General, QString());
    AddField(x + 30, y, ReportText::MachineOffset, QString::number(sys.GetMachineOffset()));
    AddField(x + 30, y, ReportText::MinimumRpm, QString::number(sys.GetMinimumRPM()));
    AddField(x + 30, y, ReportText::Direction,
             sys.GetDirection() == 0 ? ReportText::Clockwise : ReportText::Counterclockwise);
    AddField(x, y, ReportText::ModZDetails, QString());
    for (int n = 1; n <= 4; ++n)
    {
        AddField(x + 30, y, Format(ReportText::IgnoreModZ, n),
                 QString::number(sys.GetIgnoreModZ(n - 1)) + QString::fromLatin1(ReportText::ScaleCounts));
    }
    auto modZ = [&sys](int channelIndex)
    {
        const uint32_t input = sys.GetModZInput(channelIndex);
        return input == 0 ? QString::fromLatin1(ReportText::None) : Format(ReportText::ModZ, input);
    };
    for (int channel = 1; channel <= 16; channel += 2)
    {
        // The copy takes the left field's advance, so the right field lands on the same line and
        // it alone moves the cursor. If the left field begins a new page, the shift it leaves
        // takes the right one along.
        int sameLine = y;
        AddField(x + 30, sameLine, Format(ReportText::Channel, channel), modZ(channel - 1));
        AddField(x + 330, y, Format(ReportText::Channel, channel + 1), modZ(channel));
    }
    AddField(x, y, ReportText::DebounceInputs, QString());
    for (int input = 1; input <= 4; ++input)
    {
        AddField(x + 30, y, Format(ReportText::Input, input),
                 sys.GetFastDebounce(input - 1) ? ReportText::True : ReportText::False);
    }
    // Its value carries its own colon.
    AddField(x, y, ReportText::TotalPrograms,
             Format(ReportText::TotalProgramsValue, theApp.m_programs.GetCount()), false);
    PrintFields();
}

void CReportPrinter::Headings(const std::vector<QString>& headings)
{
    // Offsets from the left text edge. Table rows are printed through this method too, which keeps
    // them under their headings; entries past the fourth are dropped.
    static const int columns[] = {50, 150, 300, 375};
    for (size_t i = 0; i < headings.size() && i < 4; ++i)
        TextAt(m_nLineLeft + columns[i], m_nLineY, headings[i]);
}

void CReportPrinter::EnsureRoom(int rows, const CProgram& program,
                                const std::vector<QString>& headings, const QFont& headingFont)
{
    const int needed = rows * m_h;
    if (m_nLineY + needed <= m_nBottomLimit)
        return;
    // A copy, because BeginPage() and the texts below change the painter's font and the caller
    // goes on in the one it had chosen. m_h is not put back: it ends at m_fontC's 12, the value
    // PrintFields() left for the tables.
    const QFont current = m_pPainter->font();
    BeginPage();
    Measure(m_fontC);
    Select(m_fontB);
    TextAt(m_nLineLeft, m_nLineY, Format(ReportText::Continued, program.GetNumber()));
    m_nLineY += 2 * m_h;
    if (!headings.empty())
    {
        Select(headingFont);
        Headings(headings);
        m_nLineY += 2 * m_h;
    }
    Select(current);
}

void CReportPrinter::PrintProgram(int index, bool onTitledPage)
{
    const CProgram program = theApp.m_programs.GetCopy(index);
    // The first program shares the titled page and starts below the title, with the line height
    // of the path line as on a page of its own.
    if (onTitledPage)
        Measure(m_fontA);
    else
        BeginPage();
    // Kept for the title, because the AddField() calls move m_nLineY to the end of the queue
    // before the title is drawn.
    const int y0 = m_nLineY;
    Select(m_fontD);
    m_nLineY += 2 * m_h;

    m_fields.clear();
    AddField(m_nLineLeft, m_nLineY, ReportText::ProgramNo, QString::number(program.GetNumber()));
    AddField(m_nLineLeft, m_nLineY, ReportText::ProgramName, Latin1(program.GetName()));
    AddField(m_nLineLeft, m_nLineY, ReportText::ProgramDescription, Latin1(program.GetDescription()));
    AddField(m_nLineLeft, m_nLineY, ReportText::ScaleFactor, QString::number(program.GetScaleFactor()));
    Select(m_fontD);
    // Drawn before PrintFields(), as a long description can begin new pages there and the title
    // belongs on the program's first.
    TextAt(m_nLineLeft, y0, QString::fromLatin1(ReportText::ProgramTitle) + QStringLiteral(" ") +
                                QString::number(program.GetNumber()));
    PrintFields();

    // Speed compensation: the heading keeps its column headings and first row with it.
    const std::vector<QString> compHeadings = {ReportText::ChannelNo, ReportText::DwellType,
                                               ReportText::SpCompOn, ReportText::SpCompOff};
    m_nLineY += m_h;
    // Five lines: two for the section heading, two for the column headings and one for the first
    // row. No headings are passed, since a page begun here gets them right after the section
    // heading anyway.
    EnsureRoom(5, program, {}, m_fontC);
    Select(m_fontD);
    TextAt(m_nLineLeft, m_nLineY, ReportText::SpeedCompDetails);
    m_nLineY += 2 * m_h;
    Select(m_fontC);
    Headings(compHeadings);
    m_nLineY += 2 * m_h;
    for (int output = 0; output < static_cast<int>(MAX_SPEEDCOMP_OUTPUTS); ++output)
    {
        // Checked row by row, so a table that crosses a page goes on under repeated column
        // headings.
        EnsureRoom(1, program, compHeadings, m_fontC);
        Select(m_fontC);
        Headings({QString::fromLatin1(StrFormat("%3d", output + 1).c_str()),
                  DwellName(program.GetDwellType(output)),
                  QString::fromLatin1(StrFormat("%5d", program.GetSpeedCompOn(output)).c_str()),
                  QString::fromLatin1(StrFormat("%5d", program.GetSpeedCompOff(output)).c_str())});
        m_nLineY += m_h;
    }

    // Setpoints: heading, count and column headings stay with the first row.
    const CSetPointList& setPoints = program.GetSetPoints();
    const std::vector<QString> spHeadings = {ReportText::ChannelNo, ReportText::DwellType,
                                             ReportText::On, ReportText::Off};
    // Used only after a page break; its second heading is a different text from the one the table
    // starts with.
    const std::vector<QString> contHeadings = {ReportText::ChannelNo, ReportText::Type,
                                               ReportText::On, ReportText::Off};
    m_nLineY += m_h;
    // The section heading and the count take two lines each, which makes 4; the column headings
    // add two and the first row one, which makes 7, or 84 units at an m_h of 12.
    EnsureRoom(setPoints.IsEmpty() ? 4 : 7, program, {}, m_fontB);
    Select(m_fontD);
    TextAt(m_nLineLeft, m_nLineY, ReportText::SetPointDetails);
    m_nLineY += 2 * m_h;
    Select(m_fontB);
    TextAt(m_nLineLeft, m_nLineY, Format(ReportText::NumberOfSetPoints, setPoints.GetCount()));
    m_nLineY += 2 * m_h;
    if (!setPoints.IsEmpty())
    {
        Select(m_fontB);
        Headings(spHeadings);
        m_nLineY += 2 * m_h;
    }
    // Rows keep the list's order. The dwell type belongs to the channel rather than the setpoint,
    // so it is looked up by channel number for each row.
    for (const CSetPoint& sp : setPoints.Items())
    {
        EnsureRoom(1, program, contHeadings, m_fontB);
        Select(m_fontC);
        Headings({QString::fromLatin1(StrFormat("%-5u", sp.GetChannel()).c_str()),
                  DwellName(program.GetChannelDwellType(sp.GetChannel())),
                  QString::fromLatin1(StrFormat("%-5u", sp.GetOn()).c_str()),
                  QString::fromLatin1(StrFormat("%-5u", sp.GetOff()).c_str())});
        m_nLineY += m_h;
    }
}

void CReportPrinter::PrintAllPrograms()
{
    // Begins the page that program 0 continues on. Print() comes here only with at least one
    // program, otherwise this title would stand alone.
    PrintPageHeading(QString::fromLatin1(ReportText::Programs));
    Measure(m_fontB);
    for (int i = 0; i < theApp.m_programs.GetCount(); ++i)
        PrintProgram(i, i == 0);
}

void CReportPrinter::PrintGraphic(int index)
{
    const CProgram program = theApp.m_programs.GetCopy(index);
    BeginPage();
    Measure(m_fontE);
    TextAt((m_nLeft + m_nRight) / 2 + 85, m_nTop + m_h,
           QString::fromLatin1(ReportText::GraphicTitle) + Latin1(program.GetName()), Qt::AlignHCenter);
    m_nLineY += 4 * m_h;

    // The chart is laid out at its own print size and scaled to fill the area below the title,
    // so it has the same size on paper at any resolution.
    const QRectF area(m_nLineLeft, m_nLineY, m_nRight - 75 - m_nLineLeft, m_nBottomLimit - 10 - m_nLineY);
    // Without room the page keeps its title and gets no chart. Returning here also keeps a zero
    // height from becoming a zero scale that the width is divided by.
    if (area.width() <= 0 || area.height() <= 0)
        return;
    const int chartHeight = CChartLayout::ContentHeight(true) + 4;
    // The height decides the scale, and the width is then converted to chart pixels to fill the
    // area. For a chartHeight of 1060, an area 650 wide and 954 high gives a scale of 0.9 and a
    // chartWidth of 722.
    const qreal scale = area.height() / chartHeight;
    const int chartWidth = static_cast<int>(area.width() / scale);
    SChartOptions options;
    options.printing = true;
    options.showValues = m_options.showValues;
    m_pPainter->save();
    // Moved before scaling, so the offset counts in hundredths of an inch and not in chart pixels.
    m_pPainter->translate(area.topLeft());
    m_pPainter->scale(scale, scale);
    DrawChart(*m_pPainter, program, QRect(0, 0, chartWidth, chartHeight), options);
    m_pPainter->restore();
    // Taken after restore(), when the transform again maps hundredths of an inch to device pixels;
    // before it, the chart's own shift and scale would be applied to the area as well.
    m_lastChartArea = m_pPainter->transform().mapRect(area);
    if (m_bKeepTextBoxes)
    {
        // The chart's texts do not pass through TextAt(), so their boxes are collected here. The
        // same arguments give the geometry that was drawn, and toPage repeats the painter's shift
        // and scale to bring the boxes into the units of the others.
        const CChartLayout layout = LayoutChart(program, QRect(0, 0, chartWidth, chartHeight), options);
        QTransform toPage;
        toPage.translate(area.left(), area.top());
        toPage.scale(scale, scale);
        for (const SChartText& text : ChartTexts(layout))
            m_textBoxes.push_back({m_nPage, toPage.mapRect(QRectF(ChartTextBox(layout, text))), text.text});
    }
}

// ---------------------------------------------------------------------------------------------

bool CReportPrinter::CanPrint(const SReportOptions& options, std::string& error)
{
    // An unknown program number refuses the whole report, even when the system attributes were
    // asked for too.
    if (!options.allPrograms && theApp.m_programs.FindIndex(options.programNumber) < 0)
    {
        error = ReportText::InvalidProgram;
        return false;
    }
    // A report of nothing would be one empty page.
    if (!options.systemAttributes && options.allPrograms && theApp.m_programs.IsEmpty())
    {
        error = ReportText::NothingToPrint;
        return false;
    }
    return true;
}

bool CReportPrinter::Print(QPagedPaintDevice& device, const SReportOptions& options)
{
    // State left by an earlier run is cleared first, so one object can print several reports, each
    // numbered from page 1.
    m_options = options;
    m_strError.clear();
    m_textBoxes.clear();
    m_nPage = 0;
    m_bPageOpen = false;
    // Comes before painter.begin(), so a refused report does not start a document on the device.
    if (!CanPrint(options, m_strError))
        return false;
    const int count = theApp.m_programs.GetCount();
    // -1 is never used as an index: the branches below read `single` only for a one-program
    // report, whose number CanPrint() has just found.
    const int single = options.allPrograms ? -1 : theApp.m_programs.FindIndex(options.programNumber);

    QPainter painter;
    if (!painter.begin(&device))
    {
        m_strError = ReportText::CannotPaint;
        return false;
    }
    // Borrowed pointers to the local painter and the caller's device, set for the sections and
    // cleared once the painter has ended.
    m_pPainter = &painter;
    m_pDevice = &device;
    const qreal dpi = device.logicalDpiY();
    // From here one unit is a hundredth of an inch on both axes; at 300 dpi the factor is 3.
    painter.scale(device.logicalDpiX() / 100.0, dpi / 100.0);
    // The printable area in whole inches.
    m_nLeft = 0;
    // The division drops any part of an inch: 2480 pixels at 300 dpi count as 8 inches, so the
    // right edge is 800.
    m_nRight = 100 * (device.width() / std::max(1, device.logicalDpiX()));
    m_nBottom = 100 * (device.height() / std::max(1, device.logicalDpiY()));
    // The top margin is one and a half lines of a plain 10-point text.
    const int plain = 14;
    m_nTop = plain + plain / 2;

    if (options.systemAttributes)
        PrintSystemAttributes();
    if (options.allPrograms)
    {
        if (count > 0)
            PrintAllPrograms();
    }
    else
    {
        PrintProgram(single, false);
    }
    // Charts come after all the text pages, one page each, in the order of the programs.
    if (options.graphics)
    {
        if (options.allPrograms)
        {
            for (int i = 0; i < count; ++i)
                PrintGraphic(i);
        }
        else
        {
            PrintGraphic(single);
        }
    }
    painter.end();
    m_pPainter = nullptr;
    m_pDevice = nullptr;
    return true;
}
