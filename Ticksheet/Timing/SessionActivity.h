#pragma once

#include "TicksheetExport.h"

#include <QObject>

// Tells whoever shows the running sessions outside a client window (the tray) that a window saw
// its sessions change.
class TICKSHEET_EXPORT SessionActivity : public QObject
{
    Q_OBJECT

public:
    static SessionActivity& shared();

signals:
    void changed();

private:
    SessionActivity() = default;
};
