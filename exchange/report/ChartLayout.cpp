#include "ChartLayout.h"

#include "DwellType.h"
#include "Program.h"

#include <algorithm>
#include <limits>

namespace
{
// The handles are thin strips just outside a bar's ends, as tall as a value text's gap.
constexpr int kHandleDepth = 3;
constexpr int kHandleWidth = 2;

// Between a value and its bar, and between two values of one row side by side.
constexpr int kValueGap = 2;
constexpr int kValueSpacing = 4;

bool Contains(const QRect& rect, const QPoint& point)
{
    return rect.isValid() && rect.contains(point);
}
} // namespace

int CChartLayout::XFromValue(uint32_t value) const
{
    const int64_t span = static_cast<int64_t>(lastValue) - firstValue;
    const int64_t offset = static_cast<int64_t>(value) - firstValue;
    if (span <= 0)
        return RowX0();
    // Rounded toward minus infinity, so values left of the visible stretch stay left of it.
    const int64_t scaled = offset * RowWidth();
    int64_t pixels = scaled / span;
    if (scaled % span != 0 && scaled < 0)
        --pixels;
    return RowX0() + static_cast<int>(std::clamp<int64_t>(pixels, -(1 << 24), 1 << 24));
}

uint32_t CChartLayout::ValueFromX(int x) const
{
    const int64_t span = static_cast<int64_t>(lastValue) - firstValue;
    const int64_t width = RowWidth();
    if (span <= 0 || width <= 0 || scaleFactor == 0)
        return 0;
    const int64_t d = static_cast<int64_t>(x) - RowX0();
    // ceil(d * span / width), also for d < 0.
    const int64_t scaled = d * span;
    int64_t offset = scaled / width;
    if (scaled % width != 0 && scaled > 0)
        ++offset;
    const int64_t value = firstValue + offset;
    return static_cast<uint32_t>(std::clamp<int64_t>(value, 0, scaleFactor - 1));
}

SChartHit CChartLayout::HitTest(const QPoint& point) const
{
    SChartHit hit;
    if (empty)
        return hit;
    for (size_t k = 0; k < bars.size(); ++k)
    {
        if (Contains(bars[k].rect, point))
            return {ChartHitKind::Bar, bars[k].setPoint, static_cast<int>(k)};
    }
    for (size_t k = 0; k < bars.size(); ++k)
    {
        const SChartBar& bar = bars[k];
        const QRect& r = bar.rect;
        // A wrapped bar's second piece starts at the row start, which is no value of its own; its
        // right end is the off value, while the first piece ends at the row end.
        const bool wrapped = k + 1 < bars.size() && bars[k + 1].second && bars[k + 1].setPoint == bar.setPoint;
        const QRect onHandle(r.left(), r.top() - kHandleDepth, kHandleWidth, kHandleDepth);
        const QRect offHandle(r.right() - kHandleWidth + 1, r.bottom() + 1, kHandleWidth, kHandleDepth);
        if (!bar.second && Contains(onHandle, point))
            return {ChartHitKind::OnEdge, bar.setPoint, static_cast<int>(k)};
        if (!wrapped && Contains(offHandle, point))
            return {ChartHitKind::OffEdge, bar.setPoint, static_cast<int>(k)};
    }
    return hit;
}

int CChartLayout::RowPitch(bool printing, const CChartMetrics& metrics)
{
    const int barHeight = printing ? 11 : 15;
    const int values = barHeight + 2 * (kValueGap + metrics.ValueHeight()) + kValueSpacing / 2;
    // The two captions in the column on the left (see ChannelCaption and TypeCaption), clear of
    // the next row's.
    const int channelBaseline = barHeight - 2;
    const int typeBaseline = std::max(barHeight + 10, channelBaseline + metrics.Ascent() + 1);
    const int captions = typeBaseline + metrics.Descent() + 1 - (channelBaseline - metrics.Ascent());
    return std::max({printing ? 30 : 40, values, captions});
}

int CChartLayout::ContentHeight(bool printing)
{
    return 95 + kChannels * RowPitch(printing, *CChartMetrics::Default());
}

