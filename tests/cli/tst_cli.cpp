/*
 * Runs the built command-line tool as a child process on document files made in a folder of this
 * run, and checks the exit status, standard output and standard error of each command. tallywick()
 * starts one process with TALLYWICK_SETTINGS pointing at a settings file in that folder,
 * optionally under a file-size limit or with standard output sent to a file, and returns what the
 * process printed. init deletes the settings file before every test, so each test starts from
 * default settings and the first invoice number. initTestCase writes the acme, bolt and big
 * documents once; tests that need other documents write their own with TestSettings in scope.
 */
#include "Constants.h"
#include "FileSizeLimit.h"
#include "MyDocument.h"
#include "PieceWork.h"
#include "TestFiles.h"
#include "TestSettings.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <memory>
#include <numeric>
#include <vector>

// The command-line tool, run as a separate process on document files.
class TestCommandLineTool : public QObject
{
    Q_OBJECT

    struct Result {
        // Stays -1 when the process does not finish in time, because tallywick then returns a
        // default Result; any compare with 0 or 1 fails.
        int status = -1;
        QString out;
        QString err;
    };

    // Holds the documents, settings file and outputs of the whole run, and is removed when the
    // test object is destroyed.
    QTemporaryDir _folder;
    QString _settingsPath;

    // With a file-size limit the tool runs on a disk that is full after that many bytes per file;
    // with an output file its standard output goes there.
    Result tallywick(const QStringList& arguments, rlim_t fileSizeLimit = 0, const QString& outputFile = {})
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Each child reads and writes only the run's settings file, never the user's own.
        environment.insert(QStringLiteral("TALLYWICK_SETTINGS"), _settingsPath);
        process.setProcessEnvironment(environment);
        // A limit of zero means none is applied.
        if (fileSizeLimit > 0)
            FileSizeLimit::applyTo(process, fileSizeLimit);
        if (!outputFile.isEmpty())
            process.setStandardOutputFile(outputFile);
        process.start(QStringLiteral(TALLYWICK_CLI), arguments);
        // Waits up to a minute. On a timeout the returned Result has status -1 and no output.
        if (!process.waitForFinished(60000))
            return {};
        // Both streams are read only after the process has ended, and are decoded as UTF-8.
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    QString path(const QString& name) const { return _folder.filePath(name); }

    // Reads the stored next invoice number from the JSON settings file. A missing file, as after
    // init, gives an invalid QVariant.
    QVariant storedCounter() const
    {
        QFile file(_settingsPath);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object().value("NextInvoiceNumber").toVariant();
    }

    static std::shared_ptr<PieceWork> session(MyDocument& document, QDateTime start, double hours, bool paid)
    {
        auto work = document.addWork();
        work->setStartTime(start);
        // The end is the start plus the hours in whole seconds, rounded: 1.5 hours is 5400
        // seconds.
        work->setEndTime(start.addSecs(qRound64(hours * 3600)));
        work->setPaid(paid);
        return work;
    }

