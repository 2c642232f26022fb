/*
 * Shows the project's descriptive texts for editing and writes them back on OK. The constructor
 * fills the fields from theApp's project information, and nothing is written there until accept
 * runs, so Cancel needs no undo. Single-line fields limit their own length, while the comments
 * field is cut back by a handler after each change. Text travels as Latin-1 in both directions.
 */
#include "DlgProjectInfo.h"

#include "ModifiedFlag.h"
#include "ShellTexts.h"
#include "ZORVEApp.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace
{
// Builds one single-line field with its text. Setting the maximum length also cuts a text that is
// already longer, so the field starts within MAX_TEXT.
QLineEdit* TextField(QWidget* parent, const QString& objectName, const std::string& text)
{
    auto* edit = new QLineEdit(QString::fromLatin1(text.c_str()), parent);
    edit->setObjectName(objectName);
    edit->setMaxLength(CDlgProjectInfo::MAX_TEXT);
    return edit;
}
} // namespace

CDlgProjectInfo::CDlgProjectInfo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgProjectInfo"));
    setWindowTitle(QString::fromLatin1(ShellText::InfoTitle));
    const CProjectInfo& info = theApp.m_projectInfo;

    auto* group = new QGroupBox(QString::fromLatin1(ShellText::InfoGroup), this);
    auto* form = new QFormLayout(group);
    m_plant = TextField(group, QStringLiteral("plant"), info.GetPlant());
    m_machine = TextField(group, QStringLiteral("machine"), info.GetMachine());
    m_job = TextField(group, QStringLiteral("job"), info.GetJob());
    m_comments = new QPlainTextEdit(QString::fromLatin1(info.GetComments().c_str()), group);
    m_comments->setObjectName(QStringLiteral("comments"));
    // Makes the Tab key move on to the next field instead of putting a tab character into the
    // comments.
    m_comments->setTabChangesFocus(true);
    m_comments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Room for five lines plus 12 pixels for the frame and margins: with a line spacing of 16 this
    // gives 92.
    m_comments->setFixedHeight(m_comments->fontMetrics().lineSpacing() * 5 + 12);
    connect(m_comments, &QPlainTextEdit::textChanged, this, &CDlgProjectInfo::LimitComments);
    form->addRow(QString::fromLatin1(ShellText::InfoPlant), m_plant);
    form->addRow(QString::fromLatin1(ShellText::InfoMachine), m_machine);
    form->addRow(QString::fromLatin1(ShellText::InfoJob), m_job);
    form->addRow(QString::fromLatin1(ShellText::InfoComments), m_comments);

    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Help | QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &CDlgProjectInfo::helpRequested);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    // The width goes on the layout: a minimum set on the window would replace the layout's
    // minimum height, and the window could be squeezed until its texts lose their lower halves.
    layout->addStrut(fontMetrics().averageCharWidth() * 56);
}

void CDlgProjectInfo::LimitComments()
{
    // A plain-text edit has no length limit of its own; typing or pasting past it is cut back.
    const QString text = m_comments->toPlainText();
    if (text.size() <= MAX_COMMENTS)
        return;
    // The caret is noted before the text is replaced, because setPlainText moves it to the start.
    // After a paste that ends at 140 it goes to 128; a caret at 40 stays at 40.
    QTextCursor cursor = m_comments->textCursor();
    const int position = qMin(cursor.position(), MAX_COMMENTS);
    // Replacing the text would send textChanged and enter this handler again, so signals are held
    // back meanwhile.
    m_comments->blockSignals(true);
    m_comments->setPlainText(text.left(MAX_COMMENTS));
    m_comments->blockSignals(false);
    // Fetched anew, since the cursor taken earlier belongs to the text before the replacement.
    cursor = m_comments->textCursor();
    cursor.setPosition(position);
    m_comments->setTextCursor(cursor);
}

// Stores all four texts and then closes. The project is marked modified on every OK, even when no
// text was changed. Characters outside Latin-1 are lost in the conversion.
void CDlgProjectInfo::accept()
{
    CProjectInfo& info = theApp.m_projectInfo;
    info.SetPlant(m_plant->text().toLatin1().toStdString());
    info.SetMachine(m_machine->text().toLatin1().toStdString());
    info.SetJob(m_job->text().toLatin1().toStdString());
    info.SetComments(m_comments->toPlainText().toLatin1().toStdString());
    QDialog::accept();
    SetProjectModified(true);
}
