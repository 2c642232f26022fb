#pragma once
// The report's print dialog: all programs or one program number, the system-attributes page and
// the charts. A view over CPrintSelection.

#include "report/PrintSelection.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CDlgPrint : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgPrint(QWidget* parent = nullptr);

    const CPrintSelection& Selection() const { return m_selection; }
    // Print: Accept of the selection; a number the project does not have keeps the dialog open
    // after its message.
    void accept() override;

    QRadioButton* AllButton() const { return m_all; }
    QRadioButton* NumberButton() const { return m_one; }
    QLineEdit* NumberEdit() const { return m_number; }
    QCheckBox* SystemBox() const { return m_system; }
    QCheckBox* GraphicsBox() const { return m_graphics; }
    QPushButton* PrintButton() const { return m_print; }

private:
    void Show();

    CPrintSelection m_selection;
    QRadioButton* m_all = nullptr;
    QRadioButton* m_one = nullptr;
    QLineEdit* m_number = nullptr;
    QCheckBox* m_system = nullptr;
    QCheckBox* m_graphics = nullptr;
    QPushButton* m_print = nullptr;
};
