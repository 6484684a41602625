/*
 * Keeps three layers of settings in memory: run-only overrides, a user layer mirrored from a JSON
 * file, and registered defaults; it also converts raw values to typed results. The user layer is
 * read at construction, and setValue and removeValue record the key in _changedKeys and mark the
 * store dirty. Writing goes through transact, which takes a lock file beside the settings, merges
 * the file's current contents under the keys changed here, runs the caller's step, and writes.
 * _knownBytes holds the file as last read or written, so reloads and merges can skip an unchanged
 * file. A file that cannot be parsed is renamed aside rather than overwritten.
 */
#include "SettingsStore.h"

#include "CheckedFileWriter.h"
#include "Clock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QtDebug>

#include <cmath>
#include <cctype>
#include <cstdlib>
#include <limits>

namespace {

constexpr int lockRetryMilliseconds = 10;

// Short steady retries: the lock is held only for a read and a write, and Qt's own wait backs
// off to seconds, which twenty waiting processes would all pay.
bool acquire(QLockFile& lock, int timeoutMilliseconds)
{
    // Example: with the 20000 ms default and 10 ms sleeps, a waiter polls about two thousand times
    // before giving up.
    const QDeadlineTimer deadline(timeoutMilliseconds);
    while (!lock.tryLock(0)) {
        // Permission and unknown errors do not clear by waiting, so they end the wait at once;
        // only a lock held elsewhere keeps polling until the deadline.
        if (lock.error() == QLockFile::PermissionError || lock.error() == QLockFile::UnknownError
            || deadline.hasExpired())
            return false;
        QThread::msleep(lockRetryMilliseconds);
    }
    return true;
}

std::unique_ptr<SettingsStore>& sharedStore()
{
    // A function-local static, so the store is made on first use and resetShared can destroy it,
    // which flushes pending changes through the destructor.
    static std::unique_ptr<SettingsStore> store;
    return store;
}

// Bool counts as a number, so true reads as 1 and false as 0 in the typed conversions.
bool isNumberLike(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isAsciiDigit(const QByteArray& bytes, qsizetype at)
{
    // The cast to unsigned char keeps std::isdigit defined for UTF-8 bytes above 127; a position
    // past the end answers false.
    return at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes.at(at)));
}

// The leading decimal number of a text: blanks, sign, digits, optional fraction and exponent.
// Scanned here and converted in the C locale: strtod follows LC_NUMERIC, which QCoreApplication
// takes from the user's environment (so "5.875" read 5 under a comma-decimal locale), and it
// would also take hex, "inf" and "nan".
double leadingReal(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    qsizetype i = 0;
    // Only space, tab and newline are skipped; any other whitespace ends the number at once.
    while (i < bytes.size() && (bytes.at(i) == ' ' || bytes.at(i) == '\t' || bytes.at(i) == '\n'))
        ++i;
    const qsizetype begin = i;
    if (i < bytes.size() && (bytes.at(i) == '+' || bytes.at(i) == '-'))
        ++i;
    const qsizetype digitsBegin = i;
    while (isAsciiDigit(bytes, i))
        ++i;
    bool hasDigits = i > digitsBegin;
    if (i < bytes.size() && bytes.at(i) == '.') {
        const qsizetype fractionBegin = ++i;
        while (isAsciiDigit(bytes, i))
            ++i;
        hasDigits = hasDigits || i > fractionBegin;
    }
    // A sign or dot without digits, as in "-." or "abc", reads as 0.
    if (!hasDigits)
        return 0;
    // The exponent is taken only when a digit follows it: "2e" and "2e+" read as 2, "2e3" as 2000.
    if (i < bytes.size() && (bytes.at(i) == 'e' || bytes.at(i) == 'E')) {
        qsizetype exponent = i + 1;
        if (exponent < bytes.size() && (bytes.at(exponent) == '+' || bytes.at(exponent) == '-'))
            ++exponent;
        if (isAsciiDigit(bytes, exponent)) {
            i = exponent;
            while (isAsciiDigit(bytes, i))
                ++i;
        }
    }
    // Example: " 5.875kg" is cut to "5.875" and converted to 5.875 whatever the user's locale.
    const double value = QLocale::c().toDouble(QLatin1String(bytes.mid(begin, i - begin)));
    // A result that is not finite, as an overflowing exponent could give, reads as 0.
    return std::isfinite(value) ? value : 0;
}

