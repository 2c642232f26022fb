#include "WholeContents.h"

#include <algorithm>

#include "DocTexts.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLayout>
#include <QWidget>

namespace
{
// Room a title bar needs beside its text: the window's icon and its buttons.
constexpr int TITLE_CHROME = 100;

// The width the title bar needs for the whole title, as the desktop shows it: in a bold face and
// followed by the program's name.
int TitleWidth(const QWidget* window)
{
    const QString title = window->windowTitle();
    if (title.isEmpty() || (window->windowFlags() & Qt::FramelessWindowHint))
        return 0;
    const QString program = QString::fromLatin1(DocText::AppTitle);
    const QString shown =
        title.endsWith(program) ? title : title + QStringLiteral(" \u2014 ") + program;
    QFont bold = window->font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(shown) + TITLE_CHROME;
}

class CWholeContents : public QObject
{
public:
    explicit CWholeContents(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
        Apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && (event->type() == QEvent::LayoutRequest ||
                                    event->type() == QEvent::Show ||
                                    event->type() == QEvent::WindowTitleChange))
        {
            // The layout does its own work first (it sets no minimum for such a window).
            if (QLayout* layout = m_window->layout())
                layout->activate();
            Apply();
        }
        return false;
    }

private:
    void Apply()
    {
        QLayout* layout = m_window->layout();
        if (layout == nullptr)
            return;
        const int width = std::max(layout->totalMinimumSize().width(), TitleWidth(m_window));
        int height = layout->totalMinimumSize().height();
        if (layout->hasHeightForWidth())
            height = std::max(height, layout->totalHeightForWidth(width));
        const QSize minimum(width, height);
        if (m_window->minimumSize() != minimum)
            m_window->setMinimumSize(minimum);
    }

    QWidget* m_window;
};
} // namespace

void KeepContentsWhole(QWidget* window)
{
    if (window != nullptr)
        new CWholeContents(window);
}
