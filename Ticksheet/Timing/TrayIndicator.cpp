/*
 * Keeps a tray icon, tooltip and menu in step with the sessions of every open client document. The
 * constructor ties refresh() to the session-change hub and a one-minute timer, and rebuildMenu()
 * to the menu opening, so the icon and tooltip stay current while the menu is rebuilt only when
 * shown. refresh() first creates or removes the tray icon from the ShowTrayIcon setting, then
 * repaints it; menu actions go through SessionCommands.
 */
#include "TrayIndicator.h"

#include "Clock.h"
#include "Constants.h"
#include "DocumentController.h"
#include "DocumentWindowController.h"
#include "Localized.h"
#include "MyDocument.h"
#include "SettingsStore.h"
#include "Timing/SessionActivity.h"
#include "Timing/SessionCommands.h"

#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>

namespace {

// Keeps only documents that are client documents, in the controller's order.
QList<MyDocument*> openClientDocuments()
{
    QList<MyDocument*> documents;
    for (Document* open : DocumentController::shared().documents()) {
        if (auto* client = qobject_cast<MyDocument*>(open))
            documents.append(client);
    }
    return documents;
}

// The display name when no client is set, the client alone when no project is, else "Client
// (Project)".
QString documentTitle(const MyDocument& document)
{
    if (document.clientName().isEmpty())
        return document.displayName();
    if (document.projectName().isEmpty())
        return document.clientName();
    return QStringLiteral("%1 (%2)").arg(document.clientName(), document.projectName());
}

QString sessionLine(const MyDocument& document, const PieceWork& work, const QDateTime& now)
{
    const QString description =
        work.workDescription().isEmpty() ? localized("no description") : work.workDescription();
    const QString state = work.isPaused() ? localized("paused") : localized("running");
    // Names the document by client, falling back to its display name, e.g. "Client: Design —
    // running 0:42".
    return QStringLiteral("%1: %2 \u2014 %3 %4")
        .arg(document.clientName().isEmpty() ? document.displayName() : document.clientName(), description, state,
             SessionCommands::hoursAndMinutes(SessionCommands::hoursSoFar(work, now)));
}

} // namespace

TrayIndicator::TrayIndicator(QObject* parent)
    : QObject(parent)
    , _menu(new QMenu)
{
    connect(_menu, &QMenu::aboutToShow, this, &TrayIndicator::rebuildMenu);
    connect(&SessionActivity::shared(), &SessionActivity::changed, this, &TrayIndicator::refresh);
    connect(&_minuteTimer, &QTimer::timeout, this, &TrayIndicator::refresh);
    _minuteTimer.start(60 * 1000);
    rebuildMenu();
    refresh();
}

TrayIndicator::~TrayIndicator()
{
    // The tray icon goes before the menu it uses as its context menu.
    delete _tray;
    delete _menu;
}

QMenu* TrayIndicator::menu() const
{
    return _menu;
}

QSystemTrayIcon* TrayIndicator::trayIcon() const
{
    return _tray;
}

bool TrayIndicator::sessionRuns() const
{
    for (const MyDocument* document : openClientDocuments()) {
        // Paused sessions do not count; the first document with a running one ends the search.
        if (!SessionCommands::runningSessions(*document).isEmpty())
            return true;
    }
    return false;
}

QString TrayIndicator::toolTip() const
{
    const QDateTime now = Clock::now();
    QStringList lines;
    for (const MyDocument* document : openClientDocuments()) {
        for (const auto& work : SessionCommands::runningSessions(*document))
            lines << sessionLine(*document, *work, now);
    }
    if (lines.isEmpty())
        return localized("Tallywick \u2014 no session running");
    return lines.join(QLatin1Char('\n'));
}

void TrayIndicator::refresh()
{
    // Runs first so a changed ShowTrayIcon setting or tray availability takes effect on every
    // refresh, the minute ticks included.
    showTrayIconAsSet();
    if (!_tray)
        return;
    const bool running = sessionRuns();
    _tray->setIcon(iconFor(running));
    _tray->setToolTip(toolTip());
}

void TrayIndicator::showTrayIconAsSet()
{
    const bool wanted =
        SettingsStore::shared().boolForKey(ShowTrayIcon) && QSystemTrayIcon::isSystemTrayAvailable();
    // Already matching, shown or hidden: nothing to do, so an existing icon is not recreated.
    if (wanted == (_tray != nullptr))
        return;
    if (!wanted) {
        delete _tray;
        _tray = nullptr;
        return;
    }
    _tray = new QSystemTrayIcon(iconFor(sessionRuns()));
    _tray->setContextMenu(_menu);
    // Click and double-click open a window; other activation reasons are ignored here.
    connect(_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            showWindow(nullptr);
    });
    _tray->show();
}

