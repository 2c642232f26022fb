#pragma once
// "Read Input / Output Status": speed, position, zero offset and lamps for the 4 inputs and the
// 32 channels, with Refresh (one read) and Start/End Monitoring (reads until stopped) over
// CIOMonitor. Stopping lets the read in flight finish before Refresh and Start are usable again;
// Close (also Esc and the window's close button) waits for it the same way, with the window alive.

#include "IOMonitor.h"
#include "SequenceDriver.h"

#include <QDialog>

#include <array>

class CLamp;
class CTextProgressBar;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgIOStatus : public QDialog, public IIOMonitorObserver
{
    Q_OBJECT
public:
    // Shows `status`, the reading the command took before opening the window.
    explicit CDlgIOStatus(const IOStatus& status, QWidget* parent = nullptr,
                          CPanelLink& link = ThePanelLink());
    ~CDlgIOStatus() override;

    void OnRefresh();
    void OnMonitoring();
    void OnClose();
    void reject() override;

    bool IsMonitoring() const { return m_bMonitoring; }
    bool IsBusy() const { return m_driver.IsRunning(); }
    CIOMonitor& Monitor() { return m_monitor; }

    QPushButton* RefreshButton() const { return m_refresh; }
    QPushButton* MonitorButton() const { return m_monitorButton; }
    QPushButton* CloseButton() const { return m_close; }
    QLineEdit* RpmField() const { return m_rpm; }
    QLineEdit* PositionField() const { return m_position; }
    QLineEdit* ZeroOffsetField() const { return m_zero; }
    QLabel* ModeField() const { return m_mode; }
    CLamp* InputLamp(int input) const { return m_inputs.at(static_cast<std::size_t>(input - 1)); }
    CLamp* ChannelLamp(int channel) const
    {
        return m_channels.at(static_cast<std::size_t>(channel - 1));
    }
    CTextProgressBar* ProgressBar() const { return m_progress; }

protected:
    void OnReading(const IOStatus& status) override;
    void OnProgress(int nPercent) override;
    void OnFinished(ESequenceResult eResult) override;

private:
    void Show(const IOStatus& status);
    void Begin(bool bSingle);
    void UpdateControls();

    CIOMonitor m_monitor;
    CSequenceDriver m_driver;
    bool m_bMonitoring = false;
    bool m_bCloseWanted = false;
    QLabel* m_mode = nullptr;
    QLineEdit* m_rpm = nullptr;
    QLineEdit* m_position = nullptr;
    QLineEdit* m_zero = nullptr;
    std::array<CLamp*, IOStatus::INPUTS> m_inputs{};
    std::array<CLamp*, IOStatus::OUTPUTS> m_channels{};
    CTextProgressBar* m_progress = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_monitorButton = nullptr;
    QPushButton* m_close = nullptr;
};
