/*
 * Tests how running work sessions stay visible and answerable: the window title and Hours cell,
 * the question shown on opening a session left running, the tray menu's actions, and the question
 * about time away from the desktop. Each test writes a client document with one open session into
 * a temporary folder, saves it, reopens it through the application, and drives time through Clock
 * instead of waiting. init pins the clock 42 minutes after nine, and cleanup closes questions,
 * documents and windows before deleting the folder and settings. Idle time comes from
 * FakeIdleSource, which the test sets before each IdleWatcher::poll.
 */
#include "AppKernel/MainApp.h"
#include "Clock.h"
#include "Constants.h"
#include "DocumentController.h"
#include "IdleSource.h"
#include "JobWindowController.h"
#include "MyDocument.h"
#include "Preferences.h"
#include "SettingsStore.h"
#include "TestSettings.h"
#include "Timing/IdleWatcher.h"
#include "Timing/RunningSessionIndicator.h"
#include "Timing/TrayIndicator.h"
#include "UndoManager.h"
#include "VelmorTableView.h"
#include "WorkTableModel.h"

#include <QAbstractButton>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The desktop's idle time as the test sets it.
class FakeIdleSource : public IdleSource
{
public:
    // Keeps a pointer to the test's optional, so the optional must outlive the source; the tests
    // declare it before the watcher for that reason.
    explicit FakeIdleSource(std::optional<qint64>* idle)
        : _idle(idle)
    {
    }
    // Reads through the pointer on every call, so a value the test assigns is seen by the next
    // poll; an empty optional stands for a desktop that reports no idle time.
    std::optional<qint64> idleMilliseconds() override { return *_idle; }

private:
    std::optional<qint64>* _idle;
};

void clickButton(QMessageBox* box, const QString& title)
{
    // A missing box fails the test here instead of crashing on the loop below.
    QVERIFY(box);
    for (QAbstractButton* button : box->buttons()) {
        // Matches the visible label exactly, so the expected text must include any filled-in time.
        if (button->text() == title) {
            button->click();
            return;
        }
    }
    // Lists the box's text so a failure shows which question was open instead.
    QFAIL(qPrintable(QStringLiteral("no button \"%1\" in: %2").arg(title, box->text())));
}

// Looks up by objectName rather than label, so menu wording can change without breaking the tests;
// returns nullptr when no action has that name.
QAction* findAction(QMenu* menu, const QString& name)
{
    for (QAction* action : menu->actions()) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

// A fixed morning at 9:00 that the sessions start from; elapsed times in the tests are counted
// from it.
const QDateTime nine(QDate(2026, 3, 2), QTime(9, 0));

} // namespace

// Running sessions kept in sight: the window's title and Hours cell, the question about a session
// left running, the tray menu and the question about time away.
class TestTiming : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void titleAndHoursCellCountWhileASessionRuns();
    void longRunningSessionAsksOnOpen_data();
    void longRunningSessionAsksOnOpen();
    void trayMenuTakesTheWindowsSteps();
    void idleQuestionAnswers_data();
    void idleQuestionAnswers();
    void idleQuestionNeedsARunningSessionAndASetting();

private:
    // A saved client document with one session started at `start`, opened in a window.
    MyDocument* openWithSession(const QString& client, const QDateTime& start, const QString& description);
    JobWindowController* windowOf(MyDocument* document) const;

    std::unique_ptr<TestSettings> _settings;
    std::unique_ptr<QTemporaryDir> _folder;
};

void TestTiming::init()
{
    // Fresh settings and folder per test, so values set by one test or files saved by it never
    // reach the next.
    _settings = std::make_unique<TestSettings>();
    _folder = std::make_unique<QTemporaryDir>();
    Preferences::initialize();
    // Forty-two minutes after nine, so a session started at nine has run 0:42, or 0.70 hours.
    Clock::setNow(nine.addSecs(42 * 60));
}

void TestTiming::cleanup()
{
    // Open questions are closed first, so closing documents and windows is not held up by a box
    // still waiting for an answer.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget))
            box->close();
    }
    DocumentController::shared().closeAllDocuments();
    QApplication::closeAllWindows();
    // Flushes deferred deletions so closed documents and windows are really gone before the clock
    // and folder are reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Clock::reset();
    // Removed only after every document is closed, so no open document still points into the
    // deleted folder.
    _folder.reset();
    _settings.reset();
}