QRect CChartLayout::RowBand(int row) const
{
    if (empty || row < 0 || row >= kChannels)
        return QRect();
    const QRect& r = rows[row];
    // Above: the on values standing on the bars. Below: the off values hanging under them, and
    // the captions in the column on the left.
    const int valueTop = r.top() - kValueGap - metrics->ValueHeight();
    const int captionTop = ChannelCaption(row).baseline - metrics->Ascent();
    const int top = std::min(valueTop, captionTop) - 1;
    const int valueBottom = r.top() + r.height() + kValueGap + metrics->ValueHeight();
    const int captionBottom = TypeCaption(row).baseline + metrics->Descent();
    const int bottom = std::max(valueBottom, captionBottom) + 1;
    return QRect(background.left(), top, background.width(), bottom - top);
}

SChartText CChartLayout::ChannelCaption(int row) const
{
    const QRect& r = rows[row];
    const int columnWidth = labelRight - frame.left();
    const int width = metrics->ChannelWidth(row);
    return {metrics->ChannelText(row), frame.left() + (columnWidth - width) / 2, r.top() + r.height() - 2, width};
}

SChartText CChartLayout::TypeCaption(int row) const
{
    const QRect& r = rows[row];
    const int columnWidth = labelRight - frame.left();
    const int width = metrics->CaptionWidth(rowTypes[row]);
    // Under the channel's caption, which has no descenders, however large the font.
    const int baseline = std::max(r.top() + r.height() + 10, ChannelCaption(row).baseline + metrics->Ascent() + 1);
    return {metrics->CaptionText(rowTypes[row]), frame.left() + (columnWidth - width) / 2, baseline, width};
}

std::vector<SChartText> ChartTexts(const CChartLayout& layout)
{
    std::vector<SChartText> texts;
    if (layout.empty)
        return texts;
    texts = layout.texts;
    for (const SChartTick& tick : layout.ticks)
    {
        if (!tick.label.text.isEmpty())
            texts.push_back(tick.label);
    }
    for (int row = 0; row < CChartLayout::kChannels; ++row)
    {
        texts.push_back(layout.ChannelCaption(row));
        texts.push_back(layout.TypeCaption(row));
    }
    texts.insert(texts.end(), layout.values.begin(), layout.values.end());
    return texts;
}

QRect ChartTextBox(const CChartLayout& layout, const SChartText& text)
{
    return layout.metrics->Metrics().tightBoundingRect(text.text).translated(text.x, text.baseline);
}

