#pragma once

#include <QDate>
#include <QStringList>
#include <QTextStream>

#include <memory>
#include <vector>

class MyDocument;
class StyledText;

// The command-line tool: totals, invoices, reports, summaries and exports of client documents,
// computed by the same library as the application and without windows. Only the timing commands
// (TimingCommandLine) change documents.
class CommandLineTool
{
public:
    CommandLineTool();
    ~CommandLineTool();

    // Arguments without the program name; answers the exit status.
    int run(QStringList arguments);

private:
    using Documents = std::vector<std::unique_ptr<MyDocument>>;

    int runCommand(QStringList arguments);

    int totals(const QStringList& arguments);
    int invoice(const QStringList& arguments);
    int report(const QStringList& arguments);
    int summary(const QStringList& arguments);
    int exportWork(const QStringList& arguments);
    int mailScript(const QStringList& arguments);
    // False, with the reason in error, when the invoice could not be written out.
    bool writeInvoice(const StyledText& text, const QString& out, const QString& extension, QString& error);
    // In CommandLineToolMail.cpp.
    int mail(const QStringList& arguments);
    static const char* const mailHelp;

    bool takeSettingOverrides(QStringList& arguments);
    bool openDocuments(const QStringList& paths, Documents& documents);
    bool readDateSpan(const QString& from, const QString& to, QDate& start, QDate& end);
    bool wantsHelp(const QStringList& arguments, const QString& command);
    static bool takeFlag(QStringList& arguments, const QString& name);
    static QString firstUnknownOption(const QStringList& arguments);
    int usageError(const QString& message);
    int failure(const QString& message);

    // What goes to standard output, written at the end with every write checked.
    QString _output;
    QTextStream _out;
    QTextStream _err;
};
