/*
 * Edits the link's communication settings through a CCommSetupModel. The constructor fills the
 * controls from the model and the link, and accept copies them back into the model, which checks
 * and stores them. In between, OnPortChanged decides whether the serial or the Ethernet group can
 * be used, and RefreshPorts renews the device list and the permission note. Both end in
 * UpdateDescription, which reads m_ports, so that list has to be current before it is called.
 */
#include "DlgCommSetup.h"

#include "DeviceDialogParts.h"
#include "DeviceDialogTexts.h"
#include "DesktopPlatform.h"
#include "SerialPortItems.h"
#include "WholeContents.h"
#include "ZORVEApp.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace DeviceDialogParts;

namespace
{
// Makes the label for a form row. The row may hold a layout instead of the field itself, as with
// the serial device, so the buddy and the accessible name are set here by hand.
QLabel* Buddy(const char* text, QWidget* field, QWidget* parent)
{
    auto* label = new QLabel(Text(text), parent);
    label->setBuddy(field);
    field->setAccessibleName(Text(text));
    return label;
}
} // namespace

// The lister and the checker start as the real system queries, so the constructor's own refresh
// already asks the computer.
CDlgCommSetup::CDlgCommSetup(QWidget* parent, CPanelLink& link)
    : QDialog(parent), m_link(link), m_model(link), m_lister([] { return ListSerialPorts(); }),
      m_checker(CheckPortPermissions)
{
    setObjectName(QStringLiteral("commSetupDialog"));
    setWindowTitle(Text(DeviceDialogText::SetupTitle));

    auto* addressGroup = new QGroupBox(Text(DeviceDialogText::SetupAddressGroup), this);
    auto* addressForm = new QFormLayout(addressGroup);
    m_group = new QComboBox(addressGroup);
    for (const std::string& item : CCommSetupModel::GroupChoices())
        m_group->addItem(QString::fromStdString(item));
    // Set before the signals are connected, so filling in the stored choices triggers no slot.
    m_group->setCurrentIndex(m_model.m_nGroupIndex);
    m_unit = new QSpinBox(addressGroup);
    m_unit->setRange(0, CPanelLink::MAX_UNIT);
    m_unit->setValue(m_link.m_wUnit);
    m_port = new QComboBox(addressGroup);
    for (const std::string& item : CCommSetupModel::PortChoices())
        m_port->addItem(QString::fromStdString(item));
    m_port->setCurrentIndex(m_model.m_nPortIndex);
    addressForm->addRow(Buddy(DeviceDialogText::SetupGroup, m_group, addressGroup), m_group);
    addressForm->addRow(Buddy(DeviceDialogText::SetupUnit, m_unit, addressGroup), m_unit);
    addressForm->addRow(Buddy(DeviceDialogText::SetupPort, m_port, addressGroup), m_port);
    auto* note = new QLabel(Text(DeviceDialogText::SetupDirectNote), addressGroup);
    // One line: a wrapped label does not always get the height it needs in a form, and then
    // squeezes the rows above it at larger scales.
    addressForm->addRow(note);

    m_serialGroup = new QGroupBox(Text(DeviceDialogText::SetupSerialGroup), this);
    auto* serialLayout = new QVBoxLayout(m_serialGroup);
    auto* serialForm = new QFormLayout;
    serialLayout->addLayout(serialForm);
    m_device = new QComboBox(m_serialGroup);
    // Editable, so a device path that the list does not offer can still be typed.
    m_device->setEditable(true);
    // Without this, pressing Enter would add the typed text to the list as if it were a port.
    m_device->setInsertPolicy(QComboBox::NoInsert);
    // The width follows the minimum length of 28 characters, not the longest item, so a long port
    // name cannot stretch the window.
    m_device->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_device->setMinimumContentsLength(28);
    m_portItems = new CSerialPortItems(m_device);
    m_device->setModel(m_portItems);
    m_refresh = Button(DeviceDialogText::SetupRefresh, m_serialGroup);
    auto* deviceRow = new QHBoxLayout;
    deviceRow->addWidget(m_device, 1);
    deviceRow->addWidget(m_refresh);
    serialForm->addRow(Buddy(DeviceDialogText::SetupDevice, m_device, m_serialGroup), deviceRow);
    m_description = new QLabel(m_serialGroup);
    m_description->setWordWrap(true);
    m_description->setAccessibleName(Text(DeviceDialogText::SetupDevice));
    // The empty label puts the description in the field column, right under the device list.
    serialForm->addRow(QString(), m_description);
    // Below the form rather than in it: a wrapped label gets the height it needs in a box layout.
    m_groupNote = new QLabel(m_serialGroup);
    m_groupNote->setObjectName(QStringLiteral("portGroupNote"));
    m_groupNote->setWordWrap(true);
    m_groupNote->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_groupNote->setAccessibleName(Text(DeviceDialogText::SetupGroupNoteName));
    m_groupNote->hide();
    serialLayout->addWidget(m_groupNote);

    m_ethernetGroup = new QGroupBox(Text(DeviceDialogText::SetupEthernetGroup), this);
    auto* ethernetForm = new QFormLayout(m_ethernetGroup);
    m_ip = new QLineEdit(QString::fromStdString(m_model.m_strIP), m_ethernetGroup);
    m_ip->setPlaceholderText(QStringLiteral("192.168.0.10"));
    m_ethernetPort = new QSpinBox(m_ethernetGroup);
    m_ethernetPort->setRange(CPanelLink::MIN_ETHERNET_PORT, CPanelLink::MAX_ETHERNET_PORT);
    m_ethernetPort->setValue(m_link.m_wEthernetPort);
    ethernetForm->addRow(Buddy(DeviceDialogText::SetupIP, m_ip, m_ethernetGroup), m_ip);
    ethernetForm->addRow(
        Buddy(DeviceDialogText::SetupEthernetPort, m_ethernetPort, m_ethernetGroup),
        m_ethernetPort);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(addressGroup);
    layout->addWidget(m_serialGroup);
    layout->addWidget(m_ethernetGroup);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgCommSetup::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgCommSetup::reject);
    connect(m_port, &QComboBox::currentIndexChanged, this, &CDlgCommSetup::OnPortChanged);
    // Emitted for a picked item as well as for typing, so the description follows both.
    connect(m_device, &QComboBox::currentTextChanged, this, &CDlgCommSetup::UpdateDescription);
    connect(m_refresh, &QPushButton::clicked, this, &CDlgCommSetup::RefreshPorts);

    // The list is filled first and the stored path written over it. OnPortChanged is called by
    // hand because its signal comes only when the index changes, and the groups and the
    // placeholder need their first state.
    RefreshPorts();
    m_device->setEditText(QString::fromStdString(m_model.m_strDevicePath));
    OnPortChanged();
    KeepContentsWhole(this);
}