MyDocument* TestTiming::openWithSession(const QString& client, const QDateTime& start, const QString& description)
{
    const QString path = _folder->filePath(client + QStringLiteral(".tickSheet"));
    {
        // Built and saved in its own scope and destroyed before the reopen, so the window works on
        // the copy read back from disk.
        MyDocument document;
        document.setClientName(client);
        const auto work = document.addWork();
        // A start time with no end time makes the session a running one.
        work->setStartTime(start);
        work->setWorkDescription(description);
        if (!document.saveDocumentAs(path))
            qWarning() << document.errorString();
    }
    // Opens the file as a user would, so the window controller and its indicator are created; the
    // cast yields nullptr if opening fails.
    return qobject_cast<MyDocument*>(MainApp::instance()->openFile(path));
}

JobWindowController* TestTiming::windowOf(MyDocument* document) const
{
    // controllerFor returns the base window controller; the cast gives access to the table and
    // totals.
    return qobject_cast<JobWindowController*>(DocumentWindowController::controllerFor(document));
}

void TestTiming::titleAndHoursCellCountWhileASessionRuns()
{
    MyDocument* document = openWithSession(QStringLiteral("Acme"), nine, QStringLiteral("Design"));
    QVERIFY(document);
    JobWindowController* controller = windowOf(document);
    QMainWindow* window = controller->window();
    const QModelIndex hours = controller->tableView()->model()->index(0, WorkTableModel::columnOf(QStringLiteral("TIME")));
    // The running prefix and the elapsed h:mm come before the file name.
    QCOMPARE(window->windowTitle(), QStringLiteral("\u25cf 0:42 Acme.tickSheet[*]"));
    // Hours are shown in decimal: 42 / 60 = 0.70.
    QCOMPARE(hours.data().toString(), QStringLiteral("0.70"));

    // A minute later (the indicator's tick reloads the window).
    Clock::advance(60);
    // Called directly in place of waiting for the indicator's timer.
    controller->updateTotalsAndReload();
    QCOMPARE(window->windowTitle(), QStringLiteral("\u25cf 0:43 Acme.tickSheet[*]"));
    // 43 / 60 = 0.7167, shown rounded to 0.72.
    QCOMPARE(hours.data().toString(), QStringLiteral("0.72"));

    // Paused: no prefix, no ticking; the cell shows the time up to the pause.
    document->workList().front()->pause();
    QCOMPARE(window->windowTitle(), QStringLiteral("Acme.tickSheet[*]"));
    // Still 0.72, because the time after the pause is not counted.
    QCOMPARE(hours.data().toString(), QStringLiteral("0.72"));
    QVERIFY(!controller->findChild<RunningSessionIndicator*>()->isTicking());
}

void TestTiming::longRunningSessionAsksOnOpen_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("ended");
    QTest::newRow("keep") << "Keep It Running" << false;
    // The %1 is filled with the last-save time before the label is looked up.
    QTest::newRow("end at the last save") << "End It at %1" << true;
}

void TestTiming::longRunningSessionAsksOnOpen()
{
    QFETCH(QString, answer);
    QFETCH(bool, ended);
    // Started yesterday evening and saved at 18:30; opened the next morning.
    const QDateTime start(QDate(2026, 3, 1), QTime(17, 0));
    MyDocument* document = openWithSession(QStringLiteral("Acme"), start, QStringLiteral("Design"));
    QVERIFY(document);
    const QDateTime lastSave(QDate(2026, 3, 1), QTime(18, 30));
    QFile file(document->fileName());
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The file's modification time stands for the last save, and the ended case uses it as the end
    // time.
    QVERIFY(file.setFileTime(lastSave, QFileDevice::FileModificationTime));
    file.close();
    // Closed and reopened so the question is raised by opening a file whose session has been
    // running since the evening before.
    DocumentController::shared().closeAllDocuments();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    document = qobject_cast<MyDocument*>(MainApp::instance()->openFile(file.fileName()));
    QVERIFY(document);

    RunningSessionIndicator* indicator = windowOf(document)->findChild<RunningSessionIndicator*>();
    // The question appears after opening, not during it, so QTRY_VERIFY keeps polling until it
    // exists or the timeout runs out.
    QTRY_VERIFY(indicator->longSessionQuestion());
    QMessageBox* question = indicator->longSessionQuestion();
    QCOMPARE(question->text(), QStringLiteral("Still working on Design? It has been running since 03/1/2026 05:00 PM."));
    clickButton(question, answer.arg(QStringLiteral("03/1/2026 06:30 PM")));

    const auto work = document->workList().front();
    QCOMPARE(work->endTime().isValid(), ended);
    if (ended) {
        QCOMPARE(work->endTime(), lastSave);
        // From 17:00 to 18:30 gives 1.5 hours.
        QCOMPARE(work->timeOnJob(), 1.5);
        QCOMPARE(document->undoManager()->undoActionName(), QStringLiteral("End Time Change"));
    }
}

