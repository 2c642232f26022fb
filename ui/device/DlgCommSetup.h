#pragma once
// "Communication Setup": group and unit, the port (COM1 to COM4 with the serial device each
// opens, or Ethernet with an IP address and a port), over CCommSetupModel. OK writes the
// settings into the link; saving the project stores them.

#include "CommSetup.h"
#include "PortAccess.h"

#include <QDialog>

#include <vector>

class CSerialPortItems;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

class CDlgCommSetup : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgCommSetup(QWidget* parent = nullptr, CPanelLink& link = ThePanelLink());

    QComboBox* GroupList() const { return m_group; }
    QSpinBox* UnitEdit() const { return m_unit; }
    QComboBox* PortList() const { return m_port; }
    QComboBox* DeviceList() const { return m_device; }
    QLabel* DeviceDescription() const { return m_description; }
    QPushButton* RefreshButton() const { return m_refresh; }
    // Under the port list: which ports a group keeps this user from, and the fix; hidden when
    // every port can be opened.
    QLabel* GroupNote() const { return m_groupNote; }
    QLineEdit* IPEdit() const { return m_ip; }
    QSpinBox* EthernetPortEdit() const { return m_ethernetPort; }

    // Lists the serial ports again, keeping what was typed.
    void RefreshPorts();
    // The port list the dialog shows; tests give a fixed one.
    void SetPortLister(std::function<std::vector<SSerialPort>()> lister);
    // Who may open which port; tests give a fixed answer.
    void SetPermissionChecker(
        std::function<std::vector<SPortPermission>(const std::vector<std::string>&)> checker);

    void accept() override;

private:
    void OnPortChanged();
    void UpdateDescription();

    CPanelLink& m_link;
    CCommSetupModel m_model;
    std::function<std::vector<SSerialPort>()> m_lister;
    std::function<std::vector<SPortPermission>(const std::vector<std::string>&)> m_checker;
    std::vector<SSerialPort> m_ports;
    QComboBox* m_group = nullptr;
    QSpinBox* m_unit = nullptr;
    QComboBox* m_port = nullptr;
    QGroupBox* m_serialGroup = nullptr;
    QComboBox* m_device = nullptr;
    CSerialPortItems* m_portItems = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_groupNote = nullptr;
    QPushButton* m_refresh = nullptr;
    QGroupBox* m_ethernetGroup = nullptr;
    QLineEdit* m_ip = nullptr;
    QSpinBox* m_ethernetPort = nullptr;
};
