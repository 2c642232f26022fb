/*
 * Gathers three pages over one set of stored attributes and writes their changes to the project in
 * a single commit. On OK the pages run in the order General, ModZ, Debounce, because the ModZ
 * counts depend on the scale factor that General may have changed. The first refusal brings its
 * page to the front and ends the try before anything reaches theApp.
 */
#include "PropSheetSA.h"

#include "DialogButtons.h"
#include "MessageService.h"
#include "PropSADebounceInputs.h"
#include "PropSAGeneral.h"
#include "PropSAModZ.h"
#include "PropSATexts.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

CPropSheetSA::CPropSheetSA(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromLatin1(PropSAText::Caption));
    m_pTabs = new QTabWidget(this);
    // The pages show the stored values; what they write goes into the copy.
    m_pGeneral = new CPropSAGeneral(m_edit.Stored(), m_pTabs);
    m_pModZ = new CPropSAModZ(m_edit.Stored(), m_pTabs);
    m_pDebounce = new CPropSADebounceInputs(m_edit.Stored(), m_pTabs);
    // The tab order must match the indexes of m_visited used in accept.
    m_pTabs->addTab(m_pGeneral, QString::fromLatin1(PropSAText::TabGeneral));
    m_pTabs->addTab(m_pModZ, QString::fromLatin1(PropSAText::TabModZ));
    m_pTabs->addTab(m_pDebounce, QString::fromLatin1(PropSAText::TabDebounce));
    m_visited.fill(false);
    // The first tab is open from the start, and its currentChanged came before the connection
    // below.
    m_visited[0] = true;
    connect(m_pTabs, &QTabWidget::currentChanged, this,
            [this](int index)
            {
                if (index >= 0 && index < static_cast<int>(m_visited.size()))
                {
                    m_visited[static_cast<size_t>(index)] = true;
                }
            });

    QDialogButtonBox* buttons = DialogButtons::OkCancelHelpRow(this, QStringLiteral("system-attributes"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs);
    layout->addWidget(buttons);
}

CPropSheetSA::~CPropSheetSA() = default;

void CPropSheetSA::accept()
{
    // Each try starts again from the stored values, so a refused try leaves nothing behind.
    m_edit.Copy() = m_edit.Stored();
    CSystemAttributes& copy = m_edit.Copy();
    if (m_visited[0] && !m_pGeneral->Apply(copy))
    {
        m_pTabs->setCurrentWidget(m_pGeneral);
        return;
    }
    const bool scaleChanged = copy.GetScaleFactor() != m_edit.Stored().GetScaleFactor();
    // After a scale change the counts are checked even if this tab was never opened, but its
    // channel lists are left out.
    if ((m_visited[1] || scaleChanged) && !m_pModZ->Apply(copy, scaleChanged, m_visited[1]))
    {
        m_pTabs->setCurrentWidget(m_pModZ);
        return;
    }
    if (m_visited[2])
    {
        m_pDebounce->Apply(copy);
    }
    // The attributes are already written when this result comes back, so the user is told and the
    // sheet still closes.
    if (m_edit.Commit() == CPropSAEdit::ECommit::ProgramsRefusedScale)
    {
        AfxMessageBox(PropSAText::ScaleFactorNotSet, MB_OK);
    }
    QDialog::accept();
}