qint64 leadingInteger(const QString& text)
{
    qsizetype i = 0;
    // Unlike leadingReal, only spaces and tabs are skipped and no fraction or exponent is read:
    // "3.9" gives 3.
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    // QChar::isDigit and digitValue accept any Unicode decimal digit, so non-ASCII digits count
    // too.
    for (; i < text.size() && text.at(i).isDigit(); ++i) {
        const int digit = text.at(i).digitValue();
        // Overflow saturates: the check runs before multiplying, so value*10+digit never exceeds
        // the largest qint64, and the answer clamps to the maximum, or the minimum when negative.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

} // namespace

SettingsStore::SettingsStore(const QString& filePath)
    : _filePath(filePath)
{
    load();
}

SettingsStore::~SettingsStore()
{
    // Pending changes are written on destruction; a failure there is only logged.
    flush();
}

SettingsStore& SettingsStore::shared()
{
    auto& store = sharedStore();
    if (!store) {
        // An empty variable counts as unset, and the default path is used.
        const QString fromEnvironment = qEnvironmentVariable("TALLYWICK_SETTINGS");
        store = std::make_unique<SettingsStore>(fromEnvironment.isEmpty() ? defaultFilePath() : fromEnvironment);
    }
    return *store;
}

void SettingsStore::resetShared()
{
    sharedStore().reset();
}

QString SettingsStore::defaultFilePath()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder + QStringLiteral("/Tallywick/Tallywick.json");
}

QString SettingsStore::filePath() const
{
    return _filePath;
}

QString SettingsStore::lockFilePath() const
{
    return _filePath + QStringLiteral(".lock");
}

SettingsStore::FileState SettingsStore::readFile(QVariantMap& values, QByteArray& bytes, QString& reason) const
{
    QFile file(_filePath);
    // A missing file is no error: the user layer just starts empty, and the first write creates
    // it.
    if (!file.exists())
        return FileState::Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return FileState::Unreadable;
    }
    bytes = file.readAll();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Both a JSON syntax error and valid JSON whose top level is an array or scalar count as
    // unreadable, with reason set for the log.
    if (error.error != QJsonParseError::NoError)
        reason = error.errorString();
    else if (!document.isObject())
        reason = QStringLiteral("the top level is not an object");
    else {
        values = document.object().toVariantMap();
        return FileState::Read;
    }
    return FileState::Unreadable;
}

void SettingsStore::load()
{
    QVariantMap values;
    QString reason;
    // _knownBytes takes the raw bytes even when parsing fails; the Unreadable branch clears them
    // so they do not describe a file that was moved away.
    switch (readFile(values, _knownBytes, reason)) {
    case FileState::Read:
        _user = values;
        break;
    case FileState::Unreadable:
        // Keep it aside like a damaged file, so a later flush cannot replace what we could not read.
        setAsideUnreadableFile(reason);
        _knownBytes.clear();
        break;
    case FileState::Missing:
        break;
    }
}

QStringList SettingsStore::mergeFromDisk(bool setAsideWhenUnreadable)
{
    QVariantMap values;
    QByteArray bytes;
    QString reason;
    const FileState state = readFile(values, bytes, reason);
    if (state == FileState::Unreadable) {
        // What we hold stays the base; a file caught half-written by an editor is left alone
        // until we write.
        if (setAsideWhenUnreadable)
            setAsideUnreadableFile(reason);
        return {};
    }
    // The same bytes as last read or written mean no other process changed the file; this is also
    // what a watcher notification for this process's own write meets.
    if (bytes == _knownBytes)
        return {};
    _knownBytes = bytes;
    // Keys changed here and not yet written win over the file: a local set overrides the file's
    // value, and a local removal deletes the key even where the file has it.
    for (const QString& key : std::as_const(_changedKeys)) {
        if (const auto mine = _user.constFind(key); mine != _user.cend())
            values.insert(key, mine.value());
        else
            values.remove(key);
    }
    QStringList changed;
    // Changed keys are those added or altered in the merged map, plus those missing from it; e.g.
    // local {a:1,b:2} merged into {a:1,c:3} answers c and b.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (_user.value(it.key()) != it.value())
            changed << it.key();
    }
    for (auto it = _user.cbegin(); it != _user.cend(); ++it) {
        if (!values.contains(it.key()))
            changed << it.key();
    }
    _user = values;
    return changed;
}