// The constructor has already listed the ports with the default lister, so the list is read again
// at once to show the new one's answer.
void CDlgCommSetup::SetPortLister(std::function<std::vector<SSerialPort>()> lister)
{
    m_lister = std::move(lister);
    RefreshPorts();
}

void CDlgCommSetup::SetPermissionChecker(
    std::function<std::vector<SPortPermission>(const std::vector<std::string>&)> checker)
{
    m_checker = std::move(checker);
    RefreshPorts();
}

void CDlgCommSetup::RefreshPorts()
{
    // Remembered because replacing the items can change the edit text; it is put back below.
    const QString typed = m_device->currentText();
    m_ports = m_lister();
    std::vector<std::string> paths;
    for (const SSerialPort& port : m_ports)
        paths.push_back(port.strPath);
    // An empty note means there is nothing to tell, and the label is then hidden so that it takes
    // no room.
    const std::string note = PortGroupNote(m_checker(paths), CurrentUserName());
    m_groupNote->setText(QString::fromStdString(note));
    m_groupNote->setVisible(!note.empty());
    // Replacing the items and restoring the text would each run UpdateDescription on a
    // half-updated box. Signals are held back and the description is updated once at the end.
    const QSignalBlocker block(m_device);
    m_portItems->SetPorts(m_ports);
    m_device->setEditText(typed);
    UpdateDescription();
}

