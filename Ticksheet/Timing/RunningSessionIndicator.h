#pragma once

#include "PieceWork.h"
#include "TicksheetExport.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class JobWindowController;
class QMessageBox;

// Keeps a running session in sight in its client window: the title starts with "● 0:42" (the
// time so far) and the table's Hours cell counts up each minute. A document opened with a session
// that has run for more than ten hours asks whether the work still goes on.
class TICKSHEET_EXPORT RunningSessionIndicator : public QObject
{
    Q_OBJECT

public:
    explicit RunningSessionIndicator(JobWindowController* controller);

    // "● 0:42 " while a session runs (the latest started), otherwise empty.
    QString titlePrefix() const;
    // Recomputes the prefix and the title, and ticks each minute while a session runs. The
    // controller calls it once it holds the indicator, and after every reload.
    void refresh();
    bool isTicking() const;
    // The open "Still working" question, null when none is shown.
    QMessageBox* longSessionQuestion() const;

    static constexpr qint64 longSessionSeconds = 10 * 3600;

private:
    void tick();
    void askAboutLongSession();
    std::shared_ptr<PieceWork> latestRunning() const;

    JobWindowController* _controller;
    QTimer _minuteTimer;
    QString _prefix;
    QPointer<QMessageBox> _question;
};
