/*
 * Keeps the application's settings in SettingsStore: it registers their defaults, reads the
 * invoice and report label texts, picks the report font and hands out invoice numbers. One list of
 * defaults is written through a Setter callback. The callback either fills a map that initialize
 * registers with the store, or writes straight into the store when restoreToDefaultCondition
 * resets the user's choices. Each label is stored under its own default text as the key, and its
 * getter falls back to that key when the stored text is empty. nextInvoiceNumber reads and
 * advances the counter in one store transaction, or in the in-memory override when one is set, and
 * then posts a notification.
 */
#include "Preferences.h"

#include "Constants.h"
#include "Localized.h"
#include "NotificationCenter.h"
#include "SettingsStore.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QGuiApplication>

#include <functional>
#include <limits>
#include <optional>

namespace {

// Boolean settings are stored as these texts, not as bool values.
const QString Yes = QStringLiteral("YES");
const QString No = QStringLiteral("NO");
// Earlier versions kept the pay rate under the label key "Rate"; see rateString().
const QString LegacyRateKey = QStringLiteral("Rate");

// A family and point size that can be built without a font database; systemFixedFace returns one.
struct FontFace {
    QString family;
    qreal pointSize;
};

// The font database needs a GUI application; headless callers (command line, tests without
// a GUI application) get a plain fixed-pitch face instead.
FontFace systemFixedFace()
{
    // qobject_cast gives null both for a plain QCoreApplication and when no application exists, so
    // this branch runs only under a GUI application.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        return {font.family(), font.pointSizeF()};
    }
    // The fallback for headless runs: "Monospace" at 10 points.
    return {QStringLiteral("Monospace"), 10};
}

// The same test as in systemFixedFace. faceNamed uses it to decide whether QFontDatabase may be
// queried at all.
bool hasFontDatabase()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Matches the whole word, ignoring case. Both words stand for the italic flag, since QFont has a
// single italic setting.
bool isSlanted(const QString& word)
{
    return word.compare(QLatin1String("Italic"), Qt::CaseInsensitive) == 0
        || word.compare(QLatin1String("Oblique"), Qt::CaseInsensitive) == 0;
}

// A style the family does not list (or no font database to ask): bold and slant from its words.
QFont fontWithStyleWords(const QString& family, const QString& style)
{
    QFont font(family);
    // Splitting with SkipEmptyParts ignores doubled and trailing spaces. For example, "Bold
    // Italic" sets both flags, and an unknown word such as "Condensed" is skipped.
    for (const QString& word : style.split(u' ', Qt::SkipEmptyParts)) {
        if (word.compare(QLatin1String("Bold"), Qt::CaseInsensitive) == 0)
            font.setBold(true);
        else if (isSlanted(word))
            font.setItalic(true);
    }
    return font;
}

// The family and face a stored name stands for; none when no installed family matches.
std::optional<QFont> faceNamed(const QString& name)
{
    // An empty stored name gives none, so reportFont falls back to the system fixed face.
    if (name.isEmpty())
        return std::nullopt;
    if (!hasFontDatabase()) {
        // Nothing to check against: trailing style words are the face, the rest the family.
        QStringList words = name.split(u' ', Qt::SkipEmptyParts);
        QString style;
        // The size check keeps at least one word as the family. For example, "Courier Bold Italic"
        // peels off "Italic " and then "Bold ", giving family "Courier" and style "Bold Italic ".
        // A name that is just "Bold" stays a family.
        while (words.size() > 1
               && (words.last().compare(QLatin1String("Bold"), Qt::CaseInsensitive) == 0 || isSlanted(words.last())))
            style.prepend(words.takeLast() + u' ');
        return fontWithStyleWords(words.join(u' '), style);
    }
    // The whole name is an installed family, so the face is regular.
    if (QFontDatabase::hasFamily(name))
        return QFont(name);
    // The longest installed family the name starts with ("DejaVu Sans Mono", not "DejaVu Sans").
    QString family;
    // Appending a space makes the family end at a word boundary, so "Mono" does not match
    // "Monospace Bold". Keeping the longest match picks the most specific family when several are
    // prefixes of the name.
    for (const QString& candidate : QFontDatabase::families()) {
        if (candidate.size() > family.size() && name.startsWith(candidate + u' '))
            family = candidate;
    }
    if (family.isEmpty())
        return std::nullopt;
    // The style is whatever follows the family and its separating space, e.g. "Bold Oblique".
    const QString style = name.mid(family.size() + 1);
    // A style the family lists, compared without case, gives the database's own face. Its 12
    // points are replaced by withSize in reportFont.
    for (const QString& known : QFontDatabase::styles(family)) {
        if (known.compare(style, Qt::CaseInsensitive) == 0)
            return QFontDatabase::font(family, known, 12);
    }
    // The family is installed but the style is not listed, so the face is built from the style's
    // Bold and Italic words.
    return fontWithStyleWords(family, style);
}