void TestTiming::trayMenuTakesTheWindowsSteps()
{
    MyDocument* acme = openWithSession(QStringLiteral("Acme"), nine, QStringLiteral("Design"));
    MyDocument* bolt = openWithSession(QStringLiteral("Bolt"), nine, QStringLiteral("Review"));
    QVERIFY(acme && bolt);
    // An ended session is not open, so Bolt gets no submenu below.
    bolt->workList().front()->setEndTime(nine.addSecs(3600)); // finished: Bolt has no open session
    TrayIndicator tray;
    QVERIFY(tray.sessionRuns());
    // Only Acme's session is still running; 0:42 follows from the clock set in init.
    QCOMPARE(tray.toolTip(), QStringLiteral("Acme: Design \u2014 running 0:42"));

    auto acmeMenu = [&tray, acme] {
        // The menu is rebuilt before each lookup so it reflects the state after the last action.
        tray.rebuildMenu();
        return tray.menu()->findChild<QMenu*>(acme->fileName());
    };
    QVERIFY(acmeMenu());
    QVERIFY(!tray.menu()->findChild<QMenu*>(bolt->fileName()));
    // Resume is offered only for a paused session.
    QVERIFY(!findAction(acmeMenu(), QStringLiteral("resume"))->isEnabled());

    QVERIFY(!acme->isDocumentEdited());
    findAction(acmeMenu(), QStringLiteral("pause"))->trigger();
    QVERIFY(acme->workList().front()->isPaused());
    QVERIFY(acme->isDocumentEdited()); // no undo step, but Quit must still offer to save it
    QVERIFY(!tray.sessionRuns());
    QVERIFY(!findAction(acmeMenu(), QStringLiteral("pause"))->isEnabled());

    Clock::advance(600);
    findAction(acmeMenu(), QStringLiteral("resume"))->trigger();
    QVERIFY(!acme->workList().front()->isPaused());
    // Ten minutes paused is 600 / 3600 hours of down time, compared in the rounded form the file
    // keeps.
    QCOMPARE(acme->workList().front()->downTime(), PieceWork::storedHours(600.0 / 3600)); // as the file keeps it

    // A new session, one undo step, pauses the other as the window's button does.
    findAction(acmeMenu(), QStringLiteral("newSession"))->trigger();
    QCOMPARE(acme->workList().size(), 2);
    QVERIFY(acme->workList().front()->isPaused());
    // Adding the session and pausing the other make one undo step, which the undo below reverses.
    QCOMPARE(acme->undoManager()->undoActionName(), QStringLiteral("Work Change"));
    acme->undoManager()->undo();
    QCOMPARE(acme->workList().size(), 1);

    // End Now ends the paused session, its pause counted as down time.
    Clock::advance(300);
    findAction(acmeMenu(), QStringLiteral("endNow"))->trigger();
    const auto ended = acme->workList().front();
    QVERIFY(!ended->isPaused());
    // The session ends at the clock's current time, five minutes after the undo.
    QCOMPARE(ended->endTime(), Clock::now());
    QCOMPARE(acme->undoManager()->undoActionName(), QStringLiteral("End Time Change"));
    // With no open session left, Acme's submenu is gone.
    QVERIFY(!acmeMenu());

    // Documents without sessions are offered a new one.
    QMenu* start = tray.menu()->findChild<QMenu*>(QStringLiteral("newSessionIn"));
    QVERIFY(start);
    // Both documents now lack an open session, and the test expects Bolt to be the second entry.
    QCOMPARE(start->actions().size(), 2);
    start->actions().at(1)->trigger();
    QVERIFY(bolt->workList().last()->canBePaused());
}

void TestTiming::idleQuestionAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("button");
    QTest::newRow("keep") << int(IdleWatcher::Answer::KeepTheTime) << "Keep the Time";
    QTest::newRow("break") << int(IdleWatcher::Answer::CountAsBreak) << "Count It as a Break";
    // 10:12 is when the time away began, which is also the end time this answer uses.
    QTest::newRow("end") << int(IdleWatcher::Answer::EndSession) << "End the Session at 10:12 AM";
}