QStringList SettingsStore::reloadIfChangedOnDisk()
{
    return mergeFromDisk(false);
}

void SettingsStore::setAsideUnreadableFile(const QString& reason)
{
    // A timestamp, then -1, -2 and so on until a free name is found, so earlier set-aside files
    // are never replaced.
    const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside = _filePath + QStringLiteral(".unreadable-") + stamp;
    for (int n = 1; QFileInfo::exists(aside); ++n)
        aside = _filePath + QStringLiteral(".unreadable-%1-%2").arg(stamp).arg(n);
    const bool moved = QFile::rename(_filePath, aside);
    qWarning("Settings file %s is not readable (%s); using the defaults, the file %s",
             qPrintable(_filePath), qPrintable(reason),
             moved ? qPrintable(QStringLiteral("was kept as ") + aside) : "could not be moved aside");
    if (!moved) {
        // Never overwrite what we could not keep: write elsewhere for this run.
        _filePath = aside;
    }
}

void SettingsStore::registerDefaults(const QVariantMap& defaults)
{
    // A later registration replaces an earlier default for the same key; other keys are kept.
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        _registered.insert(it.key(), it.value());
}

QVariantMap SettingsStore::registeredDefaults() const
{
    return _registered;
}

QVariant SettingsStore::value(const QString& key) const
{
    // Override first, then user layer, then defaults; a key found in none gives an invalid
    // QVariant, which the typed readers turn into false, 0 or empty.
    if (auto it = _overrides.constFind(key); it != _overrides.cend())
        return it.value();
    if (auto it = _user.constFind(key); it != _user.cend())
        return it.value();
    return _registered.value(key);
}

bool SettingsStore::hasUserValue(const QString& key) const
{
    return _user.contains(key);
}

QVariantMap SettingsStore::userValues() const
{
    return _user;
}

bool SettingsStore::toBool(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        // Only the exact uppercase "YES" and "NO" are words; other text goes through leadingReal,
        // so "true" reads false and "1" reads true.
        if (text == QLatin1String("YES"))
            return true;
        if (text == QLatin1String("NO"))
            return false;
        return leadingReal(text) != 0;
    }
    if (isNumberLike(value))
        return value.toDouble() != 0;
    return false;
}