// Also sets the Monospace style hint, which steers Qt's font matching toward a fixed-pitch face
// when the family has to be substituted.
QFont withSize(QFont font, qreal pointSize)
{
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(pointSize);
    return font;
}

// True only for numeric variant types, so a text such as "125" counts as no number. rateString
// relies on this to tell a legacy stored rate from a label text.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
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

// Converts text with the store's own integer rule, so typed text and stored values read alike.
qint64 integerValue(const QString& text)
{
    return SettingsStore::toInteger(QVariant(text));
}

// The lambda captures the target by reference, so the returned Setter must not outlive it. Every
// caller here uses it at once.
Preferences::Setter setterFor(QVariantMap& target)
{
    return [&target](const QString& key, const QVariant& value) { target.insert(key, value); };
}

Preferences::Setter setterFor(SettingsStore& target)
{
    return [&target](const QString& key, const QVariant& value) { target.setValue(key, value); };
}

// The label defaults in the settings window's row order.
using DefaultText = QString (*)();
// unpaidString has no row here, so resetStringDefaults writes no default for it.
const DefaultText labelDefaults[] = {
    &Preferences::defaultInvoiceString,
    &Preferences::defaultReString,
    &Preferences::defaultDashString,
    &Preferences::defaultThroughString,
    &Preferences::defaultHeader2String,
    &Preferences::defaultHeader1String,
    &Preferences::defaultHeader3String,
    &Preferences::defaultDueNowString,
    &Preferences::defaultRemitString,
    &Preferences::defaultCreditString,
    &Preferences::defaultTotalHoursString,
    &Preferences::defaultEarnedString,
    &Preferences::defaultExpensesString,
    &Preferences::defaultSubtotalString,
    &Preferences::defaultEquityString,
    &Preferences::defaultSharesString,
    &Preferences::defaultCashString,
    &Preferences::defaultTaxString,
    &Preferences::defaultTotalString,
    &Preferences::defaultPdString,
    &Preferences::defaultRawHoursString,
    &Preferences::defaultGrandTotalString,
    &Preferences::defaultStillUnpaidString,
    &Preferences::defaultYesString,
    &Preferences::defaultNoString,
    &Preferences::defaultClientString,
    &Preferences::defaultProjectString,
    &Preferences::defaultDateString,
    &Preferences::defaultStartString,
    &Preferences::defaultEndString,
    &Preferences::defaultTimeString,
    &Preferences::defaultRateString,
    &Preferences::defaultAmountString,
    &Preferences::defaultDescriptionString,
    &Preferences::defaultPaidString,
    &Preferences::defaultCoverNoteString,
};

} // namespace

// Registry

void Preferences::loadDictionary(QVariantMap& target)
{
    // Collects the defaults into a map, which is how initialize builds what it registers.
    loadDictionary(setterFor(target));
}

