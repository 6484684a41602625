#pragma once

#include "PlatformExport.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

// Per-user settings: a persisted user layer over a registered-defaults layer.
// The user layer is a JSON file at the per-user config location, or the file named by the
// environment variable TALLYWICK_SETTINGS. Reads look at run-only overrides, then user values,
// then registered defaults.
//
// Several processes share the file (the application, a second launch, the command-line tool): a
// process writes only the keys it changed, over a fresh read of the file, with a lock file beside
// it held meanwhile, so one process never undoes another's setting.
class PLATFORM_EXPORT SettingsStore
{
public:
    explicit SettingsStore(const QString& filePath);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The store of this process; made on first use from TALLYWICK_SETTINGS or the default path.
    static SettingsStore& shared();
    // Tests: drop the shared store (flushing it) so the next shared() reads the environment anew.
    static void resetShared();
    static QString defaultFilePath();

    QString filePath() const;

    void registerDefaults(const QVariantMap& defaults);
    QVariantMap registeredDefaults() const;

    QVariant value(const QString& key) const;
    bool hasUserValue(const QString& key) const;
    QVariantMap userValues() const;

    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double realForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;    // null when nothing or not a string
    QVariantList arrayForKey(const QString& key) const; // empty when nothing or not a list

    void setValue(const QString& key, const QVariant& value);
    void removeValue(const QString& key);

    // A value seen by reads for this run only; never written to the file.
    void setOverride(const QString& key, const QVariant& value);
    bool hasOverride(const QString& key) const;

    // Writes the keys changed here over a fresh read of the file, atomically and under the lock;
    // false (and a log line) when it could not.
    bool flush();

    // Runs the step with the file locked against the other processes and the user layer freshly
    // read from it, so a read-and-advance inside it is one step for every process. When the step
    // answers true its changes are written before the lock is let go; when false they are
    // dropped. Steps may nest: the outermost one writes. False when the step failed, the file
    // could not be locked (the step then does not run) or not written.
    bool transact(const std::function<bool()>& step);

    // Reads the file again when another process changed it since this one last read or wrote
    // it; changes not yet flushed here stay on top. Answers the keys whose value changed.
    QStringList reloadIfChangedOnDisk();

    QString lockFilePath() const;
    // How long a process waits for another one to let go of the lock.
    static constexpr int lockTimeoutMilliseconds = 20000;

    // The typed-read conversions, shared with callers that hold a raw value.
    static bool toBool(const QVariant& value);
    static qint64 toInteger(const QVariant& value);
    static double toReal(const QVariant& value);

private:
    enum class FileState { Missing, Read, Unreadable };

    void load();
    FileState readFile(QVariantMap& values, QByteArray& bytes, QString& reason) const;
    // Takes the file's values as the user layer, with the keys changed here on top.
    QStringList mergeFromDisk(bool setAsideWhenUnreadable);
    void markChanged(const QString& key);
    bool writeUserLayer();
    void setAsideUnreadableFile(const QString& reason);

    QString _filePath;
    QVariantMap _registered;
    QVariantMap _user;
    QVariantMap _overrides;
    bool _dirty = false;
    // The keys set or removed here since the last write: only they are written over the file.
    QSet<QString> _changedKeys;
    // The file's bytes as this process last read or wrote them.
    QByteArray _knownBytes;
    int _transactionDepth = 0;
};