void TestTiming::idleQuestionAnswers()
{
    QFETCH(int, answer);
    QFETCH(QString, button);
    // 72 minutes after nine, so the session has run 1.2 hours when the time away starts.
    Clock::setNow(nine.addSecs(72 * 60)); // 10:12
    MyDocument* document = openWithSession(QStringLiteral("Acme"), nine, QStringLiteral("Design"));
    QVERIFY(document);
    std::optional<qint64> idle = 0;
    IdleWatcher watcher(std::make_unique<FakeIdleSource>(&idle));

    // Away from 10:12 to 10:47; the watcher notices after ten minutes and asks on return.
    Clock::advance(11 * 60);
    // At 10:23 the desktop reports 11 minutes idle, which dates the start of the absence to 10:12.
    idle = 11 * 60 * 1000;
    watcher.poll();
    // No question while the user is still away; it is asked only on return.
    QVERIFY(!watcher.question());
    Clock::advance(24 * 60 + 5);
    // Now 10:47:05 with 5 seconds idle, so the absence ended at 10:47 and lasted 35 minutes.
    idle = 5000;
    watcher.poll();
    QVERIFY(watcher.question());
    QCOMPARE(watcher.question()->text(),
             QStringLiteral("You were away from 10:12 AM to 10:47 AM (35 minutes) while Acme: Design was running."));
    clickButton(watcher.question(), button);

    const auto work = document->workList().front();
    switch (IdleWatcher::Answer(answer)) {
    case IdleWatcher::Answer::KeepTheTime:
        QVERIFY(work->canBePaused());
        QCOMPARE(work->downTime(), 0.0);
        QVERIFY(!document->undoManager()->canUndo());
        break;
    case IdleWatcher::Answer::CountAsBreak:
        QVERIFY(work->canBePaused());
        // The 35 minutes away become down time in hours and can be undone as one step.
        QCOMPARE(work->downTime(), 35.0 / 60);
        QCOMPARE(document->undoManager()->undoActionName(), QStringLiteral("Down Time Change"));
        document->undoManager()->undo();
        QCOMPARE(work->downTime(), 0.0);
        break;
    case IdleWatcher::Answer::EndSession:
        QCOMPARE(work->endTime(), nine.addSecs(72 * 60));
        // Ending at 10:12, when the absence began, leaves 72 minutes, which is 1.2 hours.
        QCOMPARE(work->timeOnJob(), 1.2);
        break;
    }
}

void TestTiming::idleQuestionNeedsARunningSessionAndASetting()
{
    MyDocument* document = openWithSession(QStringLiteral("Acme"), nine, QStringLiteral("Design"));
    QVERIFY(document);
    std::optional<qint64> idle = 0;
    IdleWatcher watcher(std::make_unique<FakeIdleSource>(&idle));
    // Reports 20 minutes idle, moves the clock on 20 minutes, then reports the user back, and
    // tells whether a question was raised.
    auto awayAndBack = [&] {
        idle = 20 * 60 * 1000;
        watcher.poll();
        Clock::advance(20 * 60);
        idle = 1000;
        watcher.poll();
        return watcher.question() != nullptr;
    };

    // An idle limit of zero turns the question off.
    SettingsStore::shared().setValue(IdleMinutes, 0);
    QVERIFY(!awayAndBack());
    SettingsStore::shared().setValue(IdleMinutes, 30);
    QVERIFY(!awayAndBack()); // twenty minutes are not thirty
    SettingsStore::shared().setValue(IdleMinutes, 10);
    // Paused from elsewhere while away: nothing to ask.
    idle = 20 * 60 * 1000;
    watcher.poll();
    document->workList().front()->pause();
    idle = 1000;
    watcher.poll();
    QVERIFY(!watcher.question());
    // A desktop that does not answer asks nothing.
    idle.reset();
    watcher.poll();
    QVERIFY(!watcher.question());
}

int main(int argc, char* argv[])
{
    QTemporaryDir temporary;
    // Temporary files go to a folder removed when the run ends.
    qputenv("TMPDIR", temporary.path().toLocal8Bit());
    QDir(temporary.path()).mkdir(QStringLiteral("runtime"));
    // Owner-only permissions, as Qt expects of a runtime directory.
    QFile::setPermissions(temporary.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", temporary.filePath(QStringLiteral("runtime")).toLocal8Bit());

    // The application is created after the environment is set, so it reads these folders.
    MainApp application(argc, argv);
    TestTiming test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_timing.moc"
