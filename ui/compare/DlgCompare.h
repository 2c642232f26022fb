#pragma once
// The differences of the open project against another one (the DRAXO's, or a file's) as a tree,
// with a line that sums them up and notes on what could not be compared.

#include "ProjectCompare.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QStandardItemModel;
class QTreeView;

class CDlgCompare : public QDialog
{
    Q_OBJECT
public:
    // `otherName` heads the other side's column ("DRAXO", or the file's name).
    CDlgCompare(const SProjectDiff& diff, const QString& title, const QString& otherName,
                QWidget* parent = nullptr);

    // Shown under the summary, e.g. programs the device read had to leave out.
    void AddNote(const QString& note);

    QTreeView* Tree() const { return m_tree; }
    QStandardItemModel* Model() const { return m_model; }
    QLabel* Summary() const { return m_summary; }
    QLabel* Notes() const { return m_notes; }
    QPushButton* CloseButton() const { return m_close; }

private:
    QStandardItemModel* m_model = nullptr;
    QTreeView* m_tree = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_notes = nullptr;
    QPushButton* m_close = nullptr;
};
