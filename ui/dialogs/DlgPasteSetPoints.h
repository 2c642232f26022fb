#pragma once
// Asks which channel the copied setpoints of one source channel go to.

#include <QDialog>

#include <cstdint>

class QLabel;
class QSpinBox;

class CDlgPasteSetPoints : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgPasteSetPoints(uint32_t sourceChannel, QWidget* parent = nullptr);

    uint32_t DestChannel() const;
    QLabel* SourceLabel() const { return m_pSource; }
    QSpinBox* ChannelField() const { return m_pChannel; }

private:
    QLabel* m_pSource = nullptr;
    QSpinBox* m_pChannel = nullptr;
};