// Every value except the lists and the font size is written as text, numbers included. The invoice
// counter is not written here, so a reset does not touch it.
void Preferences::loadDictionary(const Setter& set)
{
    set(TwentyFourHour, No);
    set(EuroDates, No);
    set(RemitAddress, QStringLiteral("\t\tCompany Name\n\t\tAddress\n\t\tCity, State, Zip\n"));
    set(CompanyLogoPath, QStringLiteral(""));
    set(KeepBackupFile, No);
    set(TaxRate, QStringLiteral("5.875"));
    set(TaxableByDefault, No);
    set(Rate, QStringLiteral("125"));
    set(EquityPercent, QStringLiteral("0"));
    set(ShareCost, QStringLiteral("800"));
    set(ResumeAction, QStringLiteral("0"));
    set(Mailer, QStringLiteral("Mail"));
    set(ExpenseDescriptions, QVariantList());
    set(JobDescriptions, QVariantList());
    set(AutoCheckForUpdates, Yes);
    set(ShowTrayIcon, Yes);
    set(IdleMinutes, QStringLiteral("10"));
    set(OpenOnLaunch, QVariantList());

    // Without a GUI application this gives "Monospace" at 10, stored as "10.000000".
    const FontFace fixed = systemFixedFace();
    set(ReportFontSize, QString::number(fixed.pointSize, 'f', 6)); // "%f", whatever the user's locale
    set(ReportFont, fixed.family);

    set(IgnoreMoney, No);
    set(TaxGrossIncome, Yes);
    // Restoring defaults therefore also resets the currency format and every label text.
    resetCurrencyDefaults(set);
    resetStringDefaults(set);
}

void Preferences::initialize()
{
    // Built through the map overload so the registered defaults match exactly what
    // restoreToDefaultCondition writes.
    QVariantMap defaults;
    loadDictionary(defaults);
    // Apart from loadDictionary so that restoring the defaults leaves the counter alone.
    defaults.insert(InvoiceNumber, QStringLiteral("1000"));
    // Not a user preference: restoring the defaults leaves it alone too. Tests point it elsewhere.
    defaults.insert(VersionListURL, QStringLiteral("https://tallywick.example/versionlist.xml"));
    // The whole map, counter included, is handed over as the store's registered defaults in one
    // call.
    SettingsStore::shared().registerDefaults(defaults);
}

void Preferences::restoreToDefaultCondition()
{
    // Writes each default as a stored value, overwriting the user's choices. The invoice counter
    // keeps its value because loadDictionary does not write it.
    SettingsStore& store = SettingsStore::shared();
    loadDictionary(setterFor(store));
    // Flushed so the reset reaches the settings file at once.
    store.flush();
}

void Preferences::resetCurrencyDefaults(QVariantMap& target)
{
    resetCurrencyDefaults(setterFor(target));
}

void Preferences::resetCurrencyDefaults(SettingsStore& target)
{
    resetCurrencyDefaults(setterFor(target));
}

// The currency symbol goes before the amount ("NO" for after), with "." for decimals and "," for
// thousands.
void Preferences::resetCurrencyDefaults(const Setter& set)
{
    set(CurrencySymbol, QStringLiteral("$"));
    set(DecimalSeparator, QStringLiteral("."));
    set(ThousandsSeparator, QStringLiteral(","));
    set(CurrencySymbolAfter, No);
}

void Preferences::resetStringDefaults(QVariantMap& target)
{
    resetStringDefaults(setterFor(target));
}

void Preferences::resetStringDefaults(SettingsStore& target)
{
    resetStringDefaults(setterFor(target));
}

void Preferences::resetStringDefaults(const Setter& set)
{
    // The key and the value are the same text. For example, "Total" is stored under "Total", so
    // the label reads as its default until the user edits it.
    for (const QString& text : defaultStrings())
        set(text, text);
}

QStringList Preferences::defaultStrings()
{
    QStringList texts;
    // Reserves exactly one slot per entry of labelDefaults.
    texts.reserve(std::size(labelDefaults));
    for (DefaultText defaultText : labelDefaults)
        texts << defaultText();
    return texts;
}

// Labels