namespace
{
SChartText Text(const CChartMetrics& metrics, const QString& text, int x, int baseline)
{
    return {text, x, baseline, metrics.Width(text)};
}

// Centred horizontally in [left, right), baseline 2 pixels above `bottom`.
SChartText Centred(const CChartMetrics& metrics, const QString& text, int left, int right, int bottom)
{
    SChartText placed = Text(metrics, text, left, bottom - 2);
    placed.x = left + (right - left - placed.width) / 2;
    return placed;
}

// The legend's entries, left to right: the heading, the three swatches with their names, and the
// scale factor.
struct SLegendItem
{
    QString text;
    bool swatch = false;
};

constexpr int kSwatchSize = 15;
constexpr int kSwatchGap = 4;
constexpr int kLegendGap = 8;
constexpr int kLegendMargin = 6;

std::vector<SLegendItem> LegendItems(const CProgram& program)
{
    return {{QStringLiteral("Color Captions:"), false},
            {QStringLiteral("Angle Off"), true},
            {QStringLiteral("Time Off"), true},
            {QStringLiteral("Velocity"), true},
            {QStringLiteral("Scale Factor:  %1").arg(program.GetScaleFactor()), false}};
}

int ItemWidth(const CChartMetrics& metrics, const SLegendItem& item)
{
    return (item.swatch ? kSwatchSize + kSwatchGap : 0) + metrics.Width(item.text);
}

// Lines of the legend one below the other when the chart is too narrow for one.
int LegendLinePitch(const CChartMetrics& metrics)
{
    return std::max(kSwatchSize + 5, metrics.LineHeight() + 4);
}

struct SLegendPlaces
{
    std::vector<SChartText> texts;
    QRect swatches[3];
    int lines = 1;
    int end = 0; // right end of the last text
};

// On one line each entry keeps its usual place unless the font makes the one before it too wide;
// then it moves right so that no two texts touch.
SLegendPlaces OnOneLine(const CChartMetrics& metrics, const std::vector<SLegendItem>& items, int left, int top)
{
    SLegendPlaces places;
    const int bottom = top + 25;
    SChartText captions = Centred(metrics, items[0].text, left + 10, left + 85, bottom);
    captions.x = std::max(captions.x, left + 2);
    places.texts.push_back(captions);
    int end = captions.x + captions.width;
    const int usual[] = {110, 205, 300};
    for (int i = 0; i < 3; ++i)
    {
        const int swatch = std::max(left + usual[i], end + kLegendGap + 4);
        places.swatches[i] = QRect(swatch, top + 10, kSwatchSize, kSwatchSize);
        SChartText text = Centred(metrics, items[i + 1].text, swatch + 20, swatch + 70, bottom);
        text.x = std::max(text.x, swatch + kSwatchSize + kSwatchGap);
        places.texts.push_back(text);
        end = text.x + text.width;
    }
    SChartText scale = Centred(metrics, items[4].text, left + 395, left + 455, bottom);
    scale.x = std::max(scale.x, end + 2 * kLegendGap);
    places.texts.push_back(scale);
    places.end = scale.x + scale.width;
    return places;
}

// Filled line by line from the left; a text too long for a line of its own is shortened.
SLegendPlaces OnLines(const CChartMetrics& metrics, const std::vector<SLegendItem>& items, int left, int right,
                      int top)
{
    SLegendPlaces places;
    const int pitch = LegendLinePitch(metrics);
    int line = 0;
    int x = left + kLegendMargin;
    int swatch = 0;
    for (const SLegendItem& item : items)
    {
        const int itemWidth = ItemWidth(metrics, item);
        if (x > left + kLegendMargin && x + itemWidth > right - kLegendMargin)
        {
            ++line;
            x = left + kLegendMargin;
        }
        const int lineTop = top + line * pitch;
        int textX = x;
        if (item.swatch)
        {
            places.swatches[swatch++] = QRect(x, lineTop + 10, kSwatchSize, kSwatchSize);
            textX += kSwatchSize + kSwatchGap;
        }
        SChartText text = Text(metrics, item.text, textX, lineTop + 23);
        const int room = right - kLegendMargin - textX;
        if (text.width > room)
        {
            text.text = metrics.Metrics().elidedText(item.text, Qt::ElideRight, std::max(room, 0));
            text.width = metrics.Width(text.text);
        }
        if (!text.text.isEmpty())
            places.texts.push_back(text);
        x += itemWidth + 2 * kLegendGap;
    }
    places.lines = line + 1;
    return places;
}

SLegendPlaces PlaceLegend(const CChartMetrics& metrics, const CProgram& program, int left, int right, int top)
{
    const std::vector<SLegendItem> items = LegendItems(program);
    SLegendPlaces places = OnOneLine(metrics, items, left, top);
    if (places.end <= right - kLegendMargin)
        return places;
    return OnLines(metrics, items, left, right, top);
}

int LegendShift(const CChartMetrics& metrics, const CProgram& program, int frameWidth)
{
    return (PlaceLegend(metrics, program, 0, frameWidth, 0).lines - 1) * LegendLinePitch(metrics);
}

void LayOutLegend(CChartLayout& layout, const CChartMetrics& metrics, const CProgram& program)
{
    const SLegendPlaces places = PlaceLegend(metrics, program, layout.frame.left(),
                                             layout.frame.left() + layout.frame.width(), layout.frame.top());
    layout.texts.insert(layout.texts.end(), places.texts.begin(), places.texts.end());
    std::copy(std::begin(places.swatches), std::end(places.swatches), std::begin(layout.swatches));
}

void LayOutScale(CChartLayout& layout, const CChartMetrics& metrics, const CProgram& program)
{
    constexpr int kTickPitch = 40;
        constexpr int kGap = 4;
    const int left = layout.frame.left();
    // Below the legend, however many lines it took.
    const int top = layout.headerY - 55;
    const int right = layout.frame.left() + layout.frame.width();
    const int barWidth = layout.RowWidth();
    const int rowEnd = layout.labelRight + barWidth;

    // A tick every 40 pixels with the value found there, its label a little left of it and
    // held inside the scale; one that would run into the label before it is left out.
    const uint32_t span = layout.lastValue - layout.firstValue;
    const int tickBaseline = layout.headerY + 2 + metrics.Ascent();
    int previousEnd = std::numeric_limits<int>::min() / 2;
    for (int k = 1; k <= barWidth / kTickPitch; ++k)
    {
        SChartTick tick;
        tick.x = layout.labelRight + kTickPitch * k;
        const uint64_t value =
            layout.firstValue + static_cast<uint64_t>(span) * kTickPitch * k / static_cast<uint64_t>(barWidth);
        tick.label = Text(metrics, QString::number(value), tick.x - 5, tickBaseline);
        tick.label.x = std::min(tick.label.x, rowEnd - tick.label.width);
        if (tick.label.x < previousEnd + kGap)
            tick.label = SChartText();
        else
            previousEnd = tick.label.x + tick.label.width;
        layout.ticks.push_back(tick);
    }

    // The ends of the scale: its first value at the row start, its last ending at the row end.
    layout.firstLabel = QString::number(layout.firstValue);
    layout.lastLabel = QString::number(layout.lastValue - 1);
    const int labelBaseline = top + 43 + metrics.Ascent();
    const SChartText first = Text(metrics, layout.firstLabel, layout.labelRight, labelBaseline);
    SChartText last = Text(metrics, layout.lastLabel, rowEnd - metrics.Width(layout.lastLabel), labelBaseline);
    last.x = std::max(last.x, first.x + first.width + kGap);

    // The headings share that line: "Channel" over the captions, the title centred over the
    // rows and shortened rather than run over the scale's end labels.
    layout.texts.push_back(Centred(metrics, QStringLiteral("Channel"), left, layout.labelRight, top + 50));
    const QString title = QStringLiteral("SetPoints for Program : ") + QString::fromLatin1(program.GetName().c_str());
    SChartText placed = Centred(metrics, title, left + 75, right, top + 50);
    const int from = first.x + first.width + 2 * kGap;
    const int to = last.x - 2 * kGap;
    if (placed.width > to - from)
    {
        placed.text = metrics.Metrics().elidedText(title, Qt::ElideRight, std::max(to - from, 0));
        placed.width = metrics.Width(placed.text);
        placed.x = from;
    }
    else
    {
        placed.x = std::clamp(placed.x, from, to - placed.width);
    }
    if (!placed.text.isEmpty())
        layout.texts.push_back(placed);
    layout.texts.push_back(first);
    if (last.x + last.width <= right + 12)
        layout.texts.push_back(last);
}
// One line of values along a row (above or below its bars): each wants to stand at `x`, is held
// inside the row, and moves right past the value before it; one that would then run past the
// row's end is left out, as a value over another could be read as neither.
struct SWantedValue
{
    SChartText text;
    int x = 0;
};

void PackValues(std::vector<SWantedValue>& wanted, int rowStart, int rowEnd, std::vector<SChartText>& placed)
{
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const SWantedValue& a, const SWantedValue& b) { return a.x < b.x; });
    int end = std::numeric_limits<int>::min() / 2;
    for (SWantedValue& value : wanted)
    {
        const int x = std::max(std::clamp(value.x, rowStart, std::max(rowStart, rowEnd - value.text.width)),
                               end + kValueSpacing);
        if (x + value.text.width > rowEnd)
            continue;
        value.text.x = x;
        placed.push_back(value.text);
        end = x + value.text.width;
    }
    wanted.clear();
}

