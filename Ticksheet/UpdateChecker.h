#pragma once

#include "TicksheetExport.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

// Compares this build's version with the version list published on our web site: a property list
// dictionary of application name to newest version. Blocking, but it keeps serving the calling
// thread's events, ends within its deadline however slowly the list arrives, and can be stopped;
// runs on any thread and touches no window and no setting.
class TICKSHEET_EXPORT UpdateChecker
{
public:
    enum class Outcome {
        NoList,      // no list could be fetched or read
        NoEntry,     // the list has no usable entry for us
        SameVersion, // the listed version is ours or older
        NewVersion,  // the listed version is greater than ours
        Stopped,     // asked to stop before the list came
    };

    struct Result {
        Outcome outcome = Outcome::NoList;
        QString listedVersion;
    };

    // Answers true when the check should end now.
    using StopRequest = std::function<bool()>;

    // applicationName is the key looked up in the list.
    UpdateChecker(const QUrl& versionListUrl, const QString& applicationName, const QString& installedVersion,
                  int deadlineMilliseconds = fetchDeadlineMilliseconds);

    Result check(const StopRequest& stop = {}) const;

    // The version list's entries; none when the fetch fails, is stopped, or the text is not a
    // dictionary.
    std::optional<QVariantMap> fetchVersionList(const StopRequest& stop = {}) const;
    Result compare(const std::optional<QVariantMap>& versionList) const;

    // Negative, zero or positive as version a is older than, the same as or newer than b:
    // dotted parts compared in turn, as numbers when both are digits and as text otherwise;
    // missing parts count as 0, white space around the whole is ignored.
    static int compareVersions(const QString& a, const QString& b);
    // A version text we show: at most maximumVersionLength characters, no control characters.
    static bool isUsableVersion(const QString& version);

    // This build's version.
    static QString installedVersion();

    // Lists larger than this are not read.
    static constexpr qint64 maximumListSize = 1024 * 1024;
    // The whole fetch, from asking to the last byte.
    static constexpr int fetchDeadlineMilliseconds = 30000;
    static constexpr qsizetype maximumVersionLength = 64;

private:
    QUrl _versionListUrl;
    QString _applicationName;
    QString _installedVersion;
    int _deadlineMilliseconds;
};