QString Preferences::preferenceForString(const QString& key)
{
    // An absent or emptied label falls back to its key, which is the default text. Clearing a
    // label in the settings therefore shows its default again.
    const QString stored = SettingsStore::shared().value(key).toString();
    return stored.isEmpty() ? key : stored;
}

QFont Preferences::reportFont()
{
    const SettingsStore& store = SettingsStore::shared();
    // A size of zero or below skips the stored family and uses the system fixed face.
    const qreal pointSize = store.realForKey(ReportFontSize);
    if (pointSize > 0) {
        // A stored family that matches no installed one also falls through to the system face.
        if (const std::optional<QFont> face = faceNamed(store.stringForKey(ReportFont)))
            return withSize(*face, pointSize);
    }
    const FontFace fixed = systemFixedFace();
    // Built from the family name alone, then given the fixed-pitch hint and the system size.
    return withSize(QFont(fixed.family), fixed.pointSize);
}

QString Preferences::nameOfFont(const QFont& font)
{
    // This is the reverse of faceNamed. A regular face is named by its family alone, for example
    // "DejaVu Sans Mono". Any other face adds its style, for example "DejaVu Sans Mono Bold".
    const bool regular = font.weight() == QFont::Normal && font.style() == QFont::StyleNormal;
    if (regular)
        return font.family();
    QString style = font.styleName();
    // Without a style name, the text is built from the bold and italic flags. A weight such as
    // Light with neither flag gives no words, so only the family is returned.
    if (style.isEmpty()) {
        QStringList words;
        if (font.bold())
            words << QStringLiteral("Bold");
        if (font.style() != QFont::StyleNormal)
            words << QStringLiteral("Italic");
        style = words.join(u' ');
    }
    return style.isEmpty() ? font.family() : font.family() + u' ' + style;
}

// Each getter looks itself up under its default text as the key.
QString Preferences::invoiceString() { return preferenceForString(defaultInvoiceString()); }
QString Preferences::reString() { return preferenceForString(defaultReString()); }
QString Preferences::dashString() { return preferenceForString(defaultDashString()); }
QString Preferences::throughString() { return preferenceForString(defaultThroughString()); }
QString Preferences::header2String() { return preferenceForString(defaultHeader2String()); }
QString Preferences::header1String() { return preferenceForString(defaultHeader1String()); }
QString Preferences::header3String() { return preferenceForString(defaultHeader3String()); }
QString Preferences::dueNowString() { return preferenceForString(defaultDueNowString()); }
QString Preferences::remitString() { return preferenceForString(defaultRemitString()); }
QString Preferences::creditString() { return preferenceForString(defaultCreditString()); }
QString Preferences::totalHoursString() { return preferenceForString(defaultTotalHoursString()); }
QString Preferences::earnedString() { return preferenceForString(defaultEarnedString()); }
QString Preferences::expensesString() { return preferenceForString(defaultExpensesString()); }
QString Preferences::subtotalString() { return preferenceForString(defaultSubtotalString()); }
QString Preferences::equityString() { return preferenceForString(defaultEquityString()); }
QString Preferences::sharesString() { return preferenceForString(defaultSharesString()); }
QString Preferences::cashString() { return preferenceForString(defaultCashString()); }
QString Preferences::taxString() { return preferenceForString(defaultTaxString()); }
QString Preferences::totalString() { return preferenceForString(defaultTotalString()); }
QString Preferences::pdString() { return preferenceForString(defaultPdString()); }
QString Preferences::rawHoursString() { return preferenceForString(defaultRawHoursString()); }
QString Preferences::grandTotalString() { return preferenceForString(defaultGrandTotalString()); }
QString Preferences::stillUnpaidString() { return preferenceForString(defaultStillUnpaidString()); }
QString Preferences::yesString() { return preferenceForString(defaultYesString()); }
QString Preferences::noString() { return preferenceForString(defaultNoString()); }
QString Preferences::clientString() { return preferenceForString(defaultClientString()); }
QString Preferences::projectString() { return preferenceForString(defaultProjectString()); }
QString Preferences::dateString() { return preferenceForString(defaultDateString()); }
QString Preferences::startString() { return preferenceForString(defaultStartString()); }
QString Preferences::endString() { return preferenceForString(defaultEndString()); }
QString Preferences::timeString() { return preferenceForString(defaultTimeString()); }
QString Preferences::amountString() { return preferenceForString(defaultAmountString()); }
QString Preferences::descriptionString() { return preferenceForString(defaultDescriptionString()); }
QString Preferences::paidString() { return preferenceForString(defaultPaidString()); }
QString Preferences::unpaidString() { return preferenceForString(defaultUnpaidString()); }
QString Preferences::coverNoteString() { return preferenceForString(defaultCoverNoteString()); }

