/*
 * Declares the window that shows a device information record; the accessors hand out its fields,
 * which stay owned by the dialog through their Qt parents.
 */
#pragma once
// "DRAXO Information": the record the information request gave.

#include "DeviceInfo.h"

#include <QDialog>

class QLineEdit;

class CDlgDeviceInfo : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgDeviceInfo(const DeviceInfo& info, QWidget* parent = nullptr);

    QLineEdit* DeviceType() const { return m_type; }
    QLineEdit* BootRevision() const { return m_boot; }
    QLineEdit* ExecRevision() const { return m_exec; }
    QLineEdit* Hardware() const { return m_hardware; }
    QLineEdit* ExecMemory() const { return m_execMemory; }
    QLineEdit* UserMemory() const { return m_userMemory; }
    QLineEdit* RunningFrom() const { return m_runningFrom; }

signals:
    // Emitted when Help is pressed; the dialog opens no help itself, so whoever creates it must
    // connect this.
    void helpRequested();

private:
    QLineEdit* m_type = nullptr;
    QLineEdit* m_boot = nullptr;
    QLineEdit* m_exec = nullptr;
    QLineEdit* m_hardware = nullptr;
    QLineEdit* m_execMemory = nullptr;
    QLineEdit* m_userMemory = nullptr;
    QLineEdit* m_runningFrom = nullptr;
};
