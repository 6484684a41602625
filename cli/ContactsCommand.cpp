/*
 * Implements the contacts command. It reads the address book from the configured folder, or from
 * the folder given with --folder DIR, and prints tab-separated lines: first every person under the
 * path All, then every group, depth first. writeGroup builds the slash-joined group path and
 * recurses into subgroups before writing the group's own members. writeMembers sorts each member
 * list stably by last name before printing, and cell keeps each value on one line and out of the
 * tab columns.
 */
#include "ContactsCommand.h"

#include "AddressBook.h"

#include <QDir>

#include <algorithm>

const char* const ContactsCommand::help = R"(Usage: tallywick contacts [--folder DIR]

Prints the address book as the "New from Address Book" picker shows it: every person under "All",
then each group, its subgroups before its own members, members ordered by last name. One line per
person in a group, with tab-separated columns: group path (a subgroup as "Clients/Active"), last
name, first name, e-mail addresses (comma-separated). The cards are read from DIR, or from the folder the "AddressBookFolder" setting names (by
default ~/.local/share/contacts), and from its subfolders.
)";

namespace {

using PersonRef = AddressBook::PersonRef;
using GroupRef = AddressBook::GroupRef;

// As the picker orders them: by last name without regard to case, ties in book order.
QList<PersonRef> sortedMembers(QList<PersonRef> members)
{
    // A stable sort keeps people whose last names compare equal without case in the order the book
    // gave them; for example, Smith, Adams, smith becomes Adams, Smith, smith.
    std::stable_sort(members.begin(), members.end(), [](const PersonRef& one, const PersonRef& other) {
        return one->lastName().compare(other->lastName(), Qt::CaseInsensitive) < 0;
    });
    return members;
}

// Tabs and line breaks inside a value would break the columns.
QString cell(QString text)
{
    // Each tab, line feed and carriage return becomes one space, so a street stored as 1 Quay, a
    // line break, then Dock 3 prints as 1 Quay Dock 3.
    return text.replace(u'\t', u' ').replace(u'\n', u' ').replace(u'\r', u' ');
}

void writeMembers(QTextStream& out, const QString& path, const QList<PersonRef>& members)
{
    for (const PersonRef& person : sortedMembers(members)) {
        QStringList emails;
        // All of a person's addresses go into the last column, joined with a comma and a space.
        for (const auto& email : person->emails())
            emails << email.value;
        out << cell(path) << '\t' << cell(person->lastName()) << '\t' << cell(person->firstName()) << '\t'
            << cell(emails.join(QStringLiteral(", "))) << '\n';
    }
}

void writeGroup(QTextStream& out, const QString& parentPath, const GroupRef& group)
{
    // A top-level group's path is its own name; its subgroup Active then gets Clients/Active, and
    // deeper levels add one more slash each.
    const QString path = parentPath.isEmpty() ? group->name() : parentPath + u'/' + group->name();
    // Subgroups are written before the group's own members, so the deepest paths of a branch come
    // first.
    for (const GroupRef& subgroup : group->subgroups())
        writeGroup(out, path, subgroup);
    writeMembers(out, path, group->members());
}

} // namespace

int ContactsCommand::run(QStringList arguments, QTextStream& out, QTextStream& err)
{
    QString folder = AddressBook::configuredFolder();
    // --folder may appear anywhere among the arguments. It and the value after it are removed so
    // that only unexpected arguments remain; a missing value is a usage error (2), and a folder
    // that does not exist is a failure (1).
    const qsizetype option = arguments.indexOf(QStringLiteral("--folder"));
    if (option >= 0) {
        if (option + 1 >= arguments.size()) {
            err << "tallywick: --folder needs a folder\nTry 'tallywick contacts --help'.\n";
            return 2;
        }
        folder = arguments.at(option + 1);
        arguments.remove(option, 2);
        if (!QDir(folder).exists()) {
            err << "tallywick: the folder \"" << folder << "\" does not exist\n";
            return 1;
        }
    }
    // The command takes nothing besides --folder, so anything left over is refused with status 2.
    if (!arguments.isEmpty()) {
        err << "tallywick: unexpected argument \"" << arguments.first() << "\"\nTry 'tallywick contacts --help'.\n";
        return 2;
    }
    // Only a folder given with --folder is checked for existence; the configured folder is passed
    // on as it is.
    const AddressBook book(folder);
    // Everyone is listed once under All before the groups, so a person who is in two groups
    // appears on three lines.
    writeMembers(out, QStringLiteral("All"), book.people());
    for (const GroupRef& group : book.groups())
        writeGroup(out, QString(), group);
    return 0;
}