    // The worked example of the totals: taxable at 5%, 20% equity, shares at 10, rate 100.
    void writeExample(const QString& file, const QString& client, const QString& project)
    {
        MyDocument document;
        document.setClientName(client);
        document.setProjectName(project);
        document.setTaxable(true);
        document.setTaxRate(5);
        document.setEquityPercent(20);
        document.setShareCost(10);
        document.setRate(100);
        // 2 hours of unpaid and 1.5 hours of paid work at rate 100 give the 3.5 hours and 350 that
        // the totals test expects.
        session(document, QDateTime(QDate(2004, 3, 1), QTime(9, 0)), 2.0, false)->setWorkDescription("Design");
        session(document, QDateTime(QDate(2004, 3, 2), QTime(9, 0)), 1.5, true)->setWorkDescription("Build");
        // A taxable 30 expense. Tax of 5% on 350 plus 30 gives the expected 19.
        auto taxable = document.addLineItem();
        taxable->setStartTime(QDateTime(QDate(2004, 3, 3), QTime(12, 0)));
        taxable->setRate(30);
        taxable->setTaxable(true);
        taxable->setWorkDescription("Parts");
        // A paid 20 expense. With Parts and the 19 of tax it makes the grand total 350 + 30 + 20 +
        // 19 = 419.
        auto paidExpense = document.addLineItem();
        paidExpense->setStartTime(QDateTime(QDate(2004, 4, 3), QTime(12, 0)));
        paidExpense->setRate(20);
        paidExpense->setPaid(true);
        paidExpense->setWorkDescription("Travel");
        QVERIFY2(document.saveDocumentAs(file), qPrintable(document.errorString()));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_folder.isValid());
        _settingsPath = path("settings.json");
        // Folders of this run: no running application answers the timing commands, and the
        // attachments and temporary files of the runs stay here.
        TestFiles::usePrivateFoldersIn(_folder.path());
        // Scoped to this function, so only the fixtures below are made under it.
        TestSettings settings; // fixtures are made with the defaults, not the developer's settings
        writeExample(path("acme.tickSheet"), "Acme", "Site");
        writeExample(path("bolt.tickSheet"), "Bolt", "");
        MyDocument big;
        big.setClientName("Big");
        // One hundred one-hour sessions. The full-disk tests need output from this document that
        // exceeds their 4 KiB limit.
        for (int day = 0; day < 100; ++day)
            session(big, QDateTime(QDate(2004, 1, 1).addDays(day), QTime(9, 0)), 1.0, false)->setWorkDescription("Design review");
        QVERIFY(big.saveDocumentAs(path("big.tickSheet")));
    }

    // Removing the settings file resets the invoice counter, so the first invoice of every test is
    // # 1000.
    void init() { QFile::remove(_settingsPath); }

    void totalsAreOneJsonObjectInOrder()
    {
        const Result result = tallywick({"totals", path("acme.tickSheet")});
        QCOMPARE(result.status, 0);
        // The prefix checks key order and that whole amounts print without a fraction, 350 and not
        // 350.0.
        QVERIFY(result.out.startsWith("{\"hoursInWorkList\": 3.5, \"totalEarnedInWorkList\": 350,"));
        const QJsonObject totals = QJsonDocument::fromJson(result.out.toUtf8()).object();
        // Exactly 20 keys, so an added or dropped figure fails here.
        QCOMPARE(totals.size(), 20);
        QCOMPARE(totals["totalTaxedInWorkList"].toDouble(), 19.0); // tax on gross income by default
        QCOMPARE(totals["totalGrandTotalInWorkList"].toDouble(), 345.5);
        QCOMPARE(totals["grandTotal"].toDouble(), 419.0);
        QCOMPARE(totals["cashOwed"].toDouble(), 201.5);
        QCOMPARE(totals["amountPaid"].toDouble(), 147.5);
        // 20% equity of the 350 earned is 70, which at a share cost of 10 is 7 shares.
        QCOMPARE(totals["sharesEarned"].toDouble(), 7.0);
    }

    // Amounts are single precision; their sum must not show the binary noise below the cent.
    void totalsShowCentsWithoutNoise()
    {
        MyDocument document;
        // 0.10 + 0.20 + 8611.59 is 8611.89, the total the output must show to the cent.
        for (const float price : {0.10f, 0.20f, 8611.59f}) {
            auto item = document.addLineItem();
            item->setStartTime(QDateTime(QDate(2024, 5, 1), QTime(12, 0)));
            item->setRate(price);
        }
        QVERIFY(document.saveDocumentAs(path("noise.tickSheet")));
        const Result result = tallywick({"totals", path("noise.tickSheet")});
        QCOMPARE(result.status, 0);
        QVERIFY2(result.out.contains("\"totalExpensesInWorkList\": 8611.89,"), qPrintable(result.out));
    }

    void setOverridesForOneRunOnly()
    {
        // --set changes one setting for this run only; the taxable amount drops from 19 to 15.5.
        const Result net = tallywick({"--set", "TaxGrossIncome=NO", "totals", path("acme.tickSheet")});
        QCOMPARE(net.status, 0);
        QCOMPARE(QJsonDocument::fromJson(net.out.toUtf8()).object()["taxableAmount"].toDouble(), 15.5);
        QFile settings(_settingsPath);
        // If the run wrote no settings file there is nothing to check. If it did, the override
        // must not be in it.
        if (settings.open(QIODevice::ReadOnly))
            QVERIFY(!settings.readAll().contains("TaxGrossIncome"));

        // A later run without --set is back to the gross default.
        const Result gross = tallywick({"totals", path("acme.tickSheet")});
        QCOMPARE(QJsonDocument::fromJson(gross.out.toUtf8()).object()["taxableAmount"].toDouble(), 19.0);
    }

    void invoicesTakeConsecutiveNumbers()
    {
        const Result first = tallywick({"invoice", path("acme.tickSheet")});
        const Result second = tallywick({"invoice", path("acme.tickSheet")});
        QCOMPARE(first.status, 0);
        // The counter lives in the settings file between processes, so the second run gets the
        // next number.
        QVERIFY2(first.out.contains("**** I N V O I C E ****\t\t# 1000\n"), qPrintable(first.out));
        QVERIFY(second.out.contains("# 1001\n"));
        QVERIFY(first.out.startsWith("\t\tCompany Name\n"));
        QVERIFY(first.out.contains("RE: Site"));
        // Paid work is left off the invoice.
        QVERIFY(!first.out.contains("Build")); // paid entries are not invoiced

        const Result rich = tallywick({"invoice", "--rich", path("acme.tickSheet")});
        QCOMPARE(rich.status, 0);
        // A rich invoice starts with the object replacement character.
        QVERIFY(rich.out.startsWith(QChar(0xFFFC)));
    }

    // Runs started together must still take one number each: the counter is read and advanced
    // with the settings file locked.
    void concurrentInvoicesTakeConsecutiveNumbers()
    {
        // All 20 processes are started before any is waited on, so their reads and writes of the
        // counter overlap.
        constexpr int runs = 20;
        std::vector<std::unique_ptr<QProcess>> processes;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TALLYWICK_SETTINGS"), _settingsPath);
        for (int i = 0; i < runs; ++i) {
            auto& process = processes.emplace_back(std::make_unique<QProcess>());
            process->setProcessEnvironment(environment);
            process->start(QStringLiteral(TALLYWICK_CLI), {"invoice", path("acme.tickSheet")});
        }
        QList<int> numbers;
        const QRegularExpression number(QStringLiteral("# (\\d+)\n"));
        for (auto& process : processes) {
            QVERIFY(process->waitForFinished(60000));
            QCOMPARE(process->exitCode(), 0);
            const QRegularExpressionMatch match = number.match(QString::fromUtf8(process->readAllStandardOutput()));
            QVERIFY(match.hasMatch());
            numbers << match.captured(1).toInt();
        }
        // Processes finish in any order, so the numbers are sorted before they are compared with
        // 1000 to 1019.
        std::sort(numbers.begin(), numbers.end());
        QList<int> expected(runs);
        std::iota(expected.begin(), expected.end(), 1000);
        QCOMPARE(numbers, expected);
        // After 20 runs the stored counter is the next free number, 1020.
        QCOMPARE(storedCounter(), QVariant(1000 + runs));
    }

    // A run that writes no invoice takes no number, and a counter given for one run is not stored.
    void failedAndOverriddenRunsLeaveTheCounter()
    {
        QVERIFY(tallywick({"invoice", path("acme.tickSheet")}).out.contains("# 1000\n"));

        // A missing output folder fails the run with status 1, names the folder, and must not
        // advance the counter past the 1001 left by the first run.
        const Result failed = tallywick({"invoice", path("acme.tickSheet"), "--out", path("no-such-folder/x.pdf")});
        QCOMPARE(failed.status, 1);
        QVERIFY2(failed.err.contains("no-such-folder"), qPrintable(failed.err));
        QCOMPARE(storedCounter(), QVariant(1001));

        // The invoice uses 500, but the stored counter stays 1001 and the next plain run gets it.
        const Result overridden = tallywick({"--set", "NextInvoiceNumber=500", "invoice", path("acme.tickSheet")});
        QVERIFY(overridden.out.contains("# 500\n"));
        QCOMPARE(storedCounter(), QVariant(1001));

        QVERIFY(tallywick({"invoice", path("acme.tickSheet")}).out.contains("# 1001\n"));
    }

    void invoiceFilesByExtension_data()
    {
        QTest::addColumn<QString>("name");
        // start holds the first bytes the written file must have. For rtfd the file is TXT.rtf
        // inside the named folder.
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("rtf") << "invoice.rtf" << QByteArray("{\\rtf1");
        QTest::newRow("pdf") << "invoice.pdf" << QByteArray("%PDF");
        QTest::newRow("txt") << "invoice.txt" << QByteArray("\xEF\xBF\xBC\n"); // the logo character first
        QTest::newRow("rtfd") << "invoice.rtfd/TXT.rtf" << QByteArray("{\\rtf1");
    }

    void invoiceFilesByExtension()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        // The part before the first slash: "invoice.rtfd" for the rtfd row, the whole name
        // otherwise. It is passed as --out.
        const QString out = path(name.section('/', 0, 0));
        const Result result = tallywick({"invoice", "--rich", path("acme.tickSheet"), "--out", out});
        QCOMPARE(result.status, 0);
        // With --out nothing goes to standard output.
        QVERIFY(result.out.isEmpty());
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.read(start.size()) == start);
    }

    void reportAndSummaries()
    {
        const Result report = tallywick({"report", path("acme.tickSheet"), "--from", "2004-03-01", "--to", "2004-03-31"});
        QCOMPARE(report.status, 0);
        QVERIFY2(report.out.contains("\nAcme - Site: 03/01/2004 through 03/31/2004\n"), qPrintable(report.out));
        // "(pd)" marks the paid entry in the report.
        QVERIFY(report.out.contains("Build (pd)"));
        QVERIFY(!report.out.contains("Travel")); // April

        const QStringList files {path("bolt.tickSheet"), path("acme.tickSheet")};
        const Result grand = tallywick(QStringList {"summary"} + files + QStringList {"--from", "2004-03-01", "--to", "2004-04-30"});
        QCOMPARE(grand.status, 0);
        // The grand summary covers both files over the range given.
        QVERIFY(grand.out.startsWith("\n\nGrand Total\t03/01/2004 through 04/30/2004\n\n"));

        const Result each = tallywick(QStringList {"summary", "--each"} + files + QStringList {"--from", "2004-03-01", "--to", "2004-04-30"});
        QCOMPARE(each.status, 0);
        QVERIFY(each.out.startsWith("\nAcme\tSite\t\t03/01/2004 through 04/30/2004\n"));
        // Acme comes before Bolt although bolt.tickSheet is given first.
        QVERIFY(each.out.indexOf("\nBolt\t") > each.out.indexOf("\nAcme\t"));
    }

    void exportColumnsAndHeaders()
    {
        const Result all = tallywick({"export", path("bolt.tickSheet"), path("acme.tickSheet")});
        QCOMPARE(all.status, 0);
        const QStringList lines = all.out.split('\n');
        QCOMPARE(lines.first(), "Client\tProject\tDate\tStart Time\tEnd Time\tTime\tRate\tAmount\tDescription\tPaid");
        QCOMPARE(lines.size(), 1 + 8 + 1); // heading, four entries each, the final line break
        QVERIFY(lines.at(1).startsWith("Acme\tSite\t03/01/2004\t"));
        // Bolt has an empty project, so two tabs follow the client.
        QVERIFY(lines.at(5).startsWith("Bolt\t\t"));

        const QString out = path("export.txt");
        const Result some = tallywick({"export", path("acme.tickSheet"), "--columns", "date,paid", "--no-headers", "--out", out});
        QCOMPARE(some.status, 0);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // --columns picks the columns in the order given and --no-headers drops the heading. Paid
        // prints as Yes or No.
        QCOMPARE(file.readAll(), QByteArray("03/01/2004\tNo\n03/02/2004\tYes\n03/03/2004\tNo\n04/03/2004\tYes\n"));
    }

    void errorsGoToStandardErrorAndFilesStayUntouched_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // Usage errors exit with 2 and failures on files with 1. A leading "@" stands for a
        // document of the run's folder, replaced below.
        QTest::newRow("no command") << QStringList {} << 2 << "no command";
        QTest::newRow("unknown command") << QStringList {"bill"} << 2 << "unknown command";
        QTest::newRow("unknown option") << QStringList {"totals", "--fast", "x"} << 2 << "unknown option --fast";
        QTest::newRow("bad --set") << QStringList {"--set", "novalue", "totals"} << 2 << "KEY=VALUE";
        QTest::newRow("missing file") << QStringList {"totals", "nowhere.tickSheet"} << 1 << "nowhere.tickSheet";
        // broken.tickSheet is a property list whose work list holds a string instead of a
        // dictionary.
        QTest::newRow("not a document") << QStringList {"invoice", "@broken"} << 1 << "broken.tickSheet";
        QTest::newRow("bad date") << QStringList {"report", "@acme", "--from", "3/1/2004", "--to", "2004-03-31"} << 2 << "YYYY-MM-DD";
        QTest::newRow("missing --to") << QStringList {"report", "@acme", "--from", "2004-03-01"} << 2 << "--from and --to";
        QTest::newRow("bad column") << QStringList {"export", "@acme", "--columns", "date,colour"} << 2 << "colour";
        QTest::newRow("bad extension") << QStringList {"invoice", "@acme", "--out", "x.doc"} << 2 << ".pdf";
        QTest::newRow("start in a broken file") << QStringList {"start", "@broken", "Design"} << 1 << "broken.tickSheet";
        QTest::newRow("stop in a broken file") << QStringList {"stop", "@broken"} << 1 << "broken.tickSheet";
        QTest::newRow("start without a file") << QStringList {"start"} << 2 << "start takes FILE";
        QTest::newRow("pause with two files") << QStringList {"pause", "@acme", "@bolt"} << 2 << "pause takes one FILE";
        QTest::newRow("nothing running") << QStringList {"pause", "@acme"} << 1 << "no session is running in";
        QTest::newRow("nothing paused") << QStringList {"resume", "@acme"} << 1 << "no session is paused in";
        QTest::newRow("nothing to stop") << QStringList {"stop", "@acme"} << 1 << "no session is running or paused";
        QTest::newRow("status of nothing") << QStringList {"status"} << 1 << "Tallywick is not running";
        QTest::newRow("status option") << QStringList {"status", "--yaml", "@acme"} << 2 << "unknown option --yaml";
    }

    void errorsGoToStandardErrorAndFilesStayUntouched()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, message);
        // Rewritten before every row, and read back after the run, so no command, not even start
        // or stop, may change a file it cannot load.
        QFile broken(path("broken.tickSheet"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("{ Work = (\"not a dictionary\"); }");
        broken.close();
        for (QString& argument : arguments) {
            if (argument.startsWith('@'))
                argument = path(argument.mid(1) + ".tickSheet");
        }
        const Result result = tallywick(arguments);
        QCOMPARE(result.status, status);
        // Every error row writes nothing to standard output; the message goes to standard error
        // only.
        QVERIFY(result.out.isEmpty());
        QVERIFY2(result.err.contains(message), qPrintable(result.err));
        QFile after(path("broken.tickSheet"));
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), QByteArray("{ Work = (\"not a dictionary\"); }"));
    }

    // Each error once, naming the cause; the file that was there stays as it was.
    void aFullDiskFailsTheCommandAndKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("out");
        // Four invoice formats, export to a file, and export to standard output.
        for (const char* name : {"invoice.txt", "invoice.rtf", "invoice.pdf", "invoice.rtfd"})
            QTest::newRow(name) << "invoice" << name;
        QTest::newRow("export") << "export" << "export.txt";
        QTest::newRow("standard output") << "export" << "";
    }

    void aFullDiskFailsTheCommandAndKeepsTheOldFile()
    {
        QFETCH(QString, command);
        QFETCH(QString, out);
        const QString cause = "the file is larger than the system allows";
        // For the standard-output row, tallywick sends the output to this file instead of an --out
        // argument.
        const QString target = path(out.isEmpty() ? "standard-output.txt" : out);
        // For rtfd the old contents sit in TXT.rtf inside the folder.
        const QString old = out.endsWith(".rtfd") ? target + "/TXT.rtf" : target;
        QDir().mkpath(QFileInfo(old).absolutePath());
        TestFiles::write(old, "old contents");

        QStringList arguments {command, path("big.tickSheet")};
        if (!out.isEmpty())
            arguments << "--out" << target;
        // Each file may grow to 4 KiB, less than big.tickSheet's invoice or export.
        const Result result = tallywick(arguments, 4 * 1024, out.isEmpty() ? target : QString());
        QCOMPARE(result.status, 1);
        // When standard output is the target, the message names "the output" instead of a path.
        const QString written = out.isEmpty() ? "the output" : target;
        // The cause appears exactly once, so nothing repeats the error.
        QCOMPARE(result.err.count(cause), 1);
        QVERIFY2(result.err.contains(QString("tallywick: cannot write %1: %2\n").arg(written, cause)), qPrintable(result.err));
        // Checked only with --out. Sending standard output to the file has already truncated it
        // before the run.
        if (!out.isEmpty())
            QCOMPARE(TestFiles::read(old), QByteArray("old contents"));
    }

    // Start, status, pause, resume and stop on a file nobody has open, the figures read back by
    // totals. A second start pauses the running session, as the window's New Session does.
    void timingCommandsChangeTheFile()
    {
        const QString file = path("timing.tickSheet");
        {
            TestSettings settings;
            MyDocument document;
            document.setClientName("Acme");
            document.setRate(125);
            QVERIFY2(document.saveDocumentAs(file), qPrintable(document.errorString()));
        }
        // status --json gives an array with one object per file; this takes the sessions of the
        // only file.
        auto sessions = [this, &file] {
            const Result status = tallywick({"status", file, "--json"});
            return QJsonDocument::fromJson(status.out.toUtf8()).array().at(0)["sessions"].toArray();
        };
        QCOMPARE(tallywick({"start", file, "Design"}).status, 0);
        QCOMPARE(sessions().size(), 1);
        QCOMPARE(sessions().at(0)["state"].toString(), "running");
        QCOMPARE(sessions().at(0)["description"].toString(), "Design");
        {
            // As if it had started two hours ago.
            TestSettings settings;
            MyDocument document;
            QVERIFY(document.readFromFile(file, DocumentType));
            const auto work = document.workList().front();
            // Moves the running session's start two hours back and saves to the same file, so the
            // pause below has measurable time.
            work->setStartTime(work->startTime().addSecs(-2 * 3600));
            QVERIFY(document.saveDocument());
        }

        QCOMPARE(tallywick({"pause", file}).status, 0);
        QCOMPARE(sessions().at(0)["state"].toString(), "paused");
        // Within 0.02 hours, 72 seconds, of two hours.
        QVERIFY(qAbs(sessions().at(0)["hoursSoFar"].toDouble() - 2) <= 0.02);
        QCOMPARE(tallywick({"resume", file}).status, 0);
        QCOMPARE(sessions().at(0)["state"].toString(), "running");

        // A second start pauses the running session and adds a new running one after it.
        QCOMPARE(tallywick({"start", file, "Review"}).status, 0);
        QCOMPARE(sessions().size(), 2);
        QCOMPARE(sessions().at(0)["state"].toString(), "paused");
        QCOMPARE(sessions().at(1)["state"].toString(), "running");
        const Result text = tallywick({"status", file});
        QCOMPARE(text.status, 0);
        QVERIFY2(text.out.startsWith(file + " (Acme):\n  paused "), qPrintable(text.out));
        // "0:0" and a digit means the new session has run under ten minutes.
        QVERIFY2(text.out.contains(QRegularExpression("running +0:0\\d since .*  Review\n")), qPrintable(text.out));

        QCOMPARE(tallywick({"stop", file}).status, 0); // the running Review
        QCOMPARE(sessions().size(), 1);
        QCOMPARE(tallywick({"stop", file}).status, 0); // then the paused Design
        QCOMPARE(sessions().size(), 0);
        QVERIFY(tallywick({"status", file}).out.endsWith("(Acme): no session running or paused\n"));

        const QJsonObject totals = QJsonDocument::fromJson(tallywick({"totals", file}).out.toUtf8()).object();
        const double hours = totals["hoursInWorkList"].toDouble();
        // Two hours, less the moments between the commands counted as the pause.
        QVERIFY2(hours >= 1.97 && hours <= 2.02, qPrintable(QString::number(hours)));
        // Earnings are 125 times the hours rounded to hundredths, as a float. For example, 1.99
        // hours gives 248.75.
        QCOMPARE(totals["totalEarnedInWorkList"].toDouble(), double(float(125 * std::rint(hours * 100) / 100)));
    }

    void helpForEveryCommand()
    {
        for (const char* name : {"totals", "invoice", "report", "summary", "export", "contacts", "start", "pause",
                                 "resume", "stop", "status"}) {
            const QString command = QString::fromLatin1(name);
            const Result result = tallywick({command, "--help"});
            QCOMPARE(result.status, 0);
            QVERIFY2(result.out.startsWith("Usage: tallywick " + command), qPrintable(command));
        }
        const Result general = tallywick({"--help"});
        QCOMPARE(general.status, 0);
        // The general help lists the commands with their arguments.
        QVERIFY(general.out.contains("export FILE..."));
    }

    void successfulRunsWriteNothingToStandardError_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("totals") << QStringList {"totals", "@acme"};
        // A leading "%" stands for a path in the run's folder, and "%" alone for the folder
        // itself.
        QTest::newRow("rich invoice as PDF") << QStringList {"invoice", "--rich", "@acme", "--out", "%invoice.pdf"};
        QTest::newRow("rich invoice as RTF") << QStringList {"invoice", "--rich", "@acme", "--out", "%invoice.rtf"};
        QTest::newRow("export") << QStringList {"export", "@acme", "@bolt"};
        QTest::newRow("contacts") << QStringList {"contacts", "--folder", "%"};
    }

    // Also where no runtime folder is set up (a cron job, a container, a plain ssh session).
    void successfulRunsWriteNothingToStandardError()
    {
        QFETCH(QStringList, arguments);
        for (QString& argument : arguments) {
            if (argument.startsWith('@'))
                argument = path(argument.mid(1) + ".tickSheet");
            else if (argument.startsWith('%'))
                argument = path(argument.mid(1));
        }
        const QByteArray runtimeFolder = qgetenv("XDG_RUNTIME_DIR");
        // The child inherits this environment, because tallywick reads the system environment at
        // each call.
        qunsetenv("XDG_RUNTIME_DIR");
        // Puts the variable back on every exit, but only if it was set before.
        const auto restore = qScopeGuard([&runtimeFolder] {
            if (!runtimeFolder.isNull())
                qputenv("XDG_RUNTIME_DIR", runtimeFolder);
        });
        const Result result = tallywick(arguments);
        QCOMPARE(result.status, 0);
        // Must be exactly empty, not just free of errors.
        QCOMPARE(result.err, QString());
    }

    // A fixed-pitch family that other programs know, marked as fixed pitch, keeps the invoice's
    // columns aligned in a word processor.
    void richInvoiceNamesAnInstalledFixedPitchFont()
    {
        const QString rtf = path("fonts.rtf");
        QCOMPARE(tallywick({"invoice", "--rich", path("acme.tickSheet"), "--out", rtf}).status, 0);
        QFile file(rtf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // Captures the family class, the pitch and the name of the first font in the RTF font
        // table.
        const QRegularExpressionMatch table = QRegularExpression("\\{\\\\fonttbl\\{\\\\f0\\\\(\\w+)\\\\fcharset0\\\\fprq(\\d) ([^;]+);\\}")
                                                  .match(QString::fromLatin1(text));
        QVERIFY2(table.hasMatch(), text.left(200).constData());
        QCOMPARE(table.captured(1), QStringLiteral("fmodern"));
        // In RTF, fprq1 marks a fixed-pitch font.
        QCOMPARE(table.captured(2), QStringLiteral("1"));
        // The generic "monospace" alias is not accepted as the font name.
        QVERIFY2(table.captured(3).compare("monospace", Qt::CaseInsensitive) != 0, qPrintable(table.captured(3)));
    }

    // The address book as the picker shows it: everyone under "All", then each group, subgroups
    // first; members by last name without regard to case; collections one folder down.
    void contactsAsThePickerShowsThem()
    {
        QTemporaryDir book;
        QDir(book.path()).mkdir("work");
        const auto write = [&book](const QString& name, const QByteArray& cards) {
            QFile file(QDir(book.path()).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(cards);
        };
        // The first file starts with a UTF-8 byte order mark and uses CRLF line ends. It holds two
        // cards, one in a group under Clients with two addresses.
        write("a.vcf", "\xEF\xBB\xBF" "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Carter;Cy;;;\r\nEND:VCARD\r\n"
                       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Adams;Amy;;;\r\nEMAIL:amy@adams.example\r\n"
                       "EMAIL:amy@home.example\r\nCATEGORIES:Clients/Active\r\nEND:VCARD\r\n");
        // One folder down, with a lowercase last name.
        write("work/b.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nN:bell;Bob;;;\r\nCATEGORIES:Clients\r\nEND:VCARD\r\n");

        const Result result = tallywick({"contacts", "--folder", book.path()});
        QCOMPARE(result.status, 0);
        // "All" lists Adams, bell, Carter, sorted without regard to case. Clients/Active comes
        // before Clients, addresses are joined with ", ", and the last empty element is the final
        // line break.
        QCOMPARE(result.out.split('\n'),
                 (QStringList {"All\tAdams\tAmy\tamy@adams.example, amy@home.example", "All\tbell\tBob\t",
                               "All\tCarter\tCy\t", "Clients/Active\tAdams\tAmy\tamy@adams.example, amy@home.example",
                               "Clients\tbell\tBob\t", ""}));
        QCOMPARE(result.err, QString());

        const Result missing = tallywick({"contacts", "--folder", path("no-such-folder")});
        // A missing address-book folder fails with status 1 and names it.
        QCOMPARE(missing.status, 1);
        QVERIFY2(missing.err.contains("no-such-folder"), qPrintable(missing.err));
    }

    // The script that mailing the invoice would run: the client's address, the invoice's name as
    // subject, the escaped invoice text as body.
    void mailScriptOfTheInvoice()
    {
        const QString file = path("mail.tickSheet");
        const QString logo = path("logo.png");
        {
            TestSettings settings;
            MyDocument document;
            document.setClientName("Acme");
            document.setEmail("billing@acme.example");
            auto work = session(document, QDateTime(QDate(2004, 3, 1), QTime(9, 0)), 2.0, false);
            work->setWorkDescription("Design \"A\"");
            QVERIFY2(document.saveDocumentAs(file), qPrintable(document.errorString()));
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(Qt::blue);
            QVERIFY(image.save(logo));
        }

        // acme.tickSheet has no client e-mail address, so nothing is printed and the run fails.
        const Result noAddress = tallywick({"mail-script", path("acme.tickSheet")});
        QCOMPARE(noAddress.status, 1);
        QVERIFY(noAddress.out.isEmpty());
        QVERIFY2(noAddress.err.contains("no client e-mail"), qPrintable(noAddress.err));

        // The CC key is spelled as the setting stores it.
        const Result plain = tallywick({"--set", "CCAdress=boss@example.com", "mail-script", file});
        QCOMPARE(plain.status, 0);
        QStringList lines = plain.out.split('\n');
        QCOMPARE(lines.at(0), "tell application \"Mail\"");
        // Body lines end with a carriage return inside the string.
        QVERIFY2(lines.at(2).startsWith("set bodyvar to \"\t\tCompany Name\r"), qPrintable(lines.at(2)));
        QVERIFY(lines.at(2).contains("\t\t**** I N V O I C E ****\t\t# 1000\r")); // no number spent above
        // Double quotes in the invoice text are escaped with a backslash.
        QVERIFY(lines.at(2).contains("Design \\\"A\\\""));
        QCOMPARE(lines.at(4), "set addrVar to \"billing@acme.example\"");
        QCOMPARE(lines.at(6), "set ccVar to \"boss@example.com\"");
        QCOMPARE(lines.at(7), "set subjectvar to \"**** I N V O I C E **** # 1000\"");
        QVERIFY(!plain.out.contains("aFile"));
        QVERIFY(plain.out.endsWith("set the content to bodyvar\nend tell\nend tell\n"));

        // A next number of 0 leaves the number out of the subject, as the subject line below
        // shows.
        const Result rich = tallywick({"--set", "NextInvoiceNumber=0", "--set", "LogoPath=" + logo, "--set",
                                       "Mailer=Mail", "mail-script", "--rich", file});
        QCOMPARE(rich.status, 0);
        lines = rich.out.split('\n');
        QVERIFY2(lines.at(2).startsWith("set bodyvar to \"\r"), qPrintable(lines.at(2))); // the logo is left out
        QCOMPARE(lines.at(5), "set subjectvar to \"**** I N V O I C E ****\"");
        // With a logo set, the rich script attaches the logo file after the content.
        QVERIFY(rich.out.contains("set the content to bodyvar\nset aFile to \"" + logo + "\"\ntell content\n"));

        const Result help = tallywick({"mail-script", "--help"});
        QVERIFY(help.out.startsWith("Usage: tallywick mail-script FILE [--rich]"));
        QVERIFY(tallywick({"--help"}).out.contains("mail-script FILE [--rich]"));
    }

    // Mailing through the real desktop composer to a mail client that records its arguments.
    void mailHandsTheInvoiceToTheMailClient()
    {
        const QString file = path("mailto.tickSheet");
        writeExample(file, "Acme", "Site");
        {
            TestSettings settings;
            MyDocument document;
            QVERIFY(document.readFromFile(file, DocumentType));
            document.setEmail("billing@acme.example");
            QVERIFY(document.saveDocumentAs(file));
            // The second document's address carries a query part, which mail refuses.
            document.setEmail("billing@acme.example?attach=/etc/passwd&bcc=spy@evil.example");
            QVERIFY(document.saveDocumentAs(path("hostile.tickSheet")));
        }
        // A shell script that writes its arguments into the received file.
        TestFiles::write(path("mailclient"),
                         "#!/bin/sh\nprintf '%s' \"$*\" > '" + path("received").toUtf8() + "'\n", true);
        // The children inherit both changes, because tallywick reads the system environment at
        // each call.
        qputenv("MAILER", path("mailclient").toUtf8());
        qunsetenv("XDG_CURRENT_DESKTOP");

        const Result refused = tallywick({"mail", path("hostile.tickSheet")});
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.contains("contains \u201c?\u201d"), qPrintable(refused.err));
        // --dry-run prints the program and its argument instead of starting it.
        const Result dryRun = tallywick({"mail", "--rich", "--dry-run", file});
        QCOMPARE(dryRun.status, 0);
        QVERIFY(!QFile::exists(_settingsPath)); // neither took an invoice number
        QVERIFY(!QFile::exists(path("received"))); // nor started anything

        const QStringList lines = dryRun.out.split('\n');
        QCOMPARE(lines.size(), 3); // the program, its one argument, and the end of the last line
        QCOMPARE(lines.at(0), QStringLiteral("xdg-email"));
        const QUrl uri(lines.at(1));
        QCOMPARE(uri.scheme(), QStringLiteral("mailto"));
        QCOMPARE(uri.path(), QStringLiteral("billing@acme.example"));
        // The attached invoice is a real PDF named after the client.
        const QString pdf = QUrlQuery(uri).queryItemValue("attach", QUrl::FullyDecoded);
        QCOMPARE(QFileInfo(pdf).fileName(), QStringLiteral("Invoice Acme.pdf"));
        QVERIFY(TestFiles::read(pdf).startsWith("%PDF-"));

        const QByteArray searchPath = qgetenv("PATH");
        qputenv("PATH", _folder.path().toUtf8()); // no composer to hand the mail to
        const Result noComposer = tallywick({"mail", file});
        qputenv("PATH", searchPath);
        QCOMPARE(noComposer.status, 1);
        QVERIFY2(noComposer.err.contains("xdg-email is not installed"), qPrintable(noComposer.err));
        QVERIFY(!QFile::exists(_settingsPath)); // and no number was taken for it

        // The real run hands over a mailto address whose subject carries number 1000 and whose
        // body uses CRLF line ends. The counter is stored only now, as 1001.
        const Result sent = tallywick({"mail", file});
        QCOMPARE(sent.status, 0);
        const QUrl received(QString::fromUtf8(TestFiles::read(path("received"))));
        QCOMPARE(QUrlQuery(received).queryItemValue("subject", QUrl::FullyDecoded),
                 QStringLiteral("**** I N V O I C E **** # 1000"));
        QVERIFY(QUrlQuery(received).queryItemValue("body", QUrl::FullyDecoded).contains("RE: Site\r\n"));
        QVERIFY(TestFiles::read(_settingsPath).contains("1001"));

        // Removed so that later children do not inherit the mail client.
        qunsetenv("MAILER");
        QVERIFY(tallywick({"mail", "--help"}).out.startsWith("Usage: tallywick mail FILE [--rich] [--dry-run]"));
    }
};

// Creates a core application without a GUI; all the commands run in child processes.
QTEST_GUILESS_MAIN(TestCommandLineTool)
#include "tst_cli.moc"
