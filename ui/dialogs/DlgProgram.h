#pragma once
// The modeless program editor: number, name, description, the scale factor (shown only) and
// the dwell type and speed compensation of channels 1 .. 16.

#include "DlgProgramEditor.h"

#include <QDialog>

class CDlgProgramGrid;
class QLineEdit;
class QPushButton;

class CDlgProgram : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgProgram(QWidget* parent = nullptr);
    ~CDlgProgram() override;

    // Targets the program at `index` (-1: add mode) and shows it. False when the editor closed
    // instead (the project holds as many programs as it can).
    bool Retarget(int index);
    int EditIndex() const { return m_editor.EditIndex(); }
    CDlgProgramEditor& Editor() { return m_editor; }

    SProgramForm Form() const;
    QLineEdit* NumberEdit() const { return m_pNumber; }
    QLineEdit* NameEdit() const { return m_pName; }
    QLineEdit* DescriptionEdit() const { return m_pDescription; }
    QLineEdit* ScaleFactorEdit() const { return m_pScaleFactor; }
    CDlgProgramGrid* Grid() const { return m_pGrid; }
    QPushButton* ApplyButton() const { return m_pApply; }
    QPushButton* CloseButton() const { return m_pClose; }

public slots:
    void OnApply();
    // Close and Esc: asks first when a field was changed and not stored.
    void reject() override;

signals:
    // After a program was stored: its row (the new last row after an add).
    void applied(int row);
    void closed();

private:
    void Show();
    void Focus(const SProgramApply& result);

    CDlgProgramEditor m_editor;
    QLineEdit* m_pNumber = nullptr;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pDescription = nullptr;
    QLineEdit* m_pScaleFactor = nullptr;
    CDlgProgramGrid* m_pGrid = nullptr;
    QPushButton* m_pApply = nullptr;
    QPushButton* m_pClose = nullptr;
};