// Called for each change of port and once from the constructor. Only enables and disables the
// groups; what was entered in the other one stays and is still handed to the model on OK.
void CDlgCommSetup::OnPortChanged()
{
    const int index = m_port->currentIndex();
    const bool bEthernet = index == CCommSetupModel::ETHERNET_INDEX;
    m_serialGroup->setEnabled(!bEthernet);
    m_ethernetGroup->setEnabled(bEthernet);
    // Empty means the usual device of the chosen COM port.
    const int com = bEthernet ? 1 : index + 1;
    // The list counts from 0 and the COM names from 1, so index 2 gives COM3. With Ethernet chosen
    // COM1 stands in, only to give the disabled field a placeholder.
    const QString usual = DesktopPlatform::UsualSerialDevice(com);
    const QString name = QStringLiteral("COM%1").arg(com);
    // Where the port is its own device (Windows) its name says it all.
    m_device->lineEdit()->setPlaceholderText(
        usual == name ? usual : Text(DeviceDialogText::SetupDeviceDefault).arg(usual, name));
    UpdateDescription();
}

// Looks for the path in m_ports by exact match, ignoring spaces around it, and shows that port's
// description. With an empty field it shows the number of ports found, or that there are none; an
// unlisted path clears the line.
void CDlgCommSetup::UpdateDescription()
{
    const std::string path = m_device->currentText().trimmed().toStdString();
    for (const SSerialPort& port : m_ports)
        if (port.strPath == path)
        {
            m_description->setText(QString::fromStdString(port.strDescription));
            return;
        }
    if (path.empty() && m_ports.empty())
        m_description->setText(Text(DeviceDialogText::SetupNoPorts));
    else if (path.empty())
        m_description->setText(
            Text(DeviceDialogText::SetupPortsFound).arg(static_cast<int>(m_ports.size())));
    else
        m_description->clear();
}

// Closes the dialog only when the model has applied and saved everything. Otherwise the window
// stays open with the focus on the field the model names, and the other entries are kept.
void CDlgCommSetup::accept()
{
    m_model.m_nGroupIndex = m_group->currentIndex();
    m_model.m_strUnit = m_unit->cleanText().toStdString();
    m_model.m_nPortIndex = m_port->currentIndex();
    // Trimmed, so a field holding only spaces counts as empty, which means the usual device.
    m_model.m_strDevicePath = m_device->currentText().trimmed().toStdString();
    m_model.m_strIP = m_ip->text().toStdString();
    m_model.m_strEthernetPort = m_ethernetPort->cleanText().toStdString();
    // Stored at once: a technician who sets the port and quits keeps it, and is not asked to
    // save a project that did not change.
    if (!m_model.ApplyAndSave())
    {
        switch (m_model.GetFailedField())
        {
        case CCommSetupModel::EField::Group:
            m_group->setFocus();
            break;
        case CCommSetupModel::EField::Unit:
            m_unit->setFocus();
            m_unit->selectAll();
            break;
        case CCommSetupModel::EField::DevicePath:
            m_device->setFocus();
            break;
        case CCommSetupModel::EField::IP:
            m_ip->setFocus();
            m_ip->selectAll();
            break;
        case CCommSetupModel::EField::EthernetPort:
            m_ethernetPort->setFocus();
            break;
        // No field to blame: the window stays open and the focus stays where it is.
        case CCommSetupModel::EField::None:
            break;
        }
        return;
    }
    QDialog::accept();
}
