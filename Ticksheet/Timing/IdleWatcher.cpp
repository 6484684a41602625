/*
 * Watches for the user walking away from a running session and asks about the gap when they come
 * back. A repeating timer calls poll, which reads the idle time from the IdleSource. Once that
 * time reaches the IdleMinutes setting, poll records when the user left and which session was
 * running. On the first later poll that shows fresh input, it calls ask. ask opens a message box
 * whose buttons go through apply to SessionCommands, and while that box is open, polling records
 * nothing, so no second question is raised.
 */
#include "IdleWatcher.h"

#include "Clock.h"
#include "Constants.h"
#include "DocumentController.h"
#include "IdleSource.h"
#include "Localized.h"
#include "MyDocument.h"
#include "SettingsStore.h"
#include "Timing/SessionCommands.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

IdleWatcher::IdleWatcher(std::unique_ptr<IdleSource> source, QObject* parent)
    : QObject(parent)
    , _source(std::move(source))
{
    connect(&_timer, &QTimer::timeout, this, &IdleWatcher::poll);
    _timer.start(pollMilliseconds);
}

IdleWatcher::~IdleWatcher()
{
    // _question deletes itself on close and, being a QPointer, reads null afterwards, so this only
    // removes a box that is still open.
    delete _question;
}

QMessageBox* IdleWatcher::question() const
{
    return _question;
}

std::shared_ptr<PieceWork> IdleWatcher::latestRunningSession()
{
    std::shared_ptr<PieceWork> latest;
    // Searches every open document that is a MyDocument. With >=, the session started latest wins,
    // and a tie goes to the one met last.
    for (Document* open : DocumentController::shared().documents()) {
        auto* client = qobject_cast<MyDocument*>(open);
        if (!client)
            continue;
        for (const auto& work : SessionCommands::runningSessions(*client)) {
            if (!latest || work->startTime() >= latest->startTime())
                latest = work;
        }
    }
    return latest;
}

void IdleWatcher::forgetAway()
{
    _awayFrom = QDateTime();
    _awayWork.reset();
}

void IdleWatcher::poll()
{
    const qint64 minutes = SettingsStore::shared().integerForKey(IdleMinutes);
    // A zero or negative setting turns the watch off, and an open question suspends it. Either way
    // any recorded absence is dropped, so a stale start is never asked about later.
    if (minutes <= 0 || _question) {
        forgetAway();
        return;
    }
    const std::optional<qint64> idle = _source->idleMilliseconds();
    // When the source cannot tell, nothing changes, so a recorded absence survives until a reading
    // arrives.
    if (!idle)
        return;
    // With IdleMinutes at 10, a reading of 720000 ms counts as away and 599000 ms does not.
    const bool away = *idle >= minutes * 60 * 1000;
    // The last input, to the second, in the model's clock.
    const QDateTime lastInput = Clock::now().addSecs(-*idle / 1000);
    // Not yet tracking: an absence starts only when the user is away and some session is running.
    if (!_awayFrom.isValid()) {
        if (!away)
            return;
        const std::shared_ptr<PieceWork> running = latestRunningSession();
        if (!running)
            return;
        // Example: at 10:30:00 with 720000 ms idle, lastInput is 10:18:00. A session started at
        // 10:25 moves the start to 10:25, so time before the session is never counted.
        _awayFrom = std::max(lastInput, running->startTime());
        _awayWork = running;
        return;
    }
    // While the user is still away, the first recorded start stays; later polls do not move it.
    if (away)
        return;
    // The session is held weakly, so one deleted while the user was away yields null and no
    // question.
    const std::shared_ptr<PieceWork> work = _awayWork.lock();
    const QDateTime from = _awayFrom;
    forgetAway();
    // A session paused or ended meanwhile (from the tray, the terminal) has nothing to ask about.
    if (work && work->canBePaused() && from < lastInput)
        ask(work, from, lastInput);
}

void IdleWatcher::ask(const std::shared_ptr<PieceWork>& work, const QDateTime& from, const QDateTime& to)
{
    const QDateTime now = Clock::now();
    // Counted between the minutes the question shows, so "10:12 to 10:47" reads 35 minutes.
    const qint64 minutes = PieceWork::dateToNearestMinute(from, false).secsTo(PieceWork::dateToNearestMinute(to, false)) / 60;
    const MyDocument* document = work->owner();
    QString session = work->workDescription().isEmpty() ? localized("a session") : work->workDescription();
    if (document && !document->clientName().isEmpty())
        session = QStringLiteral("%1: %2").arg(document->clientName(), session);
    const QString fromText = SessionCommands::momentText(from, now);

    _question = new QMessageBox(QMessageBox::Question, localized("Welcome Back"),
                                localized("You were away from %1 to %2 (%3 minutes) while %4 was running.")
                                    .arg(fromText, SessionCommands::momentText(to, now))
                                    .arg(minutes)
                                    .arg(session),
                                QMessageBox::NoButton, QApplication::activeWindow());
    // open() returns at once, so the event loop and the timer keep running. Closing the box
    // deletes it, which clears _question and lets poll watch again.
    _question->setAttribute(Qt::WA_DeleteOnClose);
    const std::pair<Answer, QString> answers[] = {
        {Answer::KeepTheTime, localized("Keep the Time")},
        {Answer::CountAsBreak, localized("Count It as a Break")},
        {Answer::EndSession, localized("End the Session at %1").arg(fromText)},
    };
    const std::weak_ptr<PieceWork> weak = work;
    for (const auto& choice : answers) {
        const Answer answer = choice.first; // a plain variable: lambdas may not capture a binding
        // Keep the Time is the only RejectRole button and also the default, so Return, and Escape,
        // which QMessageBox gives to a lone RejectRole button, both leave the time as it was.
        QPushButton* button = _question->addButton(choice.second, answer == Answer::KeepTheTime ? QMessageBox::RejectRole
                                                                                          : QMessageBox::AcceptRole);
        if (answer == Answer::KeepTheTime)
            _question->setDefaultButton(button);
        // The lambda keeps only a weak pointer, so a session removed before the click is left
        // alone. apply is static and needs nothing from the watcher.
        connect(button, &QPushButton::clicked, this, [weak, answer, from, to] {
            if (const std::shared_ptr<PieceWork> session = weak.lock())
                apply(answer, session, from, to);
        });
    }
    _question->open();
}

void IdleWatcher::apply(Answer answer, const std::shared_ptr<PieceWork>& work, const QDateTime& from,
                        const QDateTime& to)
{
    switch (answer) {
    case Answer::KeepTheTime:
        return;
    case Answer::CountAsBreak:
        // The break is counted from the exact seconds, not the rounded minutes shown: 10:18:00 to
        // 10:47:00 adds 1740/3600, about 0.483 hours.
        SessionCommands::addBreak(work, static_cast<double>(from.secsTo(to)) / 3600);
        return;
    case Answer::EndSession:
        // The session ends at the moment the user left, which drops the time away.
        SessionCommands::endAt(work, from);
        return;
    }
}
