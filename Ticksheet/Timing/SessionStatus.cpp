/*
 * Turns a document's running and paused sessions into plain maps and renders a list of such maps
 * as aligned terminal text or indented JSON. ofDocument builds each document's map; text() and
 * json() read only the keys it writes.
 */
#include "SessionStatus.h"

#include "MyDocument.h"
#include "Timing/SessionCommands.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

QVariantMap SessionStatus::ofDocument(const MyDocument& document, const QDateTime& now)
{
    QVariantList sessions;
    // Only open sessions are listed, so a document with none gets an empty sessions list.
    for (const auto& work : SessionCommands::openSessions(document)) {
        // hoursSoFar is stored rounded to hundredths, while timeSoFar formats the unrounded hours.
        const double hours = SessionCommands::hoursSoFar(*work, now);
        sessions.append(QVariantMap {
            {QStringLiteral("description"), work->workDescription()},
            {QStringLiteral("state"), work->isPaused() ? QStringLiteral("paused") : QStringLiteral("running")},
            {QStringLiteral("start"), work->startTime().toString(Qt::ISODate)},
            {QStringLiteral("startText"), work->startTimeString()},
            {QStringLiteral("hoursSoFar"), std::rint(hours * 100) / 100},
            {QStringLiteral("timeSoFar"), SessionCommands::hoursAndMinutes(hours)},
        });
    }
    return {
        {QStringLiteral("file"), document.fileName().isEmpty() ? document.displayName() : document.fileName()},
        {QStringLiteral("client"), document.clientName()},
        {QStringLiteral("project"), document.projectName()},
        {QStringLiteral("sessions"), sessions},
    };
}

QString SessionStatus::text(const QVariantList& documents)
{
    QString out;
    for (const QVariant& entry : documents) {
        const QVariantMap document = entry.toMap();
        QString heading = document.value(QStringLiteral("file")).toString();
        const QString client = document.value(QStringLiteral("client")).toString();
        if (!client.isEmpty())
            heading += QStringLiteral(" (%1)").arg(client);
        const QVariantList sessions = document.value(QStringLiteral("sessions")).toList();
        if (sessions.isEmpty()) {
            out += heading + QStringLiteral(": no session running or paused\n");
            continue;
        }
        out += heading + QStringLiteral(":\n");
        for (const QVariant& item : sessions) {
            const QVariantMap session = item.toMap();
            // A negative field width left-aligns the state in 7 columns and 6 right-aligns the
            // time, so a paused line starts "  paused    0:42 since", then the start text and
            // description.
            out += QStringLiteral("  %1 %2 since %3  %4\n")
                       .arg(session.value(QStringLiteral("state")).toString(), -7)
                       .arg(session.value(QStringLiteral("timeSoFar")).toString(), 6)
                       .arg(session.value(QStringLiteral("startText")).toString(),
                            session.value(QStringLiteral("description")).toString());
        }
    }
    return out;
}

QString SessionStatus::json(const QVariantList& documents)
{
    QJsonArray array;
    for (const QVariant& entry : documents) {
        // fromVariantMap converts the sessions too, but that array is replaced below by copies
        // without startText, which only the text form uses.
        QJsonObject document = QJsonObject::fromVariantMap(entry.toMap());
        QJsonArray sessions;
        for (const QVariant& item : entry.toMap().value(QStringLiteral("sessions")).toList()) {
            QJsonObject session = QJsonObject::fromVariantMap(item.toMap());
            session.remove(QStringLiteral("startText"));
            sessions.append(session);
        }
        document.insert(QStringLiteral("sessions"), sessions);
        array.append(document);
    }
    // The top level is an array with one object per document, in the order given.
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}
