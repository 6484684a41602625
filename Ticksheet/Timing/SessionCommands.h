#pragma once

#include "PieceWork.h"
#include "TicksheetExport.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class MyDocument;

// The timing steps that the client window's buttons take, for callers without a window: the tray
// menu, the idle question, the local channel and the command-line tool. They follow the same
// rules (a new or resumed session pauses others as "ResumeAction" says) and leave the same undo
// steps.
class TICKSHEET_EXPORT SessionCommands
{
public:
    SessionCommands() = delete;

    enum class Command { Start, Pause, Resume, Stop };
    // Null when the text names no command.
    static std::optional<Command> commandNamed(const QString& name);

    // Running and paused sessions, in work-list order.
    static WorkList openSessions(const MyDocument& document);
    static WorkList runningSessions(const MyDocument& document);

    // A new running session with the description, as one undo step; others pause as the window's
    // new-session button pauses them.
    static std::shared_ptr<PieceWork> start(MyDocument& document, const QString& description);
    static bool pause(const std::shared_ptr<PieceWork>& work);
    static bool resume(MyDocument& document, const std::shared_ptr<PieceWork>& work);
    // Ends a running or paused session now (a paused one first takes its pause as down time).
    static bool endNow(const std::shared_ptr<PieceWork>& work);
    // Ends a running session at an earlier moment (undoable, "End Time Change").
    static bool endAt(const std::shared_ptr<PieceWork>& work, const QDateTime& end);
    // Adds hours to a session's down time as one undo step.
    static bool addBreak(const std::shared_ptr<PieceWork>& work, double hours);
    // "ResumeAction": 0 pauses the document's other running sessions, 1 those of every open
    // client document as well, anything else nothing.
    static void pauseOthersAsNeeded(MyDocument& document, const std::shared_ptr<PieceWork>& work);

    // A command of the terminal applied to a document: start (with the description), pause every
    // running session, resume the latest-started paused one, stop the running sessions (or, with
    // none, the latest-started paused one). False, with the reason, when there was nothing to do.
    static bool apply(MyDocument& document, Command command, const QString& description, QString& error);

    // Worked hours so far: to now while running, to the pause while paused, down time left out.
    static double hoursSoFar(const PieceWork& work, const QDateTime& now);
    // The hours so far as the Hours cell shows finished sessions ("0.70").
    static QString hoursSoFarString(const PieceWork& work);
    // A moment in the user's time style ("10:12 AM", "22:12"); with the date when it is not today.
    static QString momentText(const QDateTime& moment, const QDateTime& now);
    // "0:42", "12:05": hours and whole minutes.
    static QString hoursAndMinutes(double hours);
};
