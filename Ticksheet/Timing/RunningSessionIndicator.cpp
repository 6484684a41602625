/*
 * Marks a job window's title while one of its client's sessions is running, showing the hours of
 * the latest-started one and bringing them up to date each minute. refresh builds the title
 * prefix, starts or stops a single-shot timer aimed just past the next wall-clock minute, and
 * signals the SessionActivity hub. tick either refreshes or reloads the table, which refreshes in
 * turn, so the timer is re-armed every minute. Once the window appears, it asks about a session
 * that has been left running too long.
 */
#include "RunningSessionIndicator.h"

#include "Clock.h"
#include "JobWindowController.h"
#include "Localized.h"
#include "MyDocument.h"
#include "Timing/SessionActivity.h"
#include "Timing/SessionCommands.h"
#include "VelmorTableView.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Ticks just after each minute of the wall clock, so the shown minutes change with the clock's.
int millisecondsToNextMinute()
{
    const QTime now = QTime::currentTime();
    // Example: at 10:15:42.300, (60 - 42) * 1000 - 300 + 50 gives 17750 ms, firing at
    // 10:16:00.050. The 50 ms margin makes the tick land after the minute turns.
    return (60 - now.second()) * 1000 - now.msec() + 50;
}

} // namespace

RunningSessionIndicator::RunningSessionIndicator(JobWindowController* controller)
    : QObject(controller)
    , _controller(controller)
{
    // Single-shot, so it fires again only after refresh has armed it for the next minute.
    _minuteTimer.setSingleShot(true);
    connect(&_minuteTimer, &QTimer::timeout, this, &RunningSessionIndicator::tick);
    // Once the window is up, so the question sits on it.
    QTimer::singleShot(0, this, &RunningSessionIndicator::askAboutLongSession);
}

QString RunningSessionIndicator::titlePrefix() const
{
    return _prefix;
}

bool RunningSessionIndicator::isTicking() const
{
    return _minuteTimer.isActive();
}

QMessageBox* RunningSessionIndicator::longSessionQuestion() const
{
    return _question;
}

std::shared_ptr<PieceWork> RunningSessionIndicator::latestRunning() const
{
    const MyDocument* document = _controller->clientDocument();
    std::shared_ptr<PieceWork> latest;
    if (!document)
        return latest;
    // With >=, the latest-started running session of this window's document wins, and a tie goes
    // to the one listed last.
    for (const auto& work : SessionCommands::runningSessions(*document)) {
        if (!latest || work->startTime() >= latest->startTime())
            latest = work;
    }
    return latest;
}

void RunningSessionIndicator::refresh()
{
    const std::shared_ptr<PieceWork> running = latestRunning();
    const QString prefix = running
        ? QStringLiteral("\u25cf %1 ").arg(SessionCommands::hoursAndMinutes(SessionCommands::hoursSoFar(*running, Clock::now())))
        : QString();
    // An active timer is left alone, so refreshes between ticks do not push the next tick off the
    // minute boundary.
    if (running && !_minuteTimer.isActive())
        _minuteTimer.start(millisecondsToNextMinute());
    else if (!running)
        _minuteTimer.stop();
    // The title is rebuilt only when its text changes, but SessionActivity is signalled on every
    // refresh.
    if (prefix != _prefix) {
        _prefix = prefix;
        _controller->updateTitle();
    }
    emit SessionActivity::shared().changed();
}

void RunningSessionIndicator::tick()
{
    // A reload would put the entry's values back into a cell being typed in; that minute only the
    // title moves on.
    QWidget* focus = QApplication::focusWidget();
    // Focus on the table itself is not an edit in progress, so that case still gets a full reload.
    if (focus && focus != _controller->tableView() && _controller->tableView()->isAncestorOf(focus)) {
        refresh();
        return;
    }
    // Reloading the table refreshes the Hours cell and, through refresh(), the title.
    _controller->updateTotalsAndReload();
}

void RunningSessionIndicator::askAboutLongSession()
{
    MyDocument* document = _controller->clientDocument();
    const std::shared_ptr<PieceWork> work = latestRunning();
    // Only a saved document with a running session qualifies, because the offered end time comes
    // from the file's modification time.
    if (!document || document->fileName().isEmpty() || !work)
        return;
    const QDateTime now = Clock::now();
    // A session that has run for longSessionSeconds or less raises no question.
    if (work->startTime().secsTo(now) <= longSessionSeconds)
        return;
    // The last moment the running copy is known to have been looked after.
    QDateTime lastSave = QFileInfo(document->fileName()).lastModified();
    // Seconds and milliseconds are dropped, so a file saved at 11:42:37 gives 11:42. A time that
    // is invalid, earlier than the session's start or later than the clock falls back to the start
    // time.
    lastSave.setTime(QTime(lastSave.time().hour(), lastSave.time().minute()));
    if (!lastSave.isValid() || lastSave < work->startTime() || lastSave > now)
        lastSave = work->startTime();

    const QString description = work->workDescription().isEmpty() ? localized("this session") : work->workDescription();
    _question = new QMessageBox(QMessageBox::Question, localized("Session Still Running"),
                                localized("Still working on %1? It has been running since %2.")
                                    .arg(description, SessionCommands::momentText(work->startTime(), now)),
                                QMessageBox::NoButton, _controller->window());
    _question->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* keep = _question->addButton(localized("Keep It Running"), QMessageBox::RejectRole);
    QPushButton* end = _question->addButton(
        localized("End It at %1").arg(SessionCommands::momentText(lastSave, now)), QMessageBox::AcceptRole);
    // Keep It Running is the default, so Return leaves the session alone. Only the End button
    // changes anything.
    _question->setDefaultButton(keep);
    const std::weak_ptr<PieceWork> weak = work;
    // Captures lastSave by value and the session weakly, so a session gone before the click is not
    // touched.
    connect(end, &QPushButton::clicked, this, [weak, lastSave] {
        if (const std::shared_ptr<PieceWork> session = weak.lock())
            SessionCommands::endAt(session, lastSave);
    });
    // Window-modal to the job window, and deleted on close through the attribute set above.
    _question->setWindowModality(Qt::WindowModal);
    _question->open();
}
