/*
 * Turns a project diff into rows of a QStandardItemModel and counts the differences in it. Fill
 * makes one bold group for the attributes and three for the programs, hangs the rows below them,
 * and hands each group to AppendIfFilled, which adds it to the model or deletes it. Rows are plain
 * lists of items without an owner until they are appended, and children always go under a row's
 * first item.
 */
#include "CompareTree.h"

#include "CompareTexts.h"
#include "TextUtil.h"

#include <QStandardItemModel>

namespace CompareTree
{
namespace
{
// The project's texts are single-byte.
QString Latin1(const std::string& text)
{
    return QString::fromLatin1(text.c_str());
}

// Gives one item for each of the three columns, empty texts included, so a value stays in its own
// column when the other side has none. The caller must append the row or delete its items.
QList<QStandardItem*> Row(const QString& what, const QString& left = QString(),
                          const QString& right = QString())
{
    QList<QStandardItem*> row;
    for (const QString& text : {what, left, right})
    {
        auto* item = new QStandardItem(text);
        item->setEditable(false);
        if (!text.isEmpty())
            item->setToolTip(text);
        row << item;
    }
    return row;
}

void AddFields(QStandardItem& parent, const std::vector<SFieldDiff>& fields)
{
    for (const SFieldDiff& field : fields)
        parent.appendRow(
            Row(Latin1(field.strField), Latin1(field.strLeft), Latin1(field.strRight)));
}

QString OnOff(std::uint32_t on, std::uint32_t off)
{
    return Latin1(StrFormat(CompareText::OnOff, on, off));
}

QString ProgramTitle(const SProgramDiff& program)
{
    // The name is formatted as single bytes together with the text and converted once, as a whole.
    return Latin1(StrFormat(CompareText::Program, program.nNumber, program.strName.c_str()));
}

void AddSetPoints(QStandardItem& parent, const std::vector<SSetPointDiff>& setPoints)
{
    for (const SSetPointDiff& sp : setPoints)
    {
        switch (sp.eKind)
        {
        case SSetPointDiff::EKind::Added:
            // An added setpoint exists only on the right, so the left cell stays empty; a removed
            // one is the mirror case.
            parent.appendRow(Row(Latin1(StrFormat(CompareText::SetPointAdded, sp.nChannel)),
                                 QString(), OnOff(sp.nRightOn, sp.nRightOff)));
            break;
        case SSetPointDiff::EKind::Removed:
            parent.appendRow(Row(Latin1(StrFormat(CompareText::SetPointRemoved, sp.nChannel)),
                                 OnOff(sp.nLeftOn, sp.nLeftOff), QString()));
            break;
        case SSetPointDiff::EKind::Changed:
            parent.appendRow(Row(Latin1(StrFormat(CompareText::SetPointChanged, sp.nChannel)),
                                 OnOff(sp.nLeftOn, sp.nLeftOff),
                                 OnOff(sp.nRightOn, sp.nRightOff)));
            break;
        }
    }
}

// A group row; only appended to the model when it got children.
QList<QStandardItem*> Group(const QString& title)
{
    // The value cells of a group stay empty, and only the title is bold.
    QList<QStandardItem*> row = Row(title);
    QFont bold = row.front()->font();
    bold.setBold(true);
    row.front()->setFont(bold);
    return row;
}

// Takes over the group in either case: the model owns it after appendRow, and an empty one is
// deleted with all its cells. The caller must not use the items afterwards, and must have added
// the children before.
void AppendIfFilled(QStandardItemModel& model, QList<QStandardItem*> group)
{
    if (group.front()->rowCount() > 0)
        model.appendRow(group);
    else
        qDeleteAll(group);
}
} // namespace

void Fill(QStandardItemModel& model, const SProjectDiff& diff, const QString& leftName,
          const QString& rightName)
{
    // Clearing also drops the columns and header labels, so both are set again after it.
    model.clear();
    model.setColumnCount(ColCount);
    model.setHorizontalHeaderLabels(
        {QString::fromLatin1(CompareText::Difference), leftName, rightName});

    QList<QStandardItem*> attributes = Group(QString::fromLatin1(CompareText::SystemAttributes));
    AddFields(*attributes.front(), diff.sysAttr);
    AppendIfFilled(model, attributes);

    const QString present = QString::fromLatin1(CompareText::Present);
    // A program counts as removed when only the left side has it, so this group carries the left
    // name, worded for use in a sentence when that is the open project.
    QList<QStandardItem*> removed =
        Group(leftName == QLatin1String(CompareText::OpenProject)
                  ? QString::fromLatin1(CompareText::OnlyInOpenProject)
                  : QString::fromLatin1(CompareText::OnlyIn).replace(QStringLiteral("%s"), leftName));
    QList<QStandardItem*> added =
        Group(QString::fromLatin1(CompareText::OnlyIn).replace(QStringLiteral("%s"), rightName));
    QList<QStandardItem*> changed = Group(QString::fromLatin1(CompareText::ChangedPrograms));
    // One pass sorts the programs into the three groups and keeps the diff's order within each;
    // the order of the groups comes from the calls at the end.
    for (const SProgramDiff& program : diff.programs)
    {
        switch (program.eKind)
        {
        case SProgramDiff::EKind::Removed:
            removed.front()->appendRow(Row(ProgramTitle(program), present, QString()));
            break;
        case SProgramDiff::EKind::Added:
            added.front()->appendRow(Row(ProgramTitle(program), QString(), present));
            break;
        case SProgramDiff::EKind::Changed:
        {
            // A changed program has no values in its own row; its fields and then its setpoints
            // follow as children.
            QList<QStandardItem*> row = Row(ProgramTitle(program));
            AddFields(*row.front(), program.fields);
            AddSetPoints(*row.front(), program.setPoints);
            changed.front()->appendRow(row);
            break;
        }
        }
    }
    AppendIfFilled(model, removed);
    AppendIfFilled(model, added);
    AppendIfFilled(model, changed);
}

// Counts the rows that state a difference, not the groups or the titles of changed programs. With
// 2 attribute fields, one added program and one changed program with 1 field and 3 setpoints, the
// result is 2 + 1 + 4 = 7.
int CountDifferences(const SProjectDiff& diff)
{
    int count = static_cast<int>(diff.sysAttr.size());
    for (const SProgramDiff& program : diff.programs)
    {
        if (program.eKind == SProgramDiff::EKind::Changed)
            count += static_cast<int>(program.fields.size() + program.setPoints.size());
        else
            ++count;
    }
    return count;
}
} // namespace CompareTree
