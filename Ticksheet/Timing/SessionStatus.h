#pragma once

#include "TicksheetExport.h"

#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class MyDocument;

// What "status" tells of a document: its running and paused sessions with the time so far, as
// plain values that cross the local channel, and as text or JSON for the terminal.
class TICKSHEET_EXPORT SessionStatus
{
public:
    SessionStatus() = delete;

    // {"file", "client", "project", "sessions": [{"description", "state" ("running" or
    // "paused"), "start" (ISO local time), "hoursSoFar", "timeSoFar" ("0:42")}]}
    static QVariantMap ofDocument(const MyDocument& document, const QDateTime& now);

    static QString text(const QVariantList& documents);
    static QString json(const QVariantList& documents);
};
