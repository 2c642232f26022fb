/*
 * Hands one position to a callback, either from the live feed or from a status read in a modal
 * window. A fresh live reading is passed on before Read returns; a stale one leaves a waiter
 * behind that listens to the feed and a timer.
 */
#include "PositionReader.h"

#include "CommProgress.h"
#include "DlgCommProgress.h"
#include "LiveFeed.h"
#include "MessageService.h"
#include "TeachTexts.h"

#include <QTimer>

#include <memory>

namespace PositionReader
{
namespace
{
// Waits for the monitor's next reading, its end or the time limit, whichever comes first.
void AwaitNextReading(QWidget* parent, Done done)
{
    CLiveFeed& feed = CLiveFeed::Instance();
    // The waiter is the context of both connections and the timer, so a parent destroyed during
    // the wait takes them along and the callback is not run.
    auto* waiter = new QObject(parent != nullptr ? static_cast<QObject*>(parent) : &feed);
    auto finish = std::make_shared<Done>(std::move(done));
    auto end = [waiter, finish](bool ok, std::int32_t position)
    {
        if (!*finish)
            return;
        // Taken out and emptied before the message box opens, so that an event delivered meanwhile
        // finds nothing left to call.
        const Done call = std::move(*finish);
        *finish = nullptr;
        waiter->deleteLater();
        if (!ok)
            AfxMessageBox(TeachText::NoFreshReading, MB_OK | MB_ICONEXCLAMATION);
        call(ok, position);
    };
    QObject::connect(&feed, &CLiveFeed::reading, waiter,
                     [end](const IOStatus& status) { end(true, status.m_nPosition); });
    QObject::connect(&feed, &CLiveFeed::ended, waiter, [end] { end(false, 0); });
    QTimer::singleShot(kMonitorWaitMs, waiter, [end] { end(false, 0); });
}
} // namespace

void Read(QWidget* parent, Done done)
{
    CLiveFeed& feed = CLiveFeed::Instance();
    if (feed.IsRunning())
    {
        // The monitor holds the link: its readings are the only ones to be had.
        if (feed.HasFreshReading())
            done(true, feed.Latest().m_nPosition);
        else
            AwaitNextReading(parent, std::move(done));
        return;
    }
    CIOStatusSequence sequence;
    CDlgCommProgress progress(sequence, parent);
    if (progress.exec() != QDialog::Accepted)
    {
        done(false, 0);
        return;
    }
    done(true, sequence.GetStatus().m_nPosition);
}
} // namespace PositionReader
