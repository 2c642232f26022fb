/*
 * Shows the manual in a text browser window, but only as a fallback: ShowTopic first offers the
 * topic to the desktop's browser and uses this window when that reports failure. The constructor
 * already loads the start page, so the window has content before a topic is asked for. The
 * Contents button takes the same ShowTopic path with an empty anchor.
 */
#include "HelpWindow.h"

#include "DesktopPlatform.h"
#include "ShellTexts.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

CHelpWindow::CHelpWindow(QWidget* parent)
    : QDialog(parent, Qt::Window), m_browser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QString::fromLatin1(ShellText::HelpTitle));
    m_browser->setObjectName(QStringLiteral("manual"));
    m_browser->setAccessibleName(QString::fromLatin1(ShellText::HelpManual));
    m_browser->setOpenExternalLinks(true);

    auto* back = new QPushButton(QString::fromLatin1(ShellText::HelpBack), this);
    auto* contents = new QPushButton(QString::fromLatin1(ShellText::HelpContents), this);
    // A new browser has no history to go back to; backwardAvailable enables the button once there
    // is some.
    back->setEnabled(false);
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(contents, &QPushButton::clicked, this, [this] { ShowTopic(); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(back);
    bottom->addWidget(contents);
    bottom->addStretch();
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser, 1);
    layout->addLayout(bottom);

    m_browser->setSource(QUrl(QString::fromLatin1(MANUAL_URL)));
    // The size follows the font: 8 pixel characters and 16 pixel lines give 880 by 704.
    const int em = fontMetrics().averageCharWidth();
    resize(em * 110, fontMetrics().lineSpacing() * 44);
}

void CHelpWindow::ShowTopic(const QString& anchor)
{
    // On success an unshown delete-on-close window schedules its own deletion, so a caller must
    // not keep using its pointer.
    if (DesktopPlatform::OpenManualInBrowser(anchor))
    {
        // A window made only to show this topic is not needed any more.
        if (testAttribute(Qt::WA_DeleteOnClose) && !isVisible())
            deleteLater();
        return;
    }
    QUrl url(QString::fromLatin1(MANUAL_URL));
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    m_browser->setSource(url);
    show();
    raise();
    activateWindow();
}