// Settings of earlier versions held the pay rate as a number under "Rate", the key of this
// label; move it to its own key once and give the label its text back.
QString Preferences::rateString()
{
    // The stored value under the legacy key "Rate" is either a label text or an old numeric pay
    // rate.
    SettingsStore& store = SettingsStore::shared();
    const QVariant stored = store.value(LegacyRateKey);
    // A text value is the label itself, so it is read like any other label.
    if (!isNumber(stored))
        return preferenceForString(defaultRateString());
    // Moves the number to the pay-rate setting as a float, then replaces it with the label's
    // default text. Every later call finds text, so the move runs only once.
    store.setValue(Rate, static_cast<float>(stored.toDouble()));
    store.setValue(LegacyRateKey, defaultRateString());
    // Flushed so the moved rate and the restored label are both saved before the default label
    // text is returned.
    store.flush();
    return defaultRateString();
}

QString Preferences::defaultInvoiceString() { return localized("**** I N V O I C E ****"); }
QString Preferences::defaultReString() { return localized("RE:"); }
QString Preferences::defaultDashString() { return QStringLiteral("-"); }
QString Preferences::defaultThroughString() { return localized("through"); }
QString Preferences::defaultHeader2String() { return localized("Date:\tHours:\tRate:\tAmount:\tDescription:\n"); }
QString Preferences::defaultHeader1String() { return localized("Date:\tDay:  \tHours:\t\tDescription:\n"); }
QString Preferences::defaultHeader3String() { return localized("Date:\t\tExpense:\t\tDescription:\n"); }
QString Preferences::defaultDueNowString() { return localized("TOTAL is due in full now - please remit to:\n\n"); }
QString Preferences::defaultRemitString() { return localized("TOTAL is due in full now - please remit to address at top."); }
QString Preferences::defaultCreditString() { return localized("You have a credit balance; nothing is due at this time."); }
QString Preferences::defaultTotalHoursString() { return localized("Hours"); }
QString Preferences::defaultEarnedString() { return localized("Earned"); }
QString Preferences::defaultExpensesString() { return localized("Expenses"); }
QString Preferences::defaultSubtotalString() { return localized("Subtotal"); }
QString Preferences::defaultEquityString() { return localized("Equity"); }
QString Preferences::defaultSharesString() { return localized("Shares"); }
QString Preferences::defaultCashString() { return localized("Cash"); }
QString Preferences::defaultTaxString() { return localized("Tax"); }
QString Preferences::defaultTotalString() { return localized("Total"); }
QString Preferences::defaultPdString() { return localized("(pd)"); }
QString Preferences::defaultRawHoursString() { return localized("Earnings"); }
QString Preferences::defaultGrandTotalString() { return localized("Grand Total"); }
QString Preferences::defaultStillUnpaidString() { return localized("Unpaid"); }
QString Preferences::defaultYesString() { return localized("Yes"); }
QString Preferences::defaultNoString() { return localized("No"); }
QString Preferences::defaultClientString() { return localized("Client"); }
QString Preferences::defaultProjectString() { return localized("Project"); }
QString Preferences::defaultDateString() { return localized("Date"); }
QString Preferences::defaultStartString() { return localized("Start Time"); }
QString Preferences::defaultEndString() { return localized("End Time"); }
QString Preferences::defaultTimeString() { return localized("Time"); }
QString Preferences::defaultRateString() { return localized("Rate"); }
QString Preferences::defaultAmountString() { return localized("Amount"); }
QString Preferences::defaultDescriptionString() { return localized("Description"); }
QString Preferences::defaultPaidString() { return localized("Paid"); }
QString Preferences::defaultUnpaidString() { return localized("Unpaid"); }
QString Preferences::defaultCoverNoteString() { return localized("Please find the invoice attached as a PDF file."); }