void LayOutValues(CChartLayout& layout)
{
    const CChartMetrics& metrics = *layout.metrics;
    const int rowStart = layout.RowX0();
    const int rowEnd = rowStart + layout.RowWidth();
    std::vector<SWantedValue> above[CChartLayout::kChannels];
    std::vector<SWantedValue> below[CChartLayout::kChannels];
    for (size_t k = 0; k < layout.bars.size(); ++k)
    {
        const SChartBar& bar = layout.bars[k];
        if (bar.second)
            continue;
        // A wrapped bar's off value hangs under the end of its second piece.
        const QRect* last = &bar.rect;
        if (k + 1 < layout.bars.size() && layout.bars[k + 1].second && layout.bars[k + 1].setPoint == bar.setPoint)
            last = &layout.bars[k + 1].rect;
        QString on = QString::number(bar.on);
        QString off = QString::number(bar.off);
        if (bar.type == DwellSpeedSwitch)
        {
            on += QStringLiteral(" RPM");
            off += QStringLiteral(" RPM");
        }
        else if (bar.type == DwellAngleOnTimeOff)
        {
            off += QStringLiteral(" MSec");
        }
        const int onBaseline = bar.rect.top() - kValueGap - metrics.ValueDescent();
        const int offBaseline = last->top() + last->height() + kValueGap + metrics.ValueAscent();
        const SChartText onText = Text(metrics, on, 0, onBaseline);
        const SChartText offText = Text(metrics, off, 0, offBaseline);
        above[bar.row].push_back({onText, bar.rect.left()});
        below[bar.row].push_back({offText, last->left() + last->width() - offText.width});
    }
    for (int row = 0; row < CChartLayout::kChannels; ++row)
    {
        PackValues(above[row], rowStart, rowEnd, layout.values);
        PackValues(below[row], rowStart, rowEnd, layout.values);
    }
}
} // namespace

