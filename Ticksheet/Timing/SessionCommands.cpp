/*
 * Carries out the start, pause, resume and stop steps on a document's work list without a window,
 * and formats session times for other displays. A session counts as running when canBePaused()
 * holds and as paused when isPaused() holds. apply() maps a named command onto these steps,
 * picking the latest-started session where only one is wanted. Starting and resuming both end in
 * pauseOthersAsNeeded, which may pause sessions in this and other open client documents.
 */
#include "SessionCommands.h"

#include "ClientWindow.h"
#include "CalendarFormat.h"
#include "Clock.h"
#include "Constants.h"
#include "DocumentController.h"
#include "Localized.h"
#include "MyDocument.h"
#include "SettingsStore.h"
#include "UndoManager.h"

#include <cmath>

namespace {

// Walks the whole list keeping the latest start; with >= a tie goes to the later entry in list
// order, and an empty list gives null.
std::shared_ptr<PieceWork> latestStarted(const WorkList& list)
{
    std::shared_ptr<PieceWork> latest;
    for (const auto& work : list) {
        if (!latest || work->startTime() >= latest->startTime())
            latest = work;
    }
    return latest;
}

QString documentName(const MyDocument& document)
{
    return document.fileName().isEmpty() ? document.displayName() : document.fileName();
}

void pauseAllBut(MyDocument& document, const std::shared_ptr<PieceWork>& work)
{
    // pauseAllOpenBut is called only when some session other than work runs; nothing happens when
    // none runs or work alone runs.
    const WorkList running = SessionCommands::runningSessions(document);
    if (running.isEmpty() || (running.size() == 1 && running.front() == work))
        return;
    document.pauseAllOpenBut(work);
}

} // namespace

std::optional<SessionCommands::Command> SessionCommands::commandNamed(const QString& name)
{
    if (name == QLatin1String("start"))
        return Command::Start;
    if (name == QLatin1String("pause"))
        return Command::Pause;
    if (name == QLatin1String("resume"))
        return Command::Resume;
    if (name == QLatin1String("stop"))
        return Command::Stop;
    return std::nullopt;
}

WorkList SessionCommands::openSessions(const MyDocument& document)
{
    WorkList open;
    for (const auto& work : document.workList()) {
        if (work->canBePaused() || work->isPaused())
            open.append(work);
    }
    return open;
}

WorkList SessionCommands::runningSessions(const MyDocument& document)
{
    WorkList running;
    for (const auto& work : document.workList()) {
        if (work->canBePaused())
            running.append(work);
    }
    return running;
}

std::shared_ptr<PieceWork> SessionCommands::start(MyDocument& document, const QString& description)
{
    UndoManager* undo = document.undoManager();
    // Adding the session and setting its description share one undo group, so one undo removes
    // both.
    undo->beginUndoGrouping();
    const std::shared_ptr<PieceWork> work = document.addWork();
    if (work && !description.isEmpty())
        work->setWorkDescription(description);
    undo->setActionName(localized("Work Change"));
    undo->endUndoGrouping();
    // Pausing others comes after the group is closed, so it is not part of the start's undo step;
    // a failed add pauses nothing and returns null.
    if (work)
        pauseOthersAsNeeded(document, work);
    return work;
}

bool SessionCommands::pause(const std::shared_ptr<PieceWork>& work)
{
    if (!work || !work->canBePaused())
        return false;
    work->pause();
    return true;
}

bool SessionCommands::resume(MyDocument& document, const std::shared_ptr<PieceWork>& work)
{
    if (!work || !work->isPaused())
        return false;
    work->resume();
    pauseOthersAsNeeded(document, work);
    // Resuming sends no change notice of its own.
    for (ClientWindow* window : document.windowControllers())
        window->updateTotalsAndReload();
    return true;
}

bool SessionCommands::endNow(const std::shared_ptr<PieceWork>& work)
{
    // Running and paused sessions are accepted; resume() runs before the end time is set, which
    // turns a paused session's pause into down time.
    if (!work || !(work->canBePaused() || work->isPaused()))
        return false;
    work->resume();
    work->setEndTime(Clock::now());
    return true;
}

bool SessionCommands::endAt(const std::shared_ptr<PieceWork>& work, const QDateTime& end)
{
    if (!work || !work->canBePaused() || !end.isValid())
        return false;
    work->setEndTime(end);
    return true;
}

