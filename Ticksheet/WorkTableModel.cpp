/*
 * Exposes the document's work list to Qt views as a nine-column table, passing every cell question
 * to a WorkTableDataSource, which reads the document afresh each time. Besides the data source,
 * the model holds only `_rowCount`, which reload() compares with the data source's row count to
 * choose between a full reset and an in-place refresh. `flags` decides which edits `setData`
 * accepts: PAID takes a check state, other editable cells take text. An edited row is signalled at
 * once through refreshRow; a change to the number of rows waits for the next reload.
 */
#include "WorkTableModel.h"

#include "Localized.h"
#include "PieceWork.h"

#include <QApplication>
#include <QBrush>
#include <QStyle>

namespace {

const QString Paid = QStringLiteral("PAID");
const QString Link = QStringLiteral("LINK");

// Money columns align right and the two icon-like columns centre, in both the cells and the
// header.
QVariant alignmentOf(const QString& identifier)
{
    if (identifier == QLatin1String("RATE") || identifier == QLatin1String("AMOUNT"))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (identifier == Paid || identifier == Link)
        return QVariant::fromValue(Qt::AlignCenter);
    return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
}

QString titleOf(const QString& identifier)
{
    // Titles go through localized() only when asked for, so they follow the current translation;
    // an unknown identifier gives an empty title.
    static const QHash<QString, const char*> titles {
        {QStringLiteral("DATE"), "Date"},           {QStringLiteral("STARTTIME"), "Start"},
        {QStringLiteral("STOPTIME"), "End"},        {QStringLiteral("TIME"), "Hours"},
        {QStringLiteral("DESCRIPTION"), "Description"}, {QStringLiteral("RATE"), "Rate"},
        {QStringLiteral("AMOUNT"), "Amount"},       {QStringLiteral("PAID"), "Paid"},
        {QStringLiteral("LINK"), "File"}};
    const char* title = titles.value(identifier);
    return title ? localized(title) : QString();
}

} // namespace

// Views and testers ask about the invalid index too; that is no mistake worth a warning.
bool WorkTableModel::isOwnCell(const QModelIndex& index) const
{
    return index.isValid() && checkIndex(index);
}

// `_dataSource` is declared before `_rowCount`, so it is already built when the row count is read
// from it here.
WorkTableModel::WorkTableModel(MyDocument* document, WorkTableController* controller, QObject* parent)
    : QAbstractTableModel(parent)
    , _dataSource(document, controller)
    , _rowCount(_dataSource.numberOfRows())
{
}

QStringList WorkTableModel::columnIdentifiers()
{
    return WorkTableDataSource::columnIdentifiers();
}

int WorkTableModel::columnOf(const QString& identifier)
{
    return static_cast<int>(WorkTableDataSource::columnIdentifiers().indexOf(identifier));
}

QString WorkTableModel::identifierAt(int column)
{
    const QStringList& identifiers = WorkTableDataSource::columnIdentifiers();
    return column >= 0 && column < identifiers.size() ? identifiers.at(column) : QString();
}

// Reads the list afresh, so it can differ from `_rowCount` until the next reload(); a row past the
// list's end gives null rather than a stale entry.
std::shared_ptr<PieceWork> WorkTableModel::workAt(int row) const
{
    const WorkList list = _dataSource.workList();
    return row >= 0 && row < list.size() ? list.at(row) : nullptr;
}

WorkTableDataSource& WorkTableModel::dataSource()
{
    return _dataSource;
}

void WorkTableModel::reload()
{
    const int rows = _dataSource.numberOfRows();
    // A change in row count needs a reset, because views must not ask for rows that no longer
    // exist. For example, 5 rows becoming 6 resets, while 5 staying 5 signals cells (0,0) to (4,8)
    // as changed.
    if (rows != _rowCount) {
        beginResetModel();
        _rowCount = rows;
        endResetModel();
    } else if (rows > 0) {
        emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
    }
}

int WorkTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : _rowCount;
}

int WorkTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columnIdentifiers().size());
}

QVariant WorkTableModel::data(const QModelIndex& index, int role) const
{
    if (!isOwnCell(index))
        return {};
    const QString identifier = identifierAt(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return displayData(identifier, index.row());
    case Qt::EditRole:
        return _dataSource.objectValueForTableColumn(identifier, index.row());
    case Qt::CheckStateRole:
        // Only PAID cells of rows that still have an entry get a check box; every other cell
        // returns no check state, so views draw none.
        if (identifier != Paid || !workAt(index.row()))
            return {};
        return _dataSource.objectValueForTableColumn(identifier, index.row()).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole:
        return identifier == Link ? linkIcon(index.row()) : QVariant();
    case Qt::ToolTipRole: {
        const auto work = identifier == Link ? workAt(index.row()) : nullptr;
        // The LINK tooltip is the supporting file's path, and is shown only when there is one.
        return work && !work->supportingFile().isEmpty() ? QVariant(work->supportingFile()) : QVariant();
    }
    case Qt::BackgroundRole: {
        const auto work = workAt(index.row());
        // The colour comes from the data source per column and entry; rows past the list get the
        // view's default background.
        return work ? QVariant(QBrush(_dataSource.colorOfCell(identifier, *work))) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return alignmentOf(identifier);
    default:
        return {};
    }
}

// The check box and the file icon carry these cells; they show no text.
QVariant WorkTableModel::displayData(const QString& identifier, int row) const
{
    if (identifier == Paid || identifier == Link)
        return {};
    return _dataSource.objectValueForTableColumn(identifier, row);
}

QVariant WorkTableModel::linkIcon(int row) const
{
    const bool hasFile = _dataSource.objectValueForTableColumn(Link, row).toBool();
    // The standard icon needs a QApplication style; under a QCoreApplication with no widgets, no
    // icon is given.
    if (!hasFile || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return {};
    return QApplication::style()->standardIcon(QStyle::SP_FileLinkIcon);
}

bool WorkTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The flag check keeps `setData` in line with `flags`, so a read-only cell cannot be changed
    // programmatically either.
    if (!isOwnCell(index) || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const QString identifier = identifierAt(index.column());
    QVariant applied = value;
    if (role == Qt::CheckStateRole && identifier == Paid)
        applied = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    else if (isUntouchedText(value, index))
        return true; // an editor closed as it opened: re-reading its text must change nothing
    _dataSource.setObjectValue(applied, identifier, index.row());
    refreshRow(index.row());
    return true;
}

bool WorkTableModel::isUntouchedText(const QVariant& value, const QModelIndex& index) const
{
    // Only string values are compared, so a check-state or typed value is always applied.
    return value.typeId() == QMetaType::QString && value.toString() == data(index, Qt::EditRole).toString();
}

// The window refreshes on every change it hears of; without one, at least the edited row shows it.
void WorkTableModel::refreshRow(int row)
{
    // `_rowCount` changes only in reload(), so an edit that shortened the list may leave this row
    // past the count views know; signalling it then would name an invalid index.
    if (row < _rowCount)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

QVariant WorkTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the horizontal header is described; vertical sections get nothing, so views number the
    // rows themselves.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    const QString identifier = identifierAt(section);
    if (role == Qt::DisplayRole)
        return titleOf(identifier);
    if (role == Qt::TextAlignmentRole)
        return alignmentOf(identifier);
    return {};
}

Qt::ItemFlags WorkTableModel::flags(const QModelIndex& index) const
{
    if (!isOwnCell(index))
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const QString identifier = identifierAt(index.column());
    if (!_dataSource.shouldEditTableColumn(identifier, index.row()))
        return flags;
    // PAID is toggled through its check box and never opens a text editor; every other editable
    // column opens one.
    return flags | (identifier == Paid ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}
