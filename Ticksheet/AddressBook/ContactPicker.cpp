/*
 * Runs a modal picker that shows the shared address book as an outline and opens a new document
 * for the chosen person. The ContactOutlineModel asks this class for children and cell text. The
 * root lists an all-people group first, then the book's groups. Each group lists its subgroups,
 * then its members sorted by last name. Sorted lists and the all-people group are cached until
 * dropCache, which runs on each opening and whenever the book changes. The OK button is enabled
 * only while a person row is selected.
 */
#include "ContactPicker.h"

#include "AddressBook.h"
#include "AllGroup.h"
#include "ClientWindow.h"
#include "Constants.h"
#include "ContactOutlineModel.h"
#include "DocumentController.h"
#include "DocumentWindowController.h"
#include "MyDocument.h"
#include "PlugIns/ContactImporterInterface.h"

#include <QItemSelectionModel>

#include <algorithm>

namespace {

// Holds a single picker across openings; the picker's destructor clears it so it never refers to a
// destroyed object.
ContactPicker* sharedPicker = nullptr;

bool lastNameBefore(const ContactPicker::PersonRef& one, const ContactPicker::PersonRef& other)
{
    return one->lastName().compare(other->lastName(), Qt::CaseInsensitive) < 0;
}

} // namespace

ContactPicker::ContactPicker(QWidget* parent)
    : VelmorModalPrompt(parent)
    , _model(new ContactOutlineModel(this, this))
    , _book(&AddressBook::shared())
{
    ui.setupUi(this);
    ui.outlineView->setModel(_model);
    connect(ui.okButton, &QPushButton::clicked, this, &VelmorModalWindowController::ok);
    connect(ui.cancelButton, &QPushButton::clicked, this, &VelmorModalWindowController::cancel);
    connect(ui.outlineView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ContactPicker::outlineViewSelectionDidChange);
    connect(ui.outlineView, &QTreeView::clicked, this, &ContactPicker::validateOKButtonAction);
    connect(ui.outlineView, &QTreeView::doubleClicked, this, &ContactPicker::openOnPerson);
    connect(_book, &AddressBook::changed, this, &ContactPicker::addressBookChanged);
}

ContactPicker::~ContactPicker()
{
    // Clears the shared pointer only when it refers to this picker, so a different instance set in
    // the meantime stays registered.
    if (sharedPicker == this)
        sharedPicker = nullptr;
}

ContactPicker* ContactPicker::singleInstance()
{
    return sharedPicker;
}

void ContactPicker::setSingleInstance(ContactPicker* instance)
{
    sharedPicker = instance;
}

MyDocument* ContactPicker::createNewWithAddressBook()
{
    // The folder setting is read at every opening; a change of folder reloads the outline itself.
    AddressBook::shared();
    dropCache();
    updateOKButton();
    // On cancel nothing is opened and null is returned. On accept, setStuff opens the document and
    // reads the selection.
    if (exec() != QDialog::Accepted)
        return nullptr;
    return setStuff();
}

int ContactPicker::numberOfChildrenOfItem(const Item& item)
{
    if (item.isRoot())
        return static_cast<int>(_book->groups().size()) + 1;
    return item.group ? totalInGroup(item.group) : 0;
}

ContactPicker::Item ContactPicker::child(int index, const Item& item)
{
    if (item.isRoot()) {
        if (index == 0) {
            // Built from the book's people the first time it is asked for, and rebuilt after
            // dropCache resets it.
            if (!topGroup)
                topGroup = std::make_shared<AllGroup>(_book->people());
            return {topGroup, nullptr};
        }
        // QList::value returns a null group for an index out of range instead of failing.
        return {_book->groups().value(index - 1), nullptr};
    }
    if (!item.group)
        return {};
    const QList<GroupRef> subgroups = item.group->subgroups();
    if (index < subgroups.size())
        return {subgroups[index], nullptr};
    // Members follow the subgroups; with 2 subgroups, index 3 is the second member in last-name
    // order.
    return {nullptr, sortedMembers(item.group).value(index - subgroups.size())};
}

bool ContactPicker::isItemExpandable(const Item& item) const
{
    return item.group && totalInGroup(item.group) > 0;
}

QString ContactPicker::objectValueForTableColumn(int column, const Item& item) const
{
    // A group row shows its name in every column; only person rows differ by column.
    if (item.group)
        return item.group->name();
    if (!item.person)
        return QString();
    return column == 0 ? item.person->lastName() : stringForPerson(*item.person);
}

