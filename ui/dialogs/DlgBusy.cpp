#include "DlgBusy.h"

#include "ShellTexts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace
{
// How often the bar moves on its own while an operation of unknown length runs.
constexpr int MARQUEE_INTERVAL_MS = 20;
} // namespace

CDlgBusy::CDlgBusy(QWidget* defaultOwner)
    : QDialog(defaultOwner, Qt::Dialog | Qt::FramelessWindowHint), m_defaultOwner(defaultOwner),
      m_bar(new QProgressBar(this)), m_marqueeTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("busyWindow"));
    setAccessibleName(QString::fromLatin1(ShellText::BusyName));
    // Not modal, and it never takes the keyboard: a window that held the activation while it
    // was up keeps it after it is hidden (the window system hands activations on to a modal
    // window, and reports them later than we hide it), and the main window is then deaf to every
    // key until another window has been opened. Its owner is kept from input by a filter instead.
    setModal(false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(24, 16, 24, 16);
    frame->setSpacing(6);
    for (QLabel*& line : m_lines)
    {
        line = new QLabel(this);
        line->setAlignment(Qt::AlignCenter);
        line->setTextFormat(Qt::PlainText);
        frame->addWidget(line);
    }
    m_bar->setTextVisible(false);
    m_bar->setAccessibleName(QString::fromLatin1(ShellText::BusyBar));
    frame->addWidget(m_bar);
    // The width goes on the layout: a minimum set on the window would replace the layout's
    // minimum height, and the window could be squeezed until its texts lose their lower halves.
    frame->addStrut(fontMetrics().averageCharWidth() * 60);
    // A frameless window still needs an edge to stand apart from the window under it.
    setStyleSheet(QStringLiteral("CDlgBusy { border: 1px solid palette(mid); }"));
    m_marqueeTimer->setInterval(MARQUEE_INTERVAL_MS);
    connect(m_marqueeTimer, &QTimer::timeout, this, &CDlgBusy::Step);
}

CDlgBusy::~CDlgBusy()
{
    Close();
}

void CDlgBusy::Show(QWidget* owner, const QString& text)
{
    m_bMarquee = false;
    m_marqueeTimer->stop();
    if (owner == nullptr)
        return;
    if (!m_bCursor)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_bCursor = true;
    }
    m_owner = owner;
    if (parentWidget() != owner->window())
        setParent(owner->window(), windowFlags());
    if (!m_bShown)
        qApp->installEventFilter(this);
    m_bShown = true;
    SetLine(1, QString());
    SetLine(0, text);
    SetLine(2, QString());
    SetRange(0, 100);
    adjustSize();
    const QRect over = owner->window()->geometry();
    move(over.center() - rect().center());
    show();
}

void CDlgBusy::Show(const std::string& line1)
{
    Show(m_defaultOwner, QString::fromStdString(line1));
}

void CDlgBusy::SetLine(int index, const QString& text)
{
    if (!m_bShown && !text.isEmpty())
        return;
    m_lines[index]->setText(text);
    // The work runs on this thread, so the window gets no chance to paint in between.
    if (isVisible())
        m_lines[index]->repaint();
}

void CDlgBusy::SetLine1(const std::string& text)
{
    SetLine(0, QString::fromStdString(text));
}

void CDlgBusy::SetLine2(const std::string& text)
{
    SetLine(1, QString::fromStdString(text));
}

void CDlgBusy::SetLine3(const std::string& text)
{
    SetLine(2, QString::fromStdString(text));
}

QString CDlgBusy::Line(int index) const
{
    return index >= 0 && index < 3 ? m_lines[index]->text() : QString();
}

void CDlgBusy::SetRange(int low, int high)
{
    if (m_bMarquee)
        return;
    m_bar->setRange(low, high < low ? low : high);
    m_nStep = 1;
    m_bar->setValue(low);
}

void CDlgBusy::SetPos(int position)
{
    if (m_bMarquee)
        return;
    m_bar->setValue(qBound(m_bar->minimum(), position, m_bar->maximum()));
    if (isVisible())
        m_bar->repaint();
}

void CDlgBusy::StepIt()
{
    if (m_bMarquee)
        return;
    Step();
}

void CDlgBusy::Step()
{
    int next = m_bar->value() + m_nStep;
    if (next > m_bar->maximum())
        next = m_bar->minimum();
    m_bar->setValue(next);
}

void CDlgBusy::StartMarquee()
{
    if (m_bMarquee)
        return;
    SetRange(0, 100);
    m_bMarquee = true;
    m_marqueeTimer->start();
}

void CDlgBusy::Close()
{
    if (m_bMarquee)
    {
        m_bMarquee = false;
        m_marqueeTimer->stop();
    }
    if (m_bShown)
    {
        m_bShown = false;
        qApp->removeEventFilter(this);
        hide();
        ReturnActivation();
        m_owner = nullptr;
    }
    if (m_bCursor)
    {
        m_bCursor = false;
        QApplication::restoreOverrideCursor();
    }
}

void CDlgBusy::ReturnActivation()
{
    if (m_owner == nullptr)
        return;
    QWidget* window = m_owner->window();
    if (window->isVisible() && QApplication::activeWindow() != window)
        window->activateWindow();
}

bool CDlgBusy::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // A window system may still hand it the activation (late, or on showing it whatever it was
    // asked): once it is no longer up, the activation goes back to the window it covered.
    if (event->type() == QEvent::WindowActivate && !m_bShown && m_defaultOwner != nullptr)
    {
        QPointer<QWidget> owner = m_defaultOwner->window();
        QMetaObject::invokeMethod(
            this,
            [this, owner]
            {
                if (m_bShown || owner == nullptr || !owner->isVisible() ||
                    QApplication::activeWindow() != this)
                    return;
                owner->activateWindow();
                // The window system may count the owner as focused already and say nothing.
                if (QApplication::activeWindow() == this)
                    QApplication::setActiveWindow(owner);
            },
            Qt::QueuedConnection);
    }
    return handled;
}

bool CDlgBusy::eventFilter(QObject* watched, QEvent* event)
{
    // While it is up, its owner takes no input: what is typed or clicked there is dropped.
    if (m_bShown && m_owner != nullptr && watched->isWidgetType())
    {
        switch (event->type())
        {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            if (static_cast<QWidget*>(watched)->window() == m_owner->window())
                return true;
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CDlgBusy::reject() {}

void CDlgBusy::closeEvent(QCloseEvent* event)
{
    if (m_bShown)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void CDlgBusy::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
    {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
