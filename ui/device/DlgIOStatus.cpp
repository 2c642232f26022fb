/*
 * Shows a reading of the device's inputs and outputs and renews it on request, by a single read or
 * by monitoring. Begin sets the read mode and hands the monitor to the driver; readings and
 * percentages come back through the observer callbacks, and OnFinished returns the controls to
 * idle. Two flags steer this: m_bMonitoring decides whether readings also go to the live feed, and
 * m_bCloseWanted holds a close back until the run has ended. A stop is only a request, so the
 * window stays busy until OnFinished.
 */
#include "DlgIOStatus.h"

#include "DeviceDialogParts.h"
#include "DeviceDialogTexts.h"
#include "Lamp.h"
#include "TextProgressBar.h"
#include "live/LiveFeed.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace DeviceDialogParts;

namespace
{
QLineEdit* Number(const char* name, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setReadOnly(true);
    edit->setAccessibleName(Text(name));
    edit->setAlignment(Qt::AlignRight);
    // Measured from the longest decimal a signed 32-bit integer can have, 11 characters with its
    // sign, plus one space.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("-2147483648 ")));
    return edit;
}

// Setting the text of a line edit drops the user's selection even when the text is the same.
// Skipping equal values lets a selection survive while monitoring repeats the reading.
void SetIfChanged(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

// A lamp with its text to the right, in one cell of a grid.
CLamp* AddLamp(QGridLayout* grid, int row, int column, const QString& name, QWidget* parent)
{
    auto* lamp = new CLamp(name, parent);
    auto* label = new QLabel(name, parent);
    // Each column of lamps takes two grid columns, the lamp at 2 * column and its label right
    // after it: column 3 uses grid columns 6 and 7.
    grid->addWidget(lamp, row, column * 2);
    grid->addWidget(label, row, column * 2 + 1);
    return lamp;
}
} // namespace

CDlgIOStatus::CDlgIOStatus(const IOStatus& status, QWidget* parent, CPanelLink& link)
    : QDialog(parent), m_monitor(link)
{
    setObjectName(QStringLiteral("ioStatusDialog"));
    setWindowTitle(Text(DeviceDialogText::IOStatusTitle));

    auto* numbers = new QFormLayout;
    m_mode = new QLabel(this);
    m_mode->setAccessibleName(Text(DeviceDialogText::IOMode));
    // The device's mode is read but, as on the device's own panel, not shown.
    m_mode->hide();
    m_rpm = Number(DeviceDialogText::IORpm, this);
    m_position = Number(DeviceDialogText::IOPosition, this);
    m_zero = Number(DeviceDialogText::IOZeroOffset, this);
    numbers->addRow(Text(DeviceDialogText::IORpm), m_rpm);
    numbers->addRow(Text(DeviceDialogText::IOPosition), m_position);
    numbers->addRow(Text(DeviceDialogText::IOZeroOffset), m_zero);

    auto* inputs = new QGroupBox(Text(DeviceDialogText::IOInputs), this);
    auto* inputGrid = new QGridLayout(inputs);
    // Index 0 holds the lamp labelled 1; InputLamp and ChannelLamp take numbers from 1 and
    // subtract the one again.
    for (int i = 0; i < IOStatus::INPUTS; ++i)
        m_inputs[static_cast<std::size_t>(i)] =
            AddLamp(inputGrid, i, 0, Text(DeviceDialogText::IOInput).arg(i + 1), inputs);
    inputGrid->setColumnStretch(1, 1);
    // The empty row below the last lamp takes up spare height, so the lamps stay together at the
    // top.
    inputGrid->setRowStretch(IOStatus::INPUTS, 1);

    auto* legend = new QGroupBox(Text(DeviceDialogText::IOLegend), this);
    auto* legendGrid = new QGridLayout(legend);
    AddLamp(legendGrid, 0, 0, Text(DeviceDialogText::IOOn), legend)->SetOn(true);
    AddLamp(legendGrid, 1, 0, Text(DeviceDialogText::IOOff), legend);
    legendGrid->setColumnStretch(1, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(numbers);
    left->addWidget(inputs);
    left->addWidget(legend);
    left->addStretch(1);

    // Four columns of eight, channel 1 at the top left, as the outputs are wired in banks.
    auto* channels = new QGroupBox(Text(DeviceDialogText::IOChannels), this);
    auto* channelGrid = new QGridLayout(channels);
    channelGrid->setHorizontalSpacing(channelGrid->horizontalSpacing() * 2);
    // The remainder gives the row and the quotient the column: channel 12 has c = 11, so it stands
    // in row 3 of column 1, both counted from 0.
    for (int c = 0; c < IOStatus::OUTPUTS; ++c)
        m_channels[static_cast<std::size_t>(c)] = AddLamp(
            channelGrid, c % 8, c / 8, Text(DeviceDialogText::IOChannel).arg(c + 1), channels);

    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addWidget(channels, 1);

    m_progress = DeviceDialogParts::ProgressBar(this, DeviceDialogText::IOMonitorProgress);
    m_progress->SetStep(2);
    QSizePolicy keep = m_progress->sizePolicy();
    // The hidden bar keeps its room, so the window's contents do not shift when monitoring starts
    // or ends.
    keep.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(keep);
    m_progress->hide();

    m_refresh = Button(DeviceDialogText::IORefresh, this);
    m_monitorButton = Button(DeviceDialogText::IOStartMonitoring, this);
    m_close = Button(DeviceDialogText::Close, this);
    // The button's width must not jump when its text changes.
    m_monitorButton->setMinimumWidth(qMax(
        m_monitorButton->sizeHint().width(),
        m_monitorButton->fontMetrics().horizontalAdvance(Text(DeviceDialogText::IOEndMonitoring)) +
            m_monitorButton->fontMetrics().averageCharWidth() * 4));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_refresh);
    buttons->addWidget(m_monitorButton);
    buttons->addStretch(1);
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    connect(m_refresh, &QPushButton::clicked, this, &CDlgIOStatus::OnRefresh);
    connect(m_monitorButton, &QPushButton::clicked, this, &CDlgIOStatus::OnMonitoring);
    connect(m_close, &QPushButton::clicked, this, &CDlgIOStatus::OnClose);

    // Attached only after all widgets exist, since the callbacks write to them without checking
    // for null.
    m_monitor.SetObserver(this);
    Show(status);
    UpdateControls();
}

// Members are destroyed in reverse order of declaration, so the driver goes before the monitor it
// was given.
CDlgIOStatus::~CDlgIOStatus()
{
    // The monitor's destructor cancels and waits; nothing may reach this window by then.
    m_monitor.SetObserver(nullptr);
    // Covers a window destroyed during monitoring: with the observer gone, OnFinished can no
    // longer end the feed.
    CLiveFeed::Instance().End();
}

void CDlgIOStatus::Show(const IOStatus& status)
{
    m_mode->setText(Text(status.GetModeText()));
    SetIfChanged(m_rpm, QString::number(status.m_wRpm));
    SetIfChanged(m_position, QString::number(status.m_nPosition));
    SetIfChanged(m_zero, QString::number(status.m_nZeroOffset));
    for (int i = 1; i <= IOStatus::INPUTS; ++i)
        InputLamp(i)->SetOn(status.IsInputOn(i));
    for (int c = 1; c <= IOStatus::OUTPUTS; ++c)
        ChannelLamp(c)->SetOn(status.IsOutputOn(c));
}

// Callers must have checked that nothing is running. The mode and the flag are set before the
// driver starts, so that even the first callback finds them right. A single read leaves the bar
// hidden.
void CDlgIOStatus::Begin(bool bSingle)
{
    m_monitor.SetSingleRead(bSingle);
    m_bMonitoring = !bSingle;
    if (m_bMonitoring)
    {
        m_progress->SetPos(0);
        m_progress->show();
        m_monitorButton->setText(Text(DeviceDialogText::IOEndMonitoring));
    }
    m_driver.Start(m_monitor);
    UpdateControls();
}

void CDlgIOStatus::OnRefresh()
{
    if (!IsBusy() && !m_bCloseWanted)
        Begin(true);
}

void CDlgIOStatus::OnMonitoring()
{
    if (m_bCloseWanted)
        return;
    // Tested before IsBusy, because both hold while monitoring and the click then means stop. A
    // click while only a single read or the last read after a stop is in flight does nothing.
    if (m_bMonitoring)
    {
        // The read in flight finishes; OnFinished then frees Refresh and Start.
        m_bMonitoring = false;
        // The flag is already false here, so a reading that still arrives is shown but not
        // published to the feed just ended.
        CLiveFeed::Instance().End();
        m_monitor.Stop();
        m_monitorButton->setText(Text(DeviceDialogText::IOStartMonitoring));
        m_progress->hide();
        UpdateControls();
        return;
    }
    if (!IsBusy())
        Begin(false);
}

void CDlgIOStatus::OnClose()
{
    if (!IsBusy())
    {
        // The base version is named because this class's own reject leads back here; calling that
        // would recurse without end.
        QDialog::reject();
        return;
    }
    if (m_bCloseWanted)
    {
        // Asked twice: do not wait for a device that takes its time.
        m_driver.Cancel();
        return;
    }
    // OnFinished looks at this flag to carry out the close. It serves a single read as well as
    // monitoring.
    m_bCloseWanted = true;
    m_bMonitoring = false;
    CLiveFeed::Instance().End();
    m_monitor.Stop();
    m_monitorButton->setText(Text(DeviceDialogText::IOStartMonitoring));
    m_progress->hide();
    UpdateControls();
}

void CDlgIOStatus::reject()
{
    OnClose();
}

void CDlgIOStatus::UpdateControls()
{
    // After End Monitoring the window is still busy but no longer monitoring, so both Refresh and
    // the monitoring button are disabled until OnFinished.
    const bool bBusy = IsBusy();
    m_refresh->setEnabled(!bBusy && !m_bCloseWanted);
    // While monitoring, the same button ends it; a stop waits for the read in flight.
    m_monitorButton->setEnabled(!m_bCloseWanted && (!bBusy || m_bMonitoring));
    m_close->setEnabled(true);
}

void CDlgIOStatus::OnReading(const IOStatus& status)
{
    Show(status);
    // Only monitoring moves the chart's live line; the read that finishes after a stop does not.
    if (m_bMonitoring)
        CLiveFeed::Instance().Publish(
            status, static_cast<int>(m_monitor.GetMinimumInterval().count()));
}

void CDlgIOStatus::OnProgress(int nPercent)
{
    // Percentages of a single read are dropped, as the bar is hidden then.
    if (m_bMonitoring)
        m_progress->SetPos(nPercent);
}

// The result is ignored because the controls return to idle in the same way however the run ended.
void CDlgIOStatus::OnFinished(ESequenceResult)
{
    // A failed read has shown its messages; the last values stay on screen.
    m_bMonitoring = false;
    // After a stop this is the second call for the run; it is needed when monitoring ends without
    // one, as on a failed read.
    CLiveFeed::Instance().End();
    m_monitorButton->setText(Text(DeviceDialogText::IOStartMonitoring));
    m_progress->hide();
    UpdateControls();
    if (m_bCloseWanted)
    {
        m_bCloseWanted = false;
        QDialog::reject();
    }
}