bool SessionCommands::addBreak(const std::shared_ptr<PieceWork>& work, double hours)
{
    if (!work || hours <= 0)
        return false;
    work->setDownTime(work->downTime() + hours);
    // The down time setter refreshes nothing; the window must show the shorter session.
    if (MyDocument* owner = work->owner()) {
        for (ClientWindow* window : owner->windowControllers())
            window->updateTotalsAndReload();
    }
    return true;
}

void SessionCommands::pauseOthersAsNeeded(MyDocument& document, const std::shared_ptr<PieceWork>& work)
{
    // Only 0 and 1 are acted on; any other stored value returns at once and leaves every session
    // as it is.
    const qint64 resumeAction = SettingsStore::shared().integerForKey(ResumeAction);
    if (resumeAction != 0 && resumeAction != 1)
        return;
    pauseAllBut(document, work);
    if (resumeAction == 0)
        return;
    // With 1, every other open document that is a client document is treated too; work is not in
    // those, so any running session there is paused.
    for (Document* open : DocumentController::shared().documents()) {
        auto* client = qobject_cast<MyDocument*>(open);
        if (client && client != &document)
            pauseAllBut(*client, work);
    }
}

bool SessionCommands::apply(MyDocument& document, Command command, const QString& description, QString& error)
{
    switch (command) {
    case Command::Start:
        if (!start(document, description)) {
            error = QStringLiteral("no session could be added to %1").arg(documentName(document));
            return false;
        }
        return true;
    case Command::Pause: {
        const WorkList running = runningSessions(document);
        for (const auto& work : running)
            pause(work);
        if (running.isEmpty())
            error = QStringLiteral("no session is running in %1").arg(documentName(document));
        return !running.isEmpty();
    }
    case Command::Resume: {
        WorkList paused;
        for (const auto& work : document.workList()) {
            if (work->isPaused())
                paused.append(work);
        }
        if (paused.isEmpty()) {
            error = QStringLiteral("no session is paused in %1").arg(documentName(document));
            return false;
        }
        return resume(document, latestStarted(paused));
    }
    case Command::Stop: {
        WorkList toEnd = runningSessions(document);
        if (toEnd.isEmpty()) {
            // With nothing running, openSessions holds only paused ones, so this picks the
            // latest-started of those.
            if (const auto paused = latestStarted(openSessions(document)))
                toEnd.append(paused);
        }
        if (toEnd.isEmpty()) {
            error = QStringLiteral("no session is running or paused in %1").arg(documentName(document));
            return false;
        }
        for (const auto& work : toEnd)
            endNow(work);
        return true;
    }
    }
    return false;
}

double SessionCommands::hoursSoFar(const PieceWork& work, const QDateTime& now)
{
    const QDateTime until = work.endTime().isValid() ? work.endTime() : now;
    if (!work.startTime().isValid())
        return 0;
    // Whole seconds become hours before the down time is taken off: start 9:00, until 10:30 and
    // down time 0.25 give 1.5 - 0.25 = 1.25; down time beyond the span gives a negative result.
    return static_cast<double>(work.startTime().secsTo(until)) / 3600 - work.downTime();
}

QString SessionCommands::hoursAndMinutes(double hours)
{
    // Negative hours clamp to zero and minutes are floored; the 1e-9 keeps a product a hair under
    // a whole minute from losing that minute. 1.25 hours gives 75 minutes, shown as "1:15".
    const qint64 minutes = static_cast<qint64>(std::floor(std::max(hours, 0.0) * 60 + 1e-9));
    return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString SessionCommands::hoursSoFarString(const PieceWork& work)
{
    // Rounds to hundredths before formatting, so 0.696 hours shows as "0.70"; with an owner
    // document the text goes through its toComma.
    const double hours = std::rint(hoursSoFar(work, Clock::now()) * 100) / 100;
    const QString text = QString::asprintf("%2.2f", hours);
    return work.owner() ? work.owner()->toComma(text) : text;
}

QString SessionCommands::momentText(const QDateTime& moment, const QDateTime& now)
{
    const SettingsStore& settings = SettingsStore::shared();
    const QString time =
        CalendarFormat::format(moment, settings.boolForKey(TwentyFourHour) ? HOUR_FORMAT_EURO : HOUR_FORMAT);
    // A moment on today's date shows only the time; any other day puts the date, in the EuroDates
    // style if set, before it.
    if (moment.date() == now.date())
        return time;
    const QString date = CalendarFormat::format(moment, settings.boolForKey(EuroDates) ? DATE_FORMAT_EURO : DATE_FORMAT);
    return date + QLatin1Char(' ') + time;
}
