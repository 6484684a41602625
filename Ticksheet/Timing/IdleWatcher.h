#pragma once

#include "PieceWork.h"
#include "TicksheetExport.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class IdleSource;
class QMessageBox;

// Notices the user walking away from a running session: once the desktop reports no input for
// longer than "IdleMinutes", the return is met with a question about the time away, which is
// kept, counted as a break, or cut off by ending the session when the user left.
class TICKSHEET_EXPORT IdleWatcher : public QObject
{
    Q_OBJECT

public:
    enum class Answer { KeepTheTime, CountAsBreak, EndSession };

    explicit IdleWatcher(std::unique_ptr<IdleSource> source, QObject* parent = nullptr);
    ~IdleWatcher() override;

    // One look at the desktop; the watcher's timer does it every few seconds.
    void poll();
    // The open question about the time away; null when none is shown.
    QMessageBox* question() const;
    static void apply(Answer answer, const std::shared_ptr<PieceWork>& work, const QDateTime& from,
                      const QDateTime& to);

    static constexpr int pollMilliseconds = 15000;

private:
    void ask(const std::shared_ptr<PieceWork>& work, const QDateTime& from, const QDateTime& to);
    void forgetAway();
    static std::shared_ptr<PieceWork> latestRunningSession();

    std::unique_ptr<IdleSource> _source;
    QTimer _timer;
    QDateTime _awayFrom;
    std::weak_ptr<PieceWork> _awayWork;
    QPointer<QMessageBox> _question;
};