void TrayIndicator::rebuildMenu()
{
    // Submenus are children of the menu, not actions it owns: clear() alone would keep them.
    qDeleteAll(_menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    _menu->clear();
    QList<MyDocument*> idle;
    for (MyDocument* document : openClientDocuments()) {
        // Documents with a running or paused session get their own submenu; the rest are gathered
        // into one submenu for starting a session.
        if (SessionCommands::openSessions(*document).isEmpty())
            idle.append(document);
        else
            addDocumentMenu(document);
    }
    if (!idle.isEmpty())
        addStartMenu(idle);
    _menu->addSeparator();
    QAction* show = _menu->addAction(localized("Show Window"), this, [this] { showWindow(nullptr); });
    show->setObjectName(QStringLiteral("showWindow"));
}

void TrayIndicator::addDocumentMenu(MyDocument* document)
{
    const QDateTime now = Clock::now();
    const WorkList open = SessionCommands::openSessions(*document);
    const bool running = !SessionCommands::runningSessions(*document).isEmpty();
    QMenu* menu = _menu->addMenu(iconFor(running), documentTitle(*document));
    menu->setObjectName(document->fileName().isEmpty() ? document->displayName() : document->fileName());
    for (const auto& work : open)
        menu->addAction(sessionLine(*document, *work, now))->setEnabled(false);
    menu->addSeparator();

    // The document may close while the menu is built again; each step finds it anew.
    QPointer<MyDocument> target = document;
    auto step = [target](SessionCommands::Command command) {
        if (!target)
            return;
        QString ignored;
        // The error text is not used; a step with nothing to do just does nothing.
        SessionCommands::apply(*target, command, {}, ignored);
    };
    bool anyPaused = false;
    for (const auto& work : open)
        anyPaused = anyPaused || work->isPaused();
    struct Item {
        const char* name;
        const char* title;
        SessionCommands::Command command;
        bool enabled;
    };
    // Pause needs a running session and Resume a paused one; End Now and New Session are always
    // on, since this submenu is built only for a document with an open session, which Stop can
    // always end.
    const Item items[] = {
        {"pause", "Pause", SessionCommands::Command::Pause, running},
        {"resume", "Resume", SessionCommands::Command::Resume, anyPaused},
        {"endNow", "End Now", SessionCommands::Command::Stop, true},
        {"newSession", "New Session", SessionCommands::Command::Start, true},
    };
    for (const Item& item : items) {
        // Each action copies the step and its command into its own lambda; this as context ends
        // the connection when the indicator goes.
        QAction* action = menu->addAction(localized(item.title), this, [step, command = item.command] { step(command); });
        action->setObjectName(QString::fromLatin1(item.name));
        action->setEnabled(item.enabled);
    }
    menu->addSeparator();
    menu->addAction(localized("Show Window"), this, [this, target] {
        if (target)
            showWindow(target);
    })->setObjectName(QStringLiteral("showWindow"));
}

void TrayIndicator::addStartMenu(const QList<MyDocument*>& idle)
{
    QMenu* menu = _menu->addMenu(localized("New Session In"));
    menu->setObjectName(QStringLiteral("newSessionIn"));
    for (MyDocument* document : idle) {
        QPointer<MyDocument> target = document;
        // Starts with no description; the QPointer skips a document closed since the menu was
        // built.
        menu->addAction(documentTitle(*document), this, [target] {
            if (target)
                SessionCommands::start(*target, {});
        });
    }
}

void TrayIndicator::showWindow(MyDocument* document)
{
    // A given document's window is tried first; if it has none, or no document is given, one is
    // picked from all controllers.
    DocumentWindowController* controller = document ? DocumentWindowController::controllerFor(document) : nullptr;
    if (!controller) {
        // The window of a running session first, else the newest one.
        for (DocumentWindowController* candidate : DocumentWindowController::controllers()) {
            auto* client = qobject_cast<MyDocument*>(candidate->document());
            // The first controller is taken at once and any later one with a running session
            // replaces it, so the result is the last window in controller order whose document
            // runs a session, else the first.
            if (!controller || (client && !SessionCommands::runningSessions(*client).isEmpty()))
                controller = candidate;
        }
    }
    if (controller) {
        controller->showWindow();
        controller->window()->raise();
        controller->window()->activateWindow();
    }
}

// Draws a 64-pixel clock face with two hands on a transparent pixmap: filled, with darker hands,
// when a session runs, an outline only otherwise.
QIcon TrayIndicator::iconFor(bool running)
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor face = running ? QColor(0x2e, 0x9d, 0x4f) : QColor(0x80, 0x80, 0x80);
    painter.setPen(QPen(face, 5));
    painter.setBrush(running ? face.lighter(170) : QColor(Qt::transparent));
    painter.drawEllipse(QRectF(6, 6, 52, 52));
    painter.setPen(QPen(running ? QColor(0x1b, 0x5e, 0x2f) : face, 5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(32, 32), QPointF(32, 15));
    painter.drawLine(QPointF(32, 32), QPointF(44, 38));
    painter.end();
    return QIcon(pixmap);
}
