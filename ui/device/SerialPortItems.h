#pragma once
// The serial ports as the communication setup's device list shows them: the list names each port
// with what the system knows of it ("COM5  USB Serial Device (COM5)", "/dev/ttyUSB0  FT232R USB
// UART"), while choosing one puts only its path into the field, since that is what the link opens.

#include "PortList.h"

#include <QStandardItemModel>

#include <vector>

class CSerialPortItems : public QStandardItemModel
{
    Q_OBJECT
public:
    using QStandardItemModel::QStandardItemModel;

    void SetPorts(const std::vector<SSerialPort>& ports);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The list's text of one port.
    static QString Label(const SSerialPort& port);

private:
    static constexpr int PATH_ROLE = Qt::UserRole + 1;
};
