/*
 * Fetches a version list as a property-list dictionary, waits for it inside a nested event loop,
 * and compares the entry under the application's name with the installed version. check() joins
 * the two steps and reports Stopped only when the fetch failed and the caller's stop request
 * holds.
 */
#include "UpdateChecker.h"

#include "PropertyList.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

// How often, in milliseconds, the stop request and thread interruption are checked while waiting.
constexpr int stopPollMilliseconds = 100;

// Waits for the reply while the thread's other events go on. The deadline, a list that grows past
// the limit, a request to interrupt the thread (the application is quitting) or the caller's stop
// request ends the transfer early.
void waitForReply(QNetworkReply* reply, int deadlineMilliseconds, const UpdateChecker::StopRequest& stop)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Aborting as soon as the received count passes the limit keeps an oversized list from being
    // read in full.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > UpdateChecker::maximumListSize)
            reply->abort();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline.start(deadlineMilliseconds);
    QTimer stopWatch;
    QObject::connect(&stopWatch, &QTimer::timeout, reply, [reply, &stop] {
        if (QThread::currentThread()->isInterruptionRequested() || (stop && stop()))
            reply->abort();
    });
    stopWatch.start(stopPollMilliseconds);
    // A reply already finished would not emit finished again, so the loop runs only for one still
    // in flight.
    if (!reply->isFinished())
        loop.exec();
}

// Splits off the dotted parts, white space around the whole left out.
QStringList versionParts(const QString& version)
{
    return version.trimmed().split(u'.');
}

int compareParts(const QString& a, const QString& b)
{
    bool aIsNumber = false;
    bool bIsNumber = false;
    // Both parts numeric compare by value, so "10" is after "9"; otherwise, an empty part
    // included, the text comparison decides and may return any negative or positive number.
    const qulonglong aNumber = a.toULongLong(&aIsNumber);
    const qulonglong bNumber = b.toULongLong(&bIsNumber);
    if (aIsNumber && bIsNumber)
        return aNumber < bNumber ? -1 : (aNumber > bNumber ? 1 : 0);
    return a.compare(b);
}

} // namespace

UpdateChecker::UpdateChecker(const QUrl& versionListUrl, const QString& applicationName,
                             const QString& installedVersion, int deadlineMilliseconds)
    : _versionListUrl(versionListUrl)
    , _applicationName(applicationName)
    , _installedVersion(installedVersion)
    , _deadlineMilliseconds(deadlineMilliseconds)
{
}

QString UpdateChecker::installedVersion()
{
    return QStringLiteral(TALLYWICK_VERSION);
}

UpdateChecker::Result UpdateChecker::check(const StopRequest& stop) const
{
    const std::optional<QVariantMap> list = fetchVersionList(stop);
    // A list that arrived is still compared even if stop has been asked since.
    if (!list && stop && stop())
        return {Outcome::Stopped, {}};
    return compare(list);
}

std::optional<QVariantMap> UpdateChecker::fetchVersionList(const StopRequest& stop) const
{
    if (!_versionListUrl.isValid())
        return std::nullopt;
    QNetworkAccessManager network;
    QNetworkRequest request(_versionListUrl);
    // The reply is declared after the manager, so it is deleted first when the function returns.
    const std::unique_ptr<QNetworkReply> reply(network.get(request));
    waitForReply(reply.get(), _deadlineMilliseconds, stop);
    // The size is checked again on what arrived, besides the abort during download.
    if (reply->error() != QNetworkReply::NoError || reply->bytesAvailable() > maximumListSize)
        return std::nullopt;

    const QVariant list = PropertyList::read(reply->readAll());
    if (list.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return list.toMap();
}

// A version text we would not show makes the whole list untrustworthy; a list without a text
// entry for us tells us nothing about our version.
UpdateChecker::Result UpdateChecker::compare(const std::optional<QVariantMap>& versionList) const
{
    if (!versionList)
        return {};
    const QVariant entry = versionList->value(_applicationName);
    const QString listed = entry.toString().trimmed();
    // A missing, non-text or blank entry is NoEntry; a text that fails isUsableVersion gives the
    // default Result.
    if (entry.typeId() != QMetaType::QString || listed.isEmpty())
        return {Outcome::NoEntry, {}};
    if (!isUsableVersion(listed))
        return {};
    // Only a strictly newer listed version is NewVersion; an older listed one also gives
    // SameVersion.
    const bool newer = compareVersions(listed, _installedVersion) > 0;
    return {newer ? Outcome::NewVersion : Outcome::SameVersion, listed};
}

int UpdateChecker::compareVersions(const QString& a, const QString& b)
{
    const QStringList aParts = versionParts(a);
    const QStringList bParts = versionParts(b);
    for (qsizetype i = 0; i < std::max(aParts.size(), bParts.size()); ++i) {
        // Missing parts count as "0", so "1.2" equals "1.2.0", and "1.10" is newer than "1.9".
        const int order = compareParts(aParts.value(i, QStringLiteral("0")), bParts.value(i, QStringLiteral("0")));
        if (order != 0)
            return order;
    }
    return 0;
}

bool UpdateChecker::isUsableVersion(const QString& version)
{
    // Too long a text, or any control or format character in it, makes the version unusable.
    if (version.size() > maximumVersionLength)
        return false;
    return std::none_of(version.cbegin(), version.cend(), [](QChar c) {
        return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
}
