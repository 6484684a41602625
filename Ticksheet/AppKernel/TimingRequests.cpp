/*
 * Serves timing requests from the local channel against documents open in this copy: a status of
 * all open client documents, or a status or command for one named document, answered as a map
 * whose handled flag tells the caller whether this copy took the request.
 */
#include "TimingRequests.h"

#include "Clock.h"
#include "DocumentController.h"
#include "MyDocument.h"
#include "Timing/SessionCommands.h"
#include "Timing/SessionStatus.h"

namespace {

const QString Handled = QStringLiteral("handled");

QVariantMap answer(bool ok, const QString& error, const QVariantList& status)
{
    return {{Handled, true}, {QStringLiteral("ok"), ok}, {QStringLiteral("error"), error},
            {QStringLiteral("status"), status}};
}

} // namespace

QVariantMap TimingRequests::serve(const QVariantMap& request)
{
    const QString command = request.value(QStringLiteral("command")).toString();
    const QString file = request.value(QStringLiteral("file")).toString();
    const QDateTime now = Clock::now();

    // Status with an empty file lists each open MyDocument and skips other document kinds; no open
    // documents gives an empty list, still ok.
    if (command == QLatin1String("status") && file.isEmpty()) {
        QVariantList status;
        for (Document* open : DocumentController::shared().documents()) {
            if (auto* client = qobject_cast<MyDocument*>(open))
                status.append(SessionStatus::ofDocument(*client, now));
        }
        return answer(true, {}, status);
    }
    auto* document = qobject_cast<MyDocument*>(DocumentController::shared().documentForFileName(file));
    // Handled false when no MyDocument is open under that name.
    if (!document)
        return {{Handled, false}};
    if (command == QLatin1String("status"))
        return answer(true, {}, {SessionStatus::ofDocument(*document, now)});

    const std::optional<SessionCommands::Command> timing = SessionCommands::commandNamed(command);
    // An unknown command is still handled, with ok false and an empty status list.
    if (!timing)
        return answer(false, QStringLiteral("unknown command \"%1\"").arg(command), {});
    QString error;
    const bool ok =
        SessionCommands::apply(*document, *timing, request.value(QStringLiteral("description")).toString(), error);
    return answer(ok, error, {SessionStatus::ofDocument(*document, Clock::now())});
}