int ChartContentHeight(const CProgram& program, int width, bool printing)
{
    const CChartMetrics& metrics = *CChartMetrics::Default();
    const int legendShift = LegendShift(metrics, program, width - 12);
    return 95 + legendShift + CChartLayout::kChannels * CChartLayout::RowPitch(printing, metrics);
}

CChartLayout LayoutChart(const CProgram& program, const QRect& rect, const SChartOptions& options)
{
    return LayoutChart(program, rect, options, CChartMetrics::Default());
}

CChartLayout LayoutChart(const CProgram& program, const QRect& rect, const SChartOptions& options,
                         std::shared_ptr<const CChartMetrics> metrics)
{
    CChartLayout layout;
    layout.metrics = std::move(metrics);
    layout.printing = options.printing;
    layout.rowPitch = CChartLayout::RowPitch(options.printing, *layout.metrics);
    const int pad = options.printing ? 4 : 0;
    layout.barHeight = 15 - pad;
    layout.scaleFactor = std::max<uint32_t>(program.GetScaleFactor(), 1);
    const uint32_t s = layout.scaleFactor;
    layout.firstValue = 0;
    layout.lastValue = s;
    if (options.lastValue > options.firstValue && options.lastValue <= s)
    {
        layout.firstValue = options.firstValue;
        layout.lastValue = options.lastValue;
    }

    const CChartMetrics& text = *layout.metrics;
    const int left = rect.left();
    const int top = rect.top() - options.scrollY;
    const int right0 = rect.left() + rect.width();
    // The chart is as tall as its rows at least; the part below the rectangle is simply not seen.
    const int legendShift = LegendShift(text, program, rect.width() - 12);
    layout.contentHeight = 95 + legendShift + CChartLayout::kChannels * layout.rowPitch;
    const int bottom0 = std::max(rect.top() + rect.height(), top + layout.contentHeight + 2);
    const int right = right0 - 12;
    const int bottom = bottom0 - 2;
    const int labelWidth = text.LabelWidth();
    const int barWidth = right - left - labelWidth;
    layout.background = QRect(left, top, right0 - left, bottom0 - top);
    // Nothing to draw in a sliver: no bar width means nothing to divide by either.
    if (rect.width() < CChartLayout::kLabelWidth || barWidth <= 0 || rect.height() <= 0)
        return layout;
    layout.empty = false;
    layout.frame = QRect(left, top, right - left, bottom - top);
    layout.legend = QRect(left, top, right - left, 30 + legendShift);
    layout.headerY = top + legendShift + 55;
    layout.labelRight = left + labelWidth;
    for (int i = 0; i < CChartLayout::kChannels; ++i)
    {
        const int y = top + legendShift + 95 + i * layout.rowPitch;
        layout.rows[i] = QRect(layout.labelRight, y, barWidth, layout.barHeight);
        layout.rowTypes[i] = program.GetDwellType(i);
    }
    LayOutLegend(layout, text, program);
    LayOutScale(layout, text, program);

    // Bars, in the order of the setpoint list.
    const std::vector<CSetPoint>& setPoints = program.GetSetPoints().Items();
    const int x0 = layout.RowX0();
    const int x1 = x0 + barWidth;
    const int fixedLength = barWidth * 15 / 100;
    layout.bars.reserve(setPoints.size() + setPoints.size() / 2);
    for (size_t j = 0; j < setPoints.size(); ++j)
    {
        const CSetPoint& sp = setPoints[j];
        const uint32_t channel = sp.GetChannel();
        if (channel < 1 || channel > static_cast<uint32_t>(CChartLayout::kChannels))
            continue;
        const QRect& row = layout.rows[channel - 1];
        const uint32_t type = layout.rowTypes[channel - 1];
        const bool marked = static_cast<int>(j) == options.movingSetPoint || static_cast<int>(j) == options.selectedSetPoint;
        auto add = [&](int from, int to, bool second)
        {
            from = std::max(from, x0);
            to = std::min(to, x1);
            // Pieces outside the visible stretch, and empty ones, are not drawn or hit.
            if (to <= from && !(to == from && from >= x0 && from < x1))
                return;
            SChartBar bar;
            bar.rect = QRect(from, row.top(), std::max(to - from, 1), row.height());
            bar.setPoint = static_cast<int>(j);
            bar.second = second;
            bar.row = static_cast<int>(channel) - 1;
            bar.type = type;
            bar.on = sp.GetOn();
            bar.off = sp.GetOff();
            bar.marked = marked;
            layout.bars.push_back(bar);
        };
        const int xOn = layout.XFromValue(sp.GetOn());
        const int xOff = layout.XFromValue(sp.GetOff());
        switch (type)
        {
        case DwellSpeedSwitch:
            // Its values are speeds; the bar stands at a fixed place.
            add(x0 + barWidth * 30 / 100, x0 + barWidth * 30 / 100 + fixedLength, false);
            break;
        case DwellAngleOnTimeOff:
            // The off value is a time.
            add(xOn, xOn + fixedLength, false);
            break;
        default:
            if (type == DwellAngleOnAngleOff && sp.GetOn() > sp.GetOff())
            {
                // From the on value to the end of the scale, then from its start to the off value.
                add(xOn, layout.XFromValue(s), false);
                add(layout.XFromValue(0), xOff, true);
            }
            else
            {
                add(xOn, xOff, false);
            }
            break;
        }
    }
    if (options.showValues)
        LayOutValues(layout);
    return layout;
}

