#include "SerialPortItems.h"

#include <QStandardItem>

void CSerialPortItems::SetPorts(const std::vector<SSerialPort>& ports)
{
    clear();
    for (const SSerialPort& port : ports)
    {
        auto* item = new QStandardItem(Label(port));
        item->setData(QString::fromStdString(port.strPath), PATH_ROLE);
        if (!port.strDescription.empty())
            item->setToolTip(QString::fromStdString(port.strDescription));
        appendRow(item);
    }
}

QVariant CSerialPortItems::data(const QModelIndex& index, int role) const
{
    // An editable combo box puts an item's edit text into its field and shows the display text
    // in its list.
    if (role == Qt::EditRole)
        return QStandardItemModel::data(index, PATH_ROLE);
    return QStandardItemModel::data(index, role);
}

QString CSerialPortItems::Label(const SSerialPort& port)
{
    const QString path = QString::fromStdString(port.strPath);
    if (port.strDescription.empty())
        return path;
    return path + QStringLiteral("  ") + QString::fromStdString(port.strDescription);
}
