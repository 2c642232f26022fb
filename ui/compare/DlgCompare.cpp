/*
 * Lays out a comparison as a summary line, optional notes and an expanded tree, with a single
 * button to close it. The diff is read only during construction, where CompareTree supplies both
 * the count and the rows, so the caller may drop it afterwards. Notes can still be added later
 * through AddNote.
 */
#include "DlgCompare.h"

#include "CompareTexts.h"
#include "CompareTree.h"
#include "TextUtil.h"
#include "WholeContents.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

CDlgCompare::CDlgCompare(const SProjectDiff& diff, const QString& title, const QString& otherName,
                         QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("compareDialog"));
    setWindowTitle(title);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("compareSummary"));
    m_summary->setWordWrap(true);
    const int count = CompareTree::CountDifferences(diff);
    // Equality is tested first, so a count of 0 is not put into words for equal projects. The
    // number is filled in before the name, because a file name containing "%d" would otherwise be
    // changed as well.
    m_summary->setText(
        diff.IsEqual() ? QString::fromLatin1(CompareText::Same)
        : count == 1   ? QString::fromLatin1(CompareText::OneDifference)
                           .replace(QStringLiteral("%s"), otherName)
                       : QString::fromLatin1(CompareText::DifferenceCount)
                             .replace(QStringLiteral("%d"), QString::number(count))
                             .replace(QStringLiteral("%s"), otherName));

    m_notes = new QLabel(this);
    m_notes->setObjectName(QStringLiteral("compareNotes"));
    m_notes->setWordWrap(true);
    // Stays hidden, and takes no room in the layout, until AddNote has something to show.
    m_notes->hide();
    if (diff.bOrderDiffers)
        AddNote(QString::fromLatin1(CompareText::OrderDiffers));

    m_model = new QStandardItemModel(this);
    // The left name must be this constant, since Fill recognises the open project by it.
    CompareTree::Fill(*m_model, diff, QString::fromLatin1(CompareText::OpenProject), otherName);
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("compareTree"));
    m_tree->setAccessibleName(QString::fromLatin1(CompareText::TreeName));
    m_tree->setModel(m_model);
    m_tree->setUniformRowHeights(true);
    m_tree->setAlternatingRowColors(true);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Expands the rows present now, so it has to come after the model is filled and set.
    m_tree->expandAll();
    // A value is never cut short: the columns take their whole texts and the view scrolls
    // sideways when the window is too narrow for them.
    m_tree->setTextElideMode(Qt::ElideNone);
    // A tree's header stretches its last column by default, which would override the fit to
    // contents set next.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_tree->setVisible(!diff.IsEqual());

    m_close = new QPushButton(QString::fromLatin1(CompareText::Close), this);
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_notes);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);

    const int em = fontMetrics().averageCharWidth();
    // With equal projects the tree is hidden and the height shrinks to what the labels and button
    // need; this relies on the layout and the tree's visibility being set already. Otherwise a
    // character width of 7 pixels gives 672 by 420.
    resize(em * 96, diff.IsEqual() ? sizeHint().height() : em * 60);
    KeepContentsWhole(this);
}

// Puts each further note on a line of its own below the earlier ones. It needs m_notes, so the
// constructor calls it only after creating that label.
void CDlgCompare::AddNote(const QString& note)
{
    QString text = m_notes->text();
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    text += note;
    m_notes->setText(text);
    m_notes->show();
}
