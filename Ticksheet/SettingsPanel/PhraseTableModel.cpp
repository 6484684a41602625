/*
 * Backs the settings window's label table, whose rows pair each label's default text with the text
 * now in use. The default text of a row also serves as its settings key. reload fills the second
 * column by calling the Preferences getter at the same position in currentLabels. setData decodes
 * the typed cell text, writes it under the row's default text and updates only its own cached
 * copy. Both data and setData pass text through visibleText and storedText, so tabs and line
 * breaks survive a one-line cell editor.
 */
#include "PhraseTableModel.h"

#include "Localized.h"
#include "Preferences.h"
#include "SettingsStore.h"

#include <iterator>

namespace {

// The label operations in row order; they, not a plain lookup, give each row its current text,
// so that the pay-rate repair behind rateString runs here too.
using LabelText = QString (*)();
// Position i must hold the getter for the i-th entry of defaultStrings(): setData stores row i
// under _defaultTexts[i], and reload reads it back through the getter at i, so a misaligned entry
// would show one label's text beside another's default.
const LabelText currentLabels[] = {
    &Preferences::invoiceString,     &Preferences::reString,          &Preferences::dashString,
    &Preferences::throughString,     &Preferences::header2String,     &Preferences::header1String,
    &Preferences::header3String,     &Preferences::dueNowString,      &Preferences::remitString,
    &Preferences::creditString,      &Preferences::totalHoursString,  &Preferences::earnedString,
    &Preferences::expensesString,    &Preferences::subtotalString,    &Preferences::equityString,
    &Preferences::sharesString,      &Preferences::cashString,        &Preferences::taxString,
    &Preferences::totalString,       &Preferences::pdString,          &Preferences::rawHoursString,
    &Preferences::grandTotalString,  &Preferences::stillUnpaidString, &Preferences::yesString,
    &Preferences::noString,          &Preferences::clientString,      &Preferences::projectString,
    &Preferences::dateString,        &Preferences::startString,       &Preferences::endString,
    &Preferences::timeString,        &Preferences::rateString,        &Preferences::amountString,
    &Preferences::descriptionString, &Preferences::paidString,       &Preferences::coverNoteString,
};

// A label the user cleared prints as a blank; an empty value would bring the default back.
const QString ClearedLabel = QStringLiteral(" ");

} // namespace

// The default column is read once here; only the current column changes afterwards, through reload
// or setData.
PhraseTableModel::PhraseTableModel(QObject* parent)
    : QAbstractTableModel(parent)
    , _defaultTexts(Preferences::defaultStrings())
{
    // The row count comes from the default list while texts come from this table, so the two must
    // have equal length; Q_ASSERT checks this only in debug builds.
    Q_ASSERT(_defaultTexts.size() == int(std::size(currentLabels)));
    reload();
}

// Backslashes are doubled before tabs and breaks are escaped, so typed text is never mistaken for
// an escape: a label holding a backslash followed by t shows as three characters and reads back
// unchanged, while a real tab shows as a backslash and t.
QString PhraseTableModel::visibleText(const QString& text)
{
    QString visible;
    visible.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            visible += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\t'))
            visible += QStringLiteral("\\t");
        else if (c == QLatin1Char('\n'))
            visible += QStringLiteral("\\n");
        else
            visible += c;
    }
    return visible;
}

// Reverses visibleText, turning backslash-t into a tab and backslash-n into a break. Any other
// backslash stays literal: "a\x" keeps both characters, and a backslash at the very end is kept
// because next is then null.
QString PhraseTableModel::storedText(const QString& visible)
{
    QString text;
    text.reserve(visible.size());
    for (qsizetype i = 0; i < visible.size(); ++i) {
        const QChar c = visible.at(i);
        const QChar next = i + 1 < visible.size() ? visible.at(i + 1) : QChar();
        if (c != QLatin1Char('\\') || next.isNull()) {
            text += c;
            continue;
        }
        if (next == QLatin1Char('t'))
            text += QLatin1Char('\t');
        else if (next == QLatin1Char('n'))
            text += QLatin1Char('\n');
        else if (next == QLatin1Char('\\'))
            text += QLatin1Char('\\');
        else {
            text += c; // a lone backslash stays as typed
            continue;
        }
        // Skips the escape letter that was just turned into its character.
        ++i;
    }
    return text;
}

// Each getter is called afresh, so the column shows the settings as they are now, including edits
// made outside this table.
void PhraseTableModel::reload()
{
    beginResetModel();
    _currentTexts.clear();
    for (LabelText current : currentLabels)
        _currentTexts << current();
    endResetModel();
}

int PhraseTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so no index has children.
    return parent.isValid() ? 0 : int(_defaultTexts.size());
}

int PhraseTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PhraseTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    // The tooltip repeats the escaped text, so a label wider than its unwrapped cell can still be
    // read in full.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole)
        return {};
    const QStringList& texts = index.column() == DefaultPhraseColumn ? _defaultTexts : _currentTexts;
    return visibleText(texts.at(index.row()));
}

bool PhraseTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || index.column() != DesiredPhraseColumn
        || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    // A cell emptied by the user, or one holding nothing after decoding, is stored as the blank
    // label.
    QString text = storedText(value.toString());
    if (text.isEmpty())
        text = ClearedLabel;
    SettingsStore& settings = SettingsStore::shared();
    settings.setValue(_defaultTexts.at(index.row()), text);
    // Flushing right away makes each edit persist even if the program ends before the window
    // closes.
    settings.flush();
    // The cache is patched directly rather than reloaded; the next reload rereads the value
    // through the getter.
    _currentTexts[index.row()] = text;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole, Qt::ToolTipRole});
    return true;
}

Qt::ItemFlags PhraseTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Only the in-use column can be edited; setData rejects every other column too.
    return index.column() == DesiredPhraseColumn ? flags | Qt::ItemIsEditable : flags;
}

QVariant PhraseTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == DefaultPhraseColumn ? localized("Default") : localized("Printed as");
}