bool ContactPicker::shouldEditTableColumn(int, const Item&) const
{
    return false;
}

void ContactPicker::setObjectValue(const QVariant&, int, const Item&)
{
}

ContactPicker::PersonRef ContactPicker::selectedPerson() const
{
    const QModelIndexList rows = ui.outlineView->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : _model->itemAt(rows.first()).person;
}

QList<ContactPicker::PersonRef> ContactPicker::sortedMembers(const GroupRef& group)
{
    // The cache is keyed by group, and the stable sort keeps people with the same last name
    // (ignoring case) in the book's order.
    const auto cached = dict.find(group);
    if (cached != dict.end())
        return cached->second;
    QList<PersonRef> members = group->members();
    std::stable_sort(members.begin(), members.end(), lastNameBefore);
    dict.emplace(group, members);
    return members;
}

int ContactPicker::totalInGroup(const GroupRef& group)
{
    // Uses the same subgroups-then-members layout as child, so the row count matches the rows it
    // returns.
    return static_cast<int>(group->members().size() + group->subgroups().size());
}

QString ContactPicker::stringForPerson(const AddressBookPerson& person)
{
    QString text;
    // Empty parts are skipped and each kept part is followed by a space; "Ann", "", "Acme" gives
    // "Ann Acme ".
    for (const QString& part : {person.firstName(), person.lastName(), person.organization()}) {
        if (!part.isEmpty())
            text += part + u' ';
    }
    return text;
}

MyDocument* ContactPicker::setStuff()
{
    auto* document = qobject_cast<MyDocument*>(
        DocumentController::shared().openUntitledDocumentOfType(DocumentType, true));
    if (!document)
        return nullptr;
    const PersonRef person = selectedPerson();
    auto* importer = qobject_cast<ContactImporterInterface*>(
        MyDocument::sharedInstanceOfClassName(QStringLiteral("ContactImporter")));
    if (importer && person)
        importer->loadPerson(*person, document);
    if (DocumentWindowController* window = DocumentWindowController::controllerFor(document))
        window->showWindow();
    // Each window of the document reloads after the import, so it shows the loaded person.
    for (ClientWindow* window : document->windowControllers())
        window->reloadInfo();
    return document;
}

void ContactPicker::outlineViewSelectionDidChange()
{
    updateOKButton();
}

// A click opens a closed group; the tree's own double-click toggle is off, so that the second
// click of a double-click does not close it again.
void ContactPicker::validateOKButtonAction(const QModelIndex& clicked)
{
    // Expansion is tracked on column 0, so a click in any column expands the row through its first
    // cell.
    if (clicked.isValid() && _model->itemAt(clicked).group && !ui.outlineView->isExpanded(clicked.siblingAtColumn(0)))
        ui.outlineView->expand(clicked.siblingAtColumn(0));
    updateOKButton();
}

void ContactPicker::addressBookChanged()
{
    dropCache();
}

// Drops the sorted lists and the pseudo-group and shows the address book as it is now, with
// everyone in view.
void ContactPicker::dropCache()
{
    dict.clear();
    topGroup.reset();
    _model->reload();
    // Row 0 at the root is the all-people group, so after every reload the whole book is shown
    // open.
    ui.outlineView->expand(_model->index(0, 0));
    updateOKButton();
    showUnreadableCards();
}

// Cards that could not be read are not in the outline; the user is told how many, so that a
// missing person does not go unexplained.
void ContactPicker::showUnreadableCards()
{
    const int count = _book->unreadableCardCount();
    // The label is hidden when the count is 0 and shown otherwise, with the singular text when
    // exactly one card failed.
    ui.unreadableLabel->setText(count == 1 ? tr("1 card of the address book could not be read.")
                                           : tr("%1 cards of the address book could not be read.").arg(count));
    ui.unreadableLabel->setVisible(count > 0);
}

void ContactPicker::updateOKButton()
{
    ui.okButton->setEnabled(selectedPerson() != nullptr);
}

void ContactPicker::openOnPerson(const QModelIndex& index)
{
    // A double-click on a person accepts the dialog as OK would; a double-click on a group does
    // nothing.
    if (index.isValid() && _model->itemAt(index).person)
        ok();
}
