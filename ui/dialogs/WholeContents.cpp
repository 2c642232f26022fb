#include "WholeContents.h"

#include <algorithm>

#include <QEvent>
#include <QLayout>
#include <QWidget>

namespace
{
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
                                    event->type() == QEvent::Show))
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
        const int width = layout->totalMinimumSize().width();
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
