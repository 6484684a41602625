#pragma once

#include "TicksheetExport.h"

#include <QIcon>
#include <QObject>
#include <QTimer>

class MyDocument;
class QMenu;
class QSystemTrayIcon;

// The running session in the desktop's tray: the icon shows whether a session runs, the tooltip
// names it with the time so far, and the menu pauses, resumes, ends and starts sessions of the
// open documents with the same steps as their windows' buttons. Where the desktop has no tray,
// or "ShowTrayIcon" is off, nothing is shown.
class TICKSHEET_EXPORT TrayIndicator : public QObject
{
    Q_OBJECT

public:
    explicit TrayIndicator(QObject* parent = nullptr);
    ~TrayIndicator() override;

    QMenu* menu() const;
    // Fills the menu afresh from the open documents (done each time it opens).
    void rebuildMenu();
    QString toolTip() const;
    bool sessionRuns() const;
    // Null while no icon is shown.
    QSystemTrayIcon* trayIcon() const;
    // Icon, tooltip and whether the icon shows, from the documents and the setting as they are.
    void refresh();

    static QIcon iconFor(bool running);

private:
    void addDocumentMenu(MyDocument* document);
    void addStartMenu(const QList<MyDocument*>& idle);
    void showWindow(MyDocument* document);
    void showTrayIconAsSet();

    QMenu* _menu;
    QSystemTrayIcon* _tray = nullptr;
    QTimer _minuteTimer;
};
