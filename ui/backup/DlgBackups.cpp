/*
 * Lists the kept backups in a table and hands the path of the selected row to one of two
 * callbacks, one that opens the file and one that restores it. Reload fills the table, first at
 * the end of construction and again after a restore. The buttons depend on SelectedPath alone:
 * UpdateControls enables them by it, and OnOpen and OnRestore ask it again before they act.
 */
#include "DlgBackups.h"

#include "BackupFolder.h"
#include "BackupListModel.h"
#include "BackupWindowTexts.h"
#include "TextUtil.h"
#include "WholeContents.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

CDlgBackups::CDlgBackups(Opener opener, const std::string& folder, QWidget* parent,
                         Restorer restorer)
    : QDialog(parent), m_opener(std::move(opener)), m_restorer(std::move(restorer)),
      m_strFolder(folder)
{
    setObjectName(QStringLiteral("backupsDialog"));
    setWindowTitle(QString::fromLatin1(BackupWindowText::Title));

    auto* intro = new QLabel(QString::fromLatin1(BackupWindowText::Intro), this);
    intro->setWordWrap(true);
    m_folder = new QLabel(this);
    m_folder->setObjectName(QStringLiteral("backupsFolder"));
    m_folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_folder->setWordWrap(true);

    m_model = new CBackupListModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("backupsTable"));
    m_table->setAccessibleName(QString::fromLatin1(BackupWindowText::TableName));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setShowGrid(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->setWordWrap(false);
    // Whole rows are chosen with the arrow keys; Tab leaves the list for the buttons.
    m_table->setTabKeyNavigation(false);

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("backupsNote"));
    m_note->setWordWrap(true);

    m_open = new QPushButton(QString::fromLatin1(BackupWindowText::Open), this);
    m_close = new QPushButton(QString::fromLatin1(BackupWindowText::Close), this);
    m_open->setDefault(true);
    m_restore = new QPushButton(QString::fromLatin1(BackupWindowText::RestoreButton), this);
    m_restore->setObjectName(QStringLiteral("restoreBackup"));
    // Without a restorer the button is hidden, not left out, so UpdateControls and the tab order
    // can use m_restore without a null check.
    m_restore->setVisible(static_cast<bool>(m_restorer));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_restore);
    buttons->addStretch(1);
    buttons->addWidget(m_open);
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_folder);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_note);
    layout->addLayout(buttons);

    connect(m_open, &QPushButton::clicked, this, &CDlgBackups::OnOpen);
    connect(m_restore, &QPushButton::clicked, this, &CDlgBackups::OnRestore);
    // Tab goes along the buttons as they stand, the restore on the left first.
    setTabOrder(m_table, m_restore);
    setTabOrder(m_restore, m_open);
    setTabOrder(m_open, m_close);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
    // The clicked index is not needed: the press has already selected its row, and OnOpen goes by
    // the selection.
    connect(m_table, &QTableView::doubleClicked, this, [this] { OnOpen(); });

    // Has to follow the creation of the model, labels, table and buttons, because Reload uses them
    // all through their pointers.
    Reload();
    const int em = fontMetrics().averageCharWidth();
    // The size follows the font: an average character width of 7 pixels gives 560 by 350.
    resize(em * 80, em * 50);
    KeepContentsWhole(this);
}

void CDlgBackups::Reload()
{
    std::string error;
    std::string folder = m_strFolder;
    // A folder given to the constructor wins; the default is looked up only when that one is
    // empty. If the lookup yields nothing either, its error text goes into the note.
    if (folder.empty())
        folder = BackupFolder::DefaultFolder(error);
    if (folder.empty())
    {
        m_folder->clear();
        m_model->Load(std::string());
        m_note->setText(QString::fromLatin1(BackupWindowText::NoFolder)
                            .replace(QStringLiteral("%s"), QString::fromStdString(error)));
    }
    else
    {
        m_folder->setText(QString::fromLatin1(BackupWindowText::Folder)
                              .replace(QStringLiteral("%s"), QString::fromStdString(folder)));
        m_model->Load(folder);
        m_note->setText(QString::fromLatin1(BackupWindowText::Empty));
    }
    // Both branches set the note's text, but it is seen only while the table has no rows.
    m_note->setVisible(m_model->rowCount() == 0);
    m_table->resizeColumnsToContents();
    // Each load selects the top row, so after a restore the selection does not stay on the backup
    // that was restored.
    if (m_model->rowCount() > 0)
        m_table->selectRow(0);
    // Reload runs more than once, and a plain connect would add another connection each time;
    // UniqueConnection refuses a repeated one on the same selection model.
    connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CDlgBackups::UpdateControls, Qt::UniqueConnection);
    // Called directly because the first load selects its row before the connection exists, and an
    // empty list selects nothing at all.
    UpdateControls();
}

QString CDlgBackups::SelectedPath() const
{
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return {};
    // A row without an entry gives the same empty path as no selection, so callers have one case
    // to test.
    const SBackupEntry* entry = m_model->Entry(rows.front().row());
    return entry != nullptr ? QString::fromStdString(entry->strPath) : QString();
}

void CDlgBackups::UpdateControls()
{
    m_open->setEnabled(!SelectedPath().isEmpty());
    m_restore->setEnabled(!SelectedPath().isEmpty());
}

void CDlgBackups::OnRestore()
{
    const QString path = SelectedPath();
    if (path.isEmpty() || !m_restorer)
        return;
    m_restorer(path);
    // The restore has kept what the DRAXO held before it, as any transfer does.
    Reload();
}

void CDlgBackups::OnOpen()
{
    const QString path = SelectedPath();
    if (path.isEmpty() || !m_opener)
        return;
    // The window closes only when the opener reports success; otherwise the list stays, with its
    // selection, for another choice.
    if (m_opener(path))
        accept();
}