// Invoice counter

bool Preferences::wantsInvoiceNumber()
{
    // A stored counter above zero means invoices are numbered.
    return SettingsStore::shared().integerForKey(InvoiceNumber) > 0;
}

bool Preferences::wantsInvoiceNumber(const QString& text)
{
    // An empty text or a single space turns numbering off. Any other text counts as wanted when
    // its integer value is not zero.
    if (text.isEmpty() || text == QLatin1String(" "))
        return false;
    return integerValue(text) != 0;
}

QString Preferences::currentInvoiceNumber()
{
    const qint64 number = SettingsStore::shared().integerForKey(InvoiceNumber);
    // Zero gives an empty text, which callers read as "no number".
    return number == 0 ? QString() : QString::number(number);
}

void Preferences::setNextInvoiceNumber(qint64 number)
{
    SettingsStore& store = SettingsStore::shared();
    // Stored as a number and flushed straight to the file.
    store.setValue(InvoiceNumber, number);
    store.flush();
}

void Preferences::setNextInvoiceNumberString(const QString& text)
{
    if (wantsInvoiceNumber(text)) {
        setNextInvoiceNumber(integerValue(text));
        return;
    }
    SettingsStore& store = SettingsStore::shared();
    // Any text rejected by wantsInvoiceNumber, such as "" or "0", turns numbering off and is
    // stored as an empty text.
    store.setValue(InvoiceNumber, QStringLiteral(""));
    store.flush();
}

// The counter is read and advanced in one step with the settings file locked, so no two
// processes take the same number. A counter overridden for this run only is advanced in memory
// and the stored one is left alone. A counter turned off meanwhile by another process gives no
// number; so does a lock that cannot be had, rather than a number that may repeat.
QString Preferences::nextInvoiceNumber()
{
    SettingsStore& store = SettingsStore::shared();
    QString taken;
    qint64 next = 0;
    bool numberingOff = false;
    // Reads the counter and, when it is above zero, keeps its text and writes the next value
    // through the given function. For example, a counter of 1000 takes "1000" and stores 1001. A
    // counter at zero or below returns false and sets numberingOff, so no warning follows.
    const auto take = [&](const std::function<void(qint64)>& advance) {
        const qint64 current = integerValue(currentInvoiceNumber());
        numberingOff = current <= 0;
        if (numberingOff)
            return false;
        taken = QString::number(current);
        // A counter at the largest number stays there rather than wrapping to negative (off).
        next = current == std::numeric_limits<qint64>::max() ? current : current + 1;
        advance(next);
        return true;
    };
    // An override is advanced in memory only. Otherwise take runs inside store.transact, whose
    // false result covers both numbering turned off and a file that could not be locked or
    // written.
    const bool advanced = store.hasOverride(InvoiceNumber)
        ? take([&store](qint64 number) { store.setOverride(InvoiceNumber, number); })
        : store.transact([&] { return take([&store](qint64 number) { store.setValue(InvoiceNumber, number); }); });
    if (!advanced) {
        // numberingOff separates a deliberate "off" from a failed update, so only the failure is
        // logged.
        if (!numberingOff)
            qWarning("No invoice number was taken: the settings file could not be updated");
        return QString();
    }
    // Posts the value now stored (1001 in the example), not the number just taken, so listeners
    // show the next invoice number.
    NotificationCenter::shared().post(InvoiceNumberUpdatedNotification, QVariant(next));
    return taken;
}