qint64 SettingsStore::toInteger(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return leadingInteger(value.toString());
    if (isNumberLike(value)) {
        const double number = value.toDouble();
        if (!std::isfinite(number))
            return 0;
        // The bounds sit just below 2^63 (about 9.22e18), so the cast below never sees a double
        // outside qint64's range.
        if (number >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        if (number <= -9.2e18)
            return std::numeric_limits<qint64>::min();
        // Truncates toward zero: 2.7 gives 2, -2.7 gives -2.
        return static_cast<qint64>(std::trunc(number));
    }
    return 0;
}

double SettingsStore::toReal(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return leadingReal(value.toString());
    if (isNumberLike(value))
        return value.toDouble();
    return 0;
}

bool SettingsStore::boolForKey(const QString& key) const
{
    return toBool(value(key));
}

qint64 SettingsStore::integerForKey(const QString& key) const
{
    return toInteger(value(key));
}

double SettingsStore::realForKey(const QString& key) const
{
    return toReal(value(key));
}

QString SettingsStore::stringForKey(const QString& key) const
{
    const QVariant stored = value(key);
    // No conversion: a stored number gives a null string, not its text.
    return stored.typeId() == QMetaType::QString ? stored.toString() : QString();
}

QVariantList SettingsStore::arrayForKey(const QString& key) const
{
    const QVariant stored = value(key);
    return stored.typeId() == QMetaType::QVariantList ? stored.toList() : QVariantList();
}

void SettingsStore::markChanged(const QString& key)
{
    _changedKeys.insert(key);
    // _dirty lets flush skip the lock and the write when nothing was set or removed.
    _dirty = true;
}

void SettingsStore::setValue(const QString& key, const QVariant& value)
{
    _user.insert(key, value);
    markChanged(key);
}

// Marked even when absent here: another process may have set it, and the removal must reach the file.
void SettingsStore::removeValue(const QString& key)
{
    _user.remove(key);
    markChanged(key);
}

void SettingsStore::setOverride(const QString& key, const QVariant& value)
{
    // Overrides touch neither _changedKeys nor _dirty, which keeps them out of every write.
    _overrides.insert(key, value);
}

bool SettingsStore::hasOverride(const QString& key) const
{
    return _overrides.contains(key);
}

bool SettingsStore::flush()
{
    if (!_dirty)
        return true;
    return transact([] { return true; });
}

bool SettingsStore::transact(const std::function<bool()>& step)
{
    const auto runStep = [this, &step] {
        // The state is copied before the step, so a false answer restores the user layer, changed
        // keys and dirty flag exactly as they were.
        const QVariantMap user = _user;
        const QSet<QString> changedKeys = _changedKeys;
        const bool dirty = _dirty;
        ++_transactionDepth;
        const bool succeeded = step();
        --_transactionDepth;
        if (!succeeded) {
            _user = user;
            _changedKeys = changedKeys;
            _dirty = dirty;
        }
        return succeeded;
    };
    // A nested call already runs under the outer lock and after its merge, so it only runs the
    // step; the outermost call does the writing.
    if (_transactionDepth > 0)
        return runStep();

    const QString folder = QFileInfo(_filePath).absolutePath();
    if (!QDir().mkpath(folder)) {
        qWarning("Settings folder %s cannot be made", qPrintable(folder));
        return false;
    }
    // QLockFile releases the lock when it goes out of scope, so every return below lets go of it.
    QLockFile lock(lockFilePath());
    if (!acquire(lock, lockTimeoutMilliseconds)) {
        qWarning("Settings file %s cannot be locked (%s is held or cannot be made)", qPrintable(_filePath),
                 qPrintable(lockFilePath()));
        return false;
    }
    // Merging under the lock and before the step lets a read-and-advance inside the step see other
    // processes' latest writes; an unreadable file is set aside here so the write below cannot
    // replace it.
    mergeFromDisk(true);
    if (!runStep())
        return false;
    // When neither the step nor earlier calls changed anything, the file is left untouched.
    if (!_dirty)
        return true;
    if (!writeUserLayer())
        return false;
    // Cleared only after a successful write; on failure the keys stay pending and the next flush
    // retries them.
    _changedKeys.clear();
    QFile written(_filePath);
    // The file is read back rather than the serialized map being kept, so _knownBytes matches the
    // file exactly; an empty result makes the next comparison see the file as changed.
    _knownBytes = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
    return true;
}

// The write itself; the caller holds the lock.
bool SettingsStore::writeUserLayer()
{
    const QFileInfo info(_filePath);
    if (!QDir().mkpath(info.absolutePath())) {
        qWarning("Settings folder %s cannot be made", qPrintable(info.absolutePath()));
        return false;
    }
    QString reason;
    // Only the user layer is serialized; defaults and overrides never reach the file.
    const QByteArray bytes = QJsonDocument(QJsonObject::fromVariantMap(_user)).toJson(QJsonDocument::Indented);
    if (!CheckedFileWriter::write(_filePath, bytes, &reason)) {
        qWarning("Settings file %s cannot be written: %s", qPrintable(_filePath), qPrintable(reason));
        return false;
    }
    _dirty = false;
    return true;
}
