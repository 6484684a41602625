#pragma once

#include <QStringList>
#include <QTextStream>

// `tallywick contacts`: the address book as the client picker shows it, one line per person in
// each group, so that a user can see what is read from the cards.
class ContactsCommand
{
public:
    static const char* const help;

    // Arguments after the command name; answers the exit status.
    static int run(QStringList arguments, QTextStream& out, QTextStream& err);
};
