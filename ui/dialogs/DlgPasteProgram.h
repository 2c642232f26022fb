#pragma once
// Asks where a copied program goes: a new number and name. OK closes only on a destination the
// project can take; otherwise the reason is shown and the dialog stays open.

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QSpinBox;

class CDlgPasteProgram : public QDialog
{
    Q_OBJECT

public:
    explicit CDlgPasteProgram(QWidget* parent = nullptr);

    // Before each prompt: the source. The number field starts at 1, the name keeps what was
    // typed at the previous prompt of the same paste.
    void SetSource(uint32_t number, const std::string& name);
    uint32_t DestNumber() const;
    std::string DestName() const;

    QLabel* SourceNumberLabel() const { return m_pSourceNumber; }
    QLabel* SourceNameLabel() const { return m_pSourceName; }
    QSpinBox* NumberField() const { return m_pNumber; }
    QLineEdit* NameField() const { return m_pName; }

public slots:
    void accept() override;

private:
    QLabel* m_pSourceNumber = nullptr;
    QLabel* m_pSourceName = nullptr;
    QSpinBox* m_pNumber = nullptr;
    QLineEdit* m_pName = nullptr;
};
