#pragma once
// Setup > System Attributes: three tabs over a copy of theApp.m_sysAttr. OK commits the copy
// (exec() == Accepted), Cancel leaves the project as it was.

#include "PropSAEdit.h"

#include <QDialog>

#include <array>

class QTabWidget;
class CPropSAGeneral;
class CPropSAModZ;
class CPropSADebounceInputs;

class CPropSheetSA : public QDialog
{
    Q_OBJECT

public:
    explicit CPropSheetSA(QWidget* parent = nullptr);
    ~CPropSheetSA() override;

    QTabWidget* Tabs() const { return m_pTabs; }
    CPropSAGeneral* GeneralPage() const { return m_pGeneral; }
    CPropSAModZ* ModZPage() const { return m_pModZ; }
    CPropSADebounceInputs* DebouncePage() const { return m_pDebounce; }

public slots:
    // Writes the pages the user opened into the copy; on a refusal the sheet stays open on
    // that page, otherwise the copy is committed and the sheet closes.
    void accept() override;

private:
    CPropSAEdit m_edit;
    QTabWidget* m_pTabs = nullptr;
    CPropSAGeneral* m_pGeneral = nullptr;
    CPropSAModZ* m_pModZ = nullptr;
    CPropSADebounceInputs* m_pDebounce = nullptr;
    // Pages the user opened; only they are written back.
    std::array<bool, 3> m_visited{};
};
