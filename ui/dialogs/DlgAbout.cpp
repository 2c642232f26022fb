#include "DlgAbout.h"

#include "ShellTexts.h"
#include "WholeContents.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

CDlgAbout::CDlgAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgAbout"));
    setWindowTitle(QString::fromLatin1(ShellText::AboutTitle));

    auto* icon = new QLabel(this);
    QIcon program = QApplication::windowIcon();
    if (program.isNull())
        program = QIcon(QStringLiteral(":/icons/hicolor/64x64/apps/zorve.png"));
    icon->setPixmap(program.pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);
    auto* version = new QLabel(QString::fromLatin1(ShellText::AboutVersion), this);
    version->setObjectName(QStringLiteral("version"));
    QFont bold = version->font();
    bold.setBold(true);
    version->setFont(bold);
    auto* blurb = new QLabel(QString::fromLatin1(ShellText::Description), this);
    blurb->setWordWrap(true);

    auto* texts = new QVBoxLayout;
    texts->addWidget(version);
    texts->addWidget(blurb);
    texts->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addSpacing(12);
    row->addLayout(texts, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // The width goes on the layout: a minimum set on the window would replace the layout's
    // minimum height, and the window could be squeezed until its texts lose their lower halves.
    layout->addStrut(fontMetrics().averageCharWidth() * 48);
    KeepContentsWhole(this);
}