QRegion ChartDifference(const CChartLayout& before, const CChartLayout& after, const SChartOptions& beforeOptions,
                        const SChartOptions& afterOptions)
{
    const QRegion whole = QRegion(before.background) | QRegion(after.background);
    const bool sameFrame =
        before.empty == after.empty && before.printing == after.printing && before.metrics == after.metrics &&
        before.background == after.background && before.frame == after.frame && before.labelRight == after.labelRight &&
        before.headerY == after.headerY && before.legend == after.legend && before.rowPitch == after.rowPitch && before.barHeight == after.barHeight &&
        before.texts == after.texts && before.ticks == after.ticks && before.scaleFactor == after.scaleFactor &&
        before.firstValue == after.firstValue && before.lastValue == after.lastValue &&
        std::equal(std::begin(before.swatches), std::end(before.swatches), std::begin(after.swatches)) &&
        beforeOptions.showValues == afterOptions.showValues && beforeOptions.showGrid == afterOptions.showGrid;
    if (!sameFrame)
        return whole;
    if (after.empty)
        return QRegion();

    // Each row's pieces in drawing order; what a piece shows is all but its setpoint's index,
    // which a re-sort changes without changing a pixel.
    std::vector<const SChartBar*> rowsBefore[CChartLayout::kChannels];
    std::vector<const SChartBar*> rowsAfter[CChartLayout::kChannels];
    for (const SChartBar& bar : before.bars)
        rowsBefore[bar.row].push_back(&bar);
    for (const SChartBar& bar : after.bars)
        rowsAfter[bar.row].push_back(&bar);
    auto same = [](const SChartBar* a, const SChartBar* b)
    {
        return a->rect == b->rect && a->second == b->second && a->type == b->type && a->on == b->on &&
               a->off == b->off && a->marked == b->marked;
    };
    QRegion changed;
    for (int row = 0; row < CChartLayout::kChannels; ++row)
    {
        const bool equal = before.rowTypes[row] == after.rowTypes[row] && before.rows[row] == after.rows[row] &&
                           std::equal(rowsBefore[row].begin(), rowsBefore[row].end(), rowsAfter[row].begin(),
                                      rowsAfter[row].end(), same);
        if (!equal)
            changed |= after.RowBand(row);
    }
    return changed;
}
