#include "AppDelegate.h"
#include "AppKernel/MainApp.h"
#include "Clock.h"
#include "Constants.h"
#include "DocumentController.h"
#include "ExportPanel.h"
#include "FileManagerExtensions.h"
#include "FileSizeLimit.h"
#include "MyDocument.h"
#include "PieceWork.h"
#include "PlugIns/InvoicerInterface.h"
#include "PlugIns/ReporterInterface.h"
#include "Preferences.h"
#include "SettingsStore.h"
#include "StyledText.h"
#include "TestFiles.h"
#include "TestSettings.h"
#include "VDReporter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPageLayout>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QUrlQuery>
#include <QtTest>

#include <functional>
#include <optional>

using SaveFormat = VDReporter::SaveFormat;
// Registers the enum with the meta-type system so that addColumn<SaveFormat> and QFETCH can carry
// it in data rows.
Q_DECLARE_METATYPE(SaveFormat)

namespace {

// The character a rich invoice's logo image takes in its text; the clipboard test expects the RTF
// to skip it and the line break after it.
const QChar Logo = QChar::ObjectReplacementCharacter;

// Types the name into the dialog's name field in its folder, as the user does; the dialog reads
// the field when it is accepted.
void typeFileName(QFileDialog* dialog, const QString& folder, const QString& name)
{
    // Compares absolute paths, so a relative or differently written form of the same folder is not
    // treated as a different one.
    if (dialog->directory().absolutePath() != QDir(folder).absolutePath())
        dialog->setDirectory(folder);
    // The name field is found by object name; if no child has that name, nothing is typed and the
    // dialog keeps whatever name it had.
    if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        field->setText(name);
}

// Builds one finished session in the test month; for example, session(4, 9, 2, 100, ...) runs from
// 9:00 to 11:00 on the 4th at rate 100. hour + hours must stay below 24, or the end QTime is
// invalid.
std::shared_ptr<PieceWork> session(int day, int hour, int hours, float rate, const QString& description)
{
    auto work = PieceWork::init();
    // The month here matches the month init pins the clock to, so "this month" reports include
    // every session made here.
    work->setStartTime(QDateTime(QDate(2024, 3, day), QTime(hour, 0)));
    work->setEndTime(QDateTime(QDate(2024, 3, day), QTime(hour + hours, 0)));
    work->setRate(rate);
    work->setWorkDescription(description);
    return work;
}

// Looks up the shared instance by class name; qobject_cast yields null if the instance is missing
// or is not a VDReporter.
VDReporter* viewerOf(const char* plugIn)
{
    return qobject_cast<VDReporter*>(MyDocument::sharedInstanceOfClassName(QLatin1String(plugIn)));
}

// The same shared instance as viewerOf("Invoicer"), seen through the plug-in interface that loads
// invoices and prints.
InvoicerInterface* invoicer()
{
    return qobject_cast<InvoicerInterface*>(MyDocument::sharedInstanceOfClassName(QStringLiteral("Invoicer")));
}

// The same lookup for the reports plug-in; the tests use it to load a single document's report.
ReporterInterface* reporter()
{
    return qobject_cast<ReporterInterface*>(MyDocument::sharedInstanceOfClassName(QStringLiteral("Reporter")));
}

// The delegate holds the cross-document report and summary commands, which some tests invoke by
// name.
AppDelegate* delegate()
{
    return MainApp::instance()->delegate();
}

} // namespace

// The invoice and report viewers (saving, the clipboard, Limner, mail), the reports across open
// documents and the export dialog, through the real plug-ins and stand-in programs on PATH.
class TestReporter : public QObject
{
    Q_OBJECT

    std::optional<TestSettings> _settings;
    std::optional<QTemporaryDir> _folder;
    // PATH as it was before init changed it, so cleanup can put it back.
    QByteArray _path;

    QString path(const QString& name) const { return _folder->filePath(name); }

    // An open client document, as the application keeps it.
    MyDocument* open(const QString& client, const QString& project, const QString& email = {})
    {
        // Added to the shared document controller rather than owned here; cleanup's
        // closeAllDocuments is what removes it.
        auto* document = new MyDocument;
        document->setClientName(client);
        document->setProjectName(project);
        document->setEmail(email);
        document->setAddress(client + QStringLiteral("\n1 Main Street"));
        // Two sessions: 2 hours at 100 on the 4th and 1 hour at 80 on the 12th, so each document
        // earns 200 + 80 = 280 in the month.
        document->setWorkList({session(4, 9, 2, 100, project + QStringLiteral(" design")),
                               session(12, 13, 1, 80, project + QStringLiteral(" review"))});
        // Registration makes the document visible to the cross-document commands, to firstDocument
        // and to the export of every open document.
        DocumentController::shared().addDocument(document);
        return document;
    }

    // Runs answer on the next modal dialog of type W once it is up, and again until the dialog
    // finishes: a file dialog still loading its folder may let the first answer pass.
    template <typename W>
    void answerNextModal(std::function<void(W*)> answer)
    {
        // Parenting to the test object lets cleanup find and delete a timer whose dialog never
        // appeared, before it can answer a dialog of a later test.
        auto* poll = new QTimer(this);
        poll->setInterval(10);
        // Shared so the lambda's copy keeps the state across ticks; the QPointer goes null if the
        // dialog is destroyed.
        auto answered = std::make_shared<QPointer<W>>();
        connect(poll, &QTimer::timeout, this, [poll, answer, answered] {
            // Until a modal widget of type W is active, each tick just returns, so another kind of
            // modal widget is left alone.
            if (!*answered) {
                *answered = qobject_cast<W*>(QApplication::activeModalWidget());
                if (!*answered)
                    return;
                // Once the dialog is found, its finished signal deletes the timer; until then,
                // answer runs again every 10 ms.
                connect(answered->data(), &QDialog::finished, poll, &QObject::deleteLater);
            }
            // Because this can run more than once, each answer must be safe to repeat, such as
            // typing the name again and clicking again.
            answer(*answered);
        });
        // Started before the action because the action blocks in the dialog's own event loop, and
        // the timer fires inside that loop.
        poll->start();
    }

    // Answers the next alert with its default button; the title and message are written to seen.
    void recordNextAlert(QStringList& seen)
    {
        // seen is captured by reference, so the caller's list must stay alive until the alert is
        // answered; each test keeps it local while it waits.
        answerNextModal<QMessageBox>([&seen](QMessageBox* alert) {
            seen = {alert->text(), alert->informativeText()};
            // While the alert is still up, every tick overwrites seen with the same title and
            // message pair before clicking again.
            alert->defaultButton()->click();
        });
    }

    // A program in bin/ that records its arguments (one per NUL) in <program>.arguments, then runs tail.
    void writeStandIn(const QString& program, const QByteArray& tail = "exit 0\n")
    {
        TestFiles::write(path("bin/" + program),
                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\0' \"$a\"; done > \""
                      + path(program + ".arguments").toUtf8() + "\"\n" + tail,
                  true);
    }

    // The real desktop mail composer hands its mail to this stand-in mail client.
    void useMailClient(const QByteArray& tail = "exit 0\n")
    {
        // The script's tail decides how the mail client behaves, for example exiting non-zero with
        // a reason on stderr.
        writeStandIn(QStringLiteral("mailclient"), tail);
        qputenv("MAILER", path("bin/mailclient").toUtf8());
    }

    QStringList recordedArguments(const QString& program) const
    {
        // Splitting a\0b c\0 on NUL gives "a", "b c" and an empty last piece; an empty read gives
        // one empty piece, so an unwritten file yields an empty list.
        QStringList arguments = QString::fromUtf8(TestFiles::read(path(program + ".arguments"))).split(QChar(0));
        arguments.removeLast(); // after the last NUL
        return arguments;
    }

private slots:
    void init()
    {
        _settings.emplace();
        Preferences::initialize();
        _folder.emplace();
        QVERIFY(_folder->isValid());
        QVERIFY(QDir().mkpath(path("bin")));
        _path = qgetenv("PATH");
        qputenv("PATH", path("bin").toUtf8() + ":/usr/bin:/bin");
        // Every desktop hand-off reaches a stand-in, never the real opener.
        writeStandIn(QStringLiteral("xdg-open"));
        // An empty invoice number leaves numbering off unless a test sets one.
        SettingsStore::shared().setValue(InvoiceNumber, QStringLiteral(""));
        // Pinned in the same month as the sessions, so monthly reports and summaries include both
        // sessions of every document.
        Clock::setNow(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
    }

    // Runs after every test, passed or failed, and undoes init in reverse order.
    void cleanup()
    {
        // Deletes any polling timer whose dialog never came, so it cannot answer a dialog of the
        // next test.
        for (QTimer* poll : findChildren<QTimer*>())
            delete poll;
        // The viewers are shared across tests; hiding them lets a later test check isVisible
        // against a known starting state.
        for (QWidget* window : QApplication::topLevelWidgets())
            window->hide();
        DocumentController::shared().closeAllDocuments();
        // Flushes deleteLater calls, including those for finished polls and closed documents,
        // before the folder they might refer to is removed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Clock::reset();
        qputenv("PATH", _path);
        qunsetenv("MAILER");
        _folder.reset();
        _settings.reset();
    }

    // Asking twice for the same name gives the same object, and the two plug-ins have different
    // viewers.
    void plugInsAnswerOneSharedViewerEach()
    {
        QVERIFY(invoicer());
        QVERIFY(reporter());
        QCOMPARE(viewerOf("Invoicer"), viewerOf("Invoicer"));
        QVERIFY(viewerOf("Invoicer") != viewerOf("Reporter"));
    }

    // shown picks the text loaded, filter is an index into both saveFormats() and the dialog's
    // name filters, and written is the expected name after the typed "invoice" gets its extension.
    void saveOffersTheFormatsOfTheText_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<SaveFormat>("format");

        QTest::newRow("rich invoice with its logo: RTFD package") << "rich invoice" << 0 << "invoice.rtfd" << SaveFormat::Rtfd;
        QTest::newRow("rich invoice as PDF") << "rich invoice" << 1 << "invoice.pdf" << SaveFormat::Pdf;
        QTest::newRow("report without logo: RTF file") << "report" << 0 << "invoice.rtf" << SaveFormat::Rtf;
        QTest::newRow("plain invoice: plain text, no extension forced") << "plain invoice" << 0 << "invoice"
                                                                        << SaveFormat::PlainText;
        QTest::newRow("plain invoice as PDF") << "plain invoice" << 1 << "invoice.pdf" << SaveFormat::Pdf;
    }

    // Through the save dialog: the name typed without extension gets the chosen format's.
    void saveOffersTheFormatsOfTheText()
    {
        QFETCH(QString, shown);
        QFETCH(int, filter);
        QFETCH(QString, written);
        QFETCH(SaveFormat, format);

        MyDocument* client = open(QStringLiteral("Acme"), QStringLiteral("Site"));
        VDReporter* viewer = viewerOf(shown == QLatin1String("report") ? "Reporter" : "Invoicer");
        if (shown == QLatin1String("report"))
            reporter()->loadThisMonthsReportForDocument(client);
        else if (shown == QLatin1String("rich invoice"))
            invoicer()->loadRichInvoiceForDocument(client);
        else
            invoicer()->loadInvoiceForDocument(client);
        // The same index is used here and in the dialog, so saveFormats() must list the formats in
        // the order of the dialog's name filters.
        QCOMPARE(viewer->saveFormats().value(filter), format);

        const QString folder = _folder->path();
        answerNextModal<QFileDialog>([folder, filter](QFileDialog* dialog) {
            dialog->selectNameFilter(dialog->nameFilters().value(filter));
            typeFileName(dialog, folder, QStringLiteral("invoice"));
            static_cast<QDialog*>(dialog)->accept(); // as the Save button does
        });
        // Blocks in the file dialog until the poll above picks the filter, types the name and
        // accepts.
        viewer->saveInvoiceAction();

        const QString target = path(written);
        switch (format) {
        // An RTFD is a folder holding TXT.rtf and the logo as the only GIF file.
        case SaveFormat::Rtfd: {
            QVERIFY(TestFiles::read(target + "/TXT.rtf").startsWith("{\\rtf"));
            QVERIFY(TestFiles::read(target + "/TXT.rtf").contains("Acme"));
            QCOMPARE(QDir(target).entryList({"*.gif"}, QDir::Files), QStringList("velmorlogo_huge.gif"));
            break;
        }
        case SaveFormat::Rtf:
            QVERIFY(TestFiles::read(target).startsWith("{\\rtf"));
            QVERIFY(TestFiles::read(target).contains("Acme - Site"));
            break;
        case SaveFormat::PlainText:
            // The plain-text file is exactly the view's text, encoded as UTF-8.
            QCOMPARE(QString::fromUtf8(TestFiles::read(target)), viewer->textView()->toPlainText());
            QVERIFY(TestFiles::read(target).contains("Site review"));
            break;
        case SaveFormat::Pdf:
            // Only the PDF header is checked, not the content.
            QVERIFY(TestFiles::read(target).startsWith("%PDF"));
            break;
        }
    }

    // existing is the extended name created before the save; answer is the button title clicked in
    // the replace question.
    void saveAsksBeforeReplacingWhatItNamed_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("existing");
        QTest::addColumn<QString>("answer");

        QTest::newRow("RTF file kept") << "report" << "invoice.rtf" << "Cancel";
        QTest::newRow("RTF file replaced") << "report" << "invoice.rtf" << "Replace";
        QTest::newRow("RTFD package kept") << "rich invoice" << "invoice.rtfd" << "Cancel";
    }

    // The name typed has no extension; the file the save would write, with it, already exists.
    void saveAsksBeforeReplacingWhatItNamed()
    {
        QFETCH(QString, shown);
        QFETCH(QString, existing);
        QFETCH(QString, answer);
        MyDocument* client = open(QStringLiteral("Acme"), QStringLiteral("Site"));
        VDReporter* viewer = viewerOf(shown == QLatin1String("report") ? "Reporter" : "Invoicer");
        if (shown == QLatin1String("report"))
            reporter()->loadThisMonthsReportForDocument(client);
        else
            invoicer()->loadRichInvoiceForDocument(client);
        // For a package, the folder and its TXT.rtf are created; for a flat file, only the file.
        // Either way it holds "old", so a rewrite can be told apart.
        const bool package = existing.endsWith(QLatin1String(".rtfd"));
        const QString written = package ? path(existing + "/TXT.rtf") : path(existing);
        if (package)
            QVERIFY(QDir().mkpath(path(existing)));
        TestFiles::write(written, "old");

        const QString folder = _folder->path();
        // Filter 0 is RTF for the report and RTFD for the rich invoice, as in the save-format
        // rows.
        answerNextModal<QFileDialog>([folder](QFileDialog* dialog) {
            dialog->selectNameFilter(dialog->nameFilters().value(0));
            typeFileName(dialog, folder, QStringLiteral("invoice"));
            static_cast<QDialog*>(dialog)->accept();
        });
        QString asked;
        // Waits behind the file dialog: while that dialog is active, the cast to QMessageBox fails
        // and this poll keeps waiting.
        answerNextModal<QMessageBox>([&asked, answer](QMessageBox* alert) {
            asked = alert->text();
            for (QAbstractButton* button : alert->buttons()) {
                if (button->text() == answer)
                    button->click();
            }
        });
        viewer->saveInvoiceAction();

        // The question must name the extended file that would be replaced, not the bare "invoice"
        // that was typed.
        QVERIFY2(asked.contains(existing), qPrintable(asked));
        if (answer == QLatin1String("Cancel"))
            QCOMPARE(TestFiles::read(written), QByteArray("old"));
        else
            QVERIFY(TestFiles::read(written).startsWith("{\\rtf"));
    }

    void cancelledSaveWritesNothing()
    {
        invoicer()->loadInvoiceForDocument(open(QStringLiteral("Acme"), QStringLiteral("Site")));
        const QString folder = _folder->path();
        answerNextModal<QFileDialog>([folder](QFileDialog* dialog) {
            typeFileName(dialog, folder, QStringLiteral("invoice"));
            dialog->reject();
        });
        viewerOf("Invoicer")->saveInvoiceAction();
        QCOMPARE(QDir(_folder->path()).entryList(QDir::Files), QStringList());
    }

    // The user's own margins give way to the viewer's, on the document's page settings, even when
    // the print is cancelled.
    void printSetsTheMarginsOnTheDocument()
    {
        MyDocument* client = open(QStringLiteral("Acme"), QStringLiteral("Site"));
        invoicer()->loadRichInvoiceForDocument(client);
        answerNextModal<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
        invoicer()->printInvoiceAction(client);
        // The document's layout is changed even though the print dialog was rejected.
        QCOMPARE(client->pageLayout().margins(QPageLayout::Point), QMarginsF(36, 36, 0, 18));
    }

    // The invoice is narrower than the space between the margins: it is printed in the middle.
    void printCentresTheTextAcrossThePage()
    {
        invoicer()->loadInvoiceForDocument(open(QStringLiteral("Acme"), QStringLiteral("Site")));
        VDReporter* viewer = viewerOf("Invoicer");
        // Laid out in points and rendered at 72 dpi, so one pixel equals one point and the margins
        // fall where the viewer sets them.
        const QPageLayout layout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(36, 36, 0, 18),
                                 QPageLayout::Point);
        const int dpi = 72;
        QImage paper(layout.fullRectPixels(dpi).size(), QImage::Format_RGB32);
        // 72 dpi is about 2835 dots per metre; the image's resolution must match, or fonts would
        // be scaled to another resolution.
        paper.setDotsPerMeterX(qRound(dpi / 0.0254));
        paper.setDotsPerMeterY(qRound(dpi / 0.0254));
        paper.fill(Qt::white);
        const QRect area = layout.paintRectPixels(dpi);
        // Counts from 1, and the callback adds one per new page, so 1 means the text fit on one
        // page.
        int pages = 1;
        QPainter painter(&paper);
        viewer->paintPages(painter, area, [&pages] { ++pages; });
        painter.end();

        // Starting values that any ink overwrites; with no ink at all, inkRight stays below
        // inkLeft and the check below fails.
        int inkLeft = paper.width(), inkRight = -1;
        for (int y = 0; y < paper.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(paper.constScanLine(y));
            for (int x = 0; x < paper.width(); ++x) {
                // Pixels darker than grey 160 count as ink, so light anti-aliased edges are left
                // out of the measure.
                if (qGray(line[x]) < 160) {
                    inkLeft = std::min(inkLeft, x);
                    inkRight = std::max(inkRight, x);
                }
            }
        }
        QCOMPARE(pages, 1);
        QVERIFY(inkRight > inkLeft);
        const int leftGap = inkLeft - area.left();
        const int rightGap = area.right() - inkRight;
        // Example: with ink from 200 to 448 and area.right() at 611, the gaps are 164 and 163,
        // which passes; text pushed to the left edge would fail the first test.
        QVERIFY2(leftGap > 10 && qAbs(leftGap - rightGap) <= 10,
                 qPrintable(QStringLiteral("%1 left, %2 right").arg(leftGap).arg(rightGap)));
    }

    void clipboardHoldsRtfThenPlainText_data()
    {
        QTest::addColumn<bool>("rich");
        // The part of the shown text that the RTF leaves out; the plain text keeps it.
        QTest::addColumn<QString>("rtfStartsAfter");

        // The rich invoice begins with the logo and a line break; the report has no logo, and its
        // first characters are its own.
        QTest::newRow("rich invoice: the RTF leaves out the logo line") << true << QString(Logo) + u'\n';
        QTest::newRow("report without logo: nothing left out") << false << QString();
    }

    void clipboardHoldsRtfThenPlainText()
    {
        QFETCH(bool, rich);
        QFETCH(QString, rtfStartsAfter);

        MyDocument* client = open(QStringLiteral("Acme"), QStringLiteral("Site"));
        VDReporter* viewer = viewerOf(rich ? "Invoicer" : "Reporter");
        if (rich)
            invoicer()->loadRichInvoiceForDocument(client);
        else
            reporter()->loadThisMonthsReportForDocument(client);

        const std::unique_ptr<QMimeData> board = viewer->getPboard();
        // Both the formats and their order are checked, RTF first.
        QCOMPARE(board->formats(), QStringList({"text/rtf", "text/plain"}));
        const StyledText shown = viewer->shownText();
        QCOMPARE(board->text(), shown.string());
        QVERIFY(shown.string().startsWith(rtfStartsAfter));
        // For the rich invoice, the RTF is made from the styled text after its first two
        // characters.
        QCOMPARE(board->data("text/rtf"), shown.mid(rtfStartsAfter.size()).toRtf());
    }

    // Limner gets the clipboard's RTF as a file to open.
    void limnerReceivesTheRtf()
    {
        writeStandIn(QStringLiteral("Limner"),
                     "echo \"$1\" > \"" + path("handed.path").toUtf8() + "\" && cp \"$1\" \""
                         + path("handed.tmp").toUtf8() + "\" && mv \"" + path("handed.tmp").toUtf8() + "\" \""
                         + path("handed.rtf").toUtf8() + "\"\n");
        invoicer()->loadRichInvoiceForDocument(open(QStringLiteral("Acme"), QStringLiteral("Site")));
        VDReporter* viewer = viewerOf("Invoicer");
        // The hand-off finishes after the call returns, hence the polling check.
        viewer->toCreateInvoiceAction();
        QTRY_VERIFY(QFile::exists(path("handed.rtf")));
        QCOMPARE(TestFiles::read(path("handed.rtf")), viewer->getPboard()->data("text/rtf"));

        // The file handed over lies in the user's own temporary folder and goes at quit.
        const QString handOff = QString::fromLocal8Bit(TestFiles::read(path("handed.path")).trimmed());
        // main points TMPDIR at the run's folder, so this temporary directory is inside it.
        QCOMPARE(QFileInfo(handOff).absolutePath(), FileManagerExtensions::temporaryDirectory());
        QVERIFY(QFile::exists(handOff));
        // The same removal the application does at quit; the file is gone afterwards.
        FileManagerExtensions::removeTemporaryFiles();
        QVERIFY(!QFile::exists(handOff));
    }

    void missingLimnerIsReported()
    {
        invoicer()->loadRichInvoiceForDocument(open(QStringLiteral("Acme"), QStringLiteral("Site")));
        QStringList seen;
        recordNextAlert(seen);
        viewerOf("Invoicer")->toCreateInvoiceAction();
        QCOMPARE(seen.value(0), QStringLiteral("No Limner?"));
        QVERIFY2(seen.value(1).startsWith("You must have Limner installed for this function to work. Please visit "),
                 qPrintable(seen.value(1)));
    }

    void mailGoesToTheFirstClientUnderTheInvoiceName_data()
    {
        QTest::addColumn<bool>("several");
        // nextNumber is written to the invoice-number setting before the mail is composed.
        QTest::addColumn<QString>("nextNumber"); // empty: numbering off
        QTest::addColumn<QString>("number"); // in the subject; empty: the label alone

        QTest::newRow("invoice, numbering off: the label alone") << false << "" << "";
        QTest::newRow("invoice, numbering on at 1007: the label and its number") << false << "1007" << "1007";
        // A report takes no number, so there is none to name.
        QTest::newRow("report over several documents: the first client, the label alone") << true << "1007" << "";
    }

    void mailGoesToTheFirstClientUnderTheInvoiceName()
    {
        QFETCH(bool, several);
        QFETCH(QString, nextNumber);
        QFETCH(QString, number);

        SettingsStore::shared().setValue(InvoiceNumber, nextNumber);
        useMailClient();
        // Zed is opened first, yet Acme is expected as the first document: the order is by client,
        // not by opening.
        MyDocument* zed = open(QStringLiteral("Zed"), QStringLiteral("Mill"), QStringLiteral("zed@example.com"));
        MyDocument* acme = open(QStringLiteral("Acme"), QStringLiteral("Site"), QStringLiteral("acme@example.com"));
        VDReporter* viewer = viewerOf(several ? "Reporter" : "Invoicer");
        if (several)
            delegate()->allReportsMonthly();
        else
            invoicer()->loadInvoiceForDocument(acme);
        QCOMPARE(viewer->firstDocument(), acme);
        QVERIFY(zed);

        viewer->emailInvoiceAction();
        QTRY_COMPARE(recordedArguments(QStringLiteral("mailclient")).size(), 1);
        const QUrl mail(recordedArguments(QStringLiteral("mailclient")).constFirst());
        const QUrlQuery fields(mail);
        // Example: with numbering at 1007, the subject is the invoice label followed by " # 1007".
        const QString subject = number.isEmpty() ? Preferences::invoiceString()
                                                 : Preferences::invoiceString() + QStringLiteral(" # ") + number;
        QCOMPARE(mail.path(), QStringLiteral("acme@example.com"));
        QCOMPARE(fields.queryItemValue("subject", QUrl::FullyDecoded), subject);
        // The body is the view's text with each line feed turned into CR LF.
        QCOMPARE(fields.queryItemValue("body", QUrl::FullyDecoded),
                 viewer->textView()->toPlainText().replace(u'\n', QStringLiteral("\r\n")));
    }

    void mailAlerts_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QByteArray>("composer"); // the stand-in's script
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // Whether the mail client is expected to run at all, shown by its .arguments file
        // existing.
        QTest::addColumn<bool>("composed");

        QTest::newRow("no address: nothing sent")
            << "" << QByteArray("exit 0\n") << "No Client Email"
            << "Please specify your client's email in the Ticksheet before emailing invoice. Alternatively, you "
               "can select the invoice, and choose Services->Mail Viewer/Mail Selection."
            << false;
        QTest::newRow("the mail client fails: its reason is shown")
            << "acme@example.com" << QByteArray("echo 'no mail account' >&2\nexit 3\n") << "Cannot Send Mail"
            << "Cannot mail because: Error, number=4, message=no mail account" << true;
    }

    void mailAlerts()
    {
        QFETCH(QString, email);
        QFETCH(QByteArray, composer);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(bool, composed);

        useMailClient(composer);
        invoicer()->loadInvoiceForDocument(open(QStringLiteral("Acme"), QStringLiteral("Site"), email));
        QStringList seen;
        recordNextAlert(seen);
        // The same text is logged as a warning; ignoreMessage also fails the test if that warning
        // never comes.
        if (composed)
            QTest::ignoreMessage(QtWarningMsg, qPrintable(message));
        viewerOf("Invoicer")->emailInvoiceAction();
        // The alert may come after the action returns, so the check polls.
        QTRY_COMPARE(seen, QStringList({title, message}));
        QCOMPARE(QFile::exists(path("mailclient.arguments")), composed);
    }

    // The user's font changes give way to the report font every time the window is shown.
    void showingAgainResetsTheReportFont()
    {
        MyDocument* client = open(QStringLiteral("Acme"), QStringLiteral("Site"));
        reporter()->loadAllReport(client);
        QTextEdit* view = viewerOf("Reporter")->textView();
        view->selectAll();
        view->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 30));
        // Loading again must undo the 30-point serif font set on the whole text just before.
        reporter()->loadAllReport(client);
        QTextCursor cursor(view->document());
        cursor.movePosition(QTextCursor::End);
        // The end of the text is checked, which the font change also covered.
        QCOMPARE(cursor.charFormat().font().pointSizeF(), Preferences::reportFont().pointSizeF());
        QCOMPARE(cursor.charFormat().font().family(), Preferences::reportFont().family());
    }

    void crossDocumentCommandsShowTheSortedList_data()
    {
        QTest::addColumn<QString>("command");
        // Whether the command asks for dates first; such a prompt is answered with its okButton.
        QTest::addColumn<bool>("asks");

        QTest::newRow("reports of this month") << "allReportsMonthly" << false;
        QTest::newRow("reports of all dates") << "allReportsFull" << false;
        QTest::newRow("reports of dates asked") << "allReportsAny" << true;
        QTest::newRow("summary of this month") << "summarizeReportsMonthly" << false;
        QTest::newRow("summary of all dates") << "summarizeReportsFull" << false;
        QTest::newRow("summary of dates asked") << "summarizeReportsAny" << true;
    }

    // Upper case before lower case, then by project; an untitled document is one of them.
    void crossDocumentCommandsShowTheSortedList()
    {
        QFETCH(QString, command);
        QFETCH(bool, asks);

        // Opened in the reverse of the expected order: "acme" in lower case must sort after both
        // "Acme" documents, which then sort by project.
        MyDocument* lower = open(QStringLiteral("acme"), QStringLiteral("Charlie"));
        MyDocument* second = open(QStringLiteral("Acme"), QStringLiteral("Bravo"));
        MyDocument* first = open(QStringLiteral("Acme"), QStringLiteral("Alpha"));
        if (asks) {
            answerNextModal<QDialog>([](QDialog* prompt) {
                prompt->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
            });
        }
        // invokeMethod reaches the command by name and returns false if no invokable method of
        // that name exists.
        QVERIFY(QMetaObject::invokeMethod(delegate(), command.toLatin1().constData()));

        VDReporter* viewer = viewerOf("Reporter");
        QVERIFY(viewer->isVisible());
        // Checks both the list of documents and the order of their projects in the text.
        QCOMPARE(viewer->shownDocuments(), QList<MyDocument*>({first, second, lower}));
        const QString shown = viewer->textView()->toPlainText();
        const qsizetype alpha = shown.indexOf("Alpha");
        QVERIFY(alpha >= 0);
        QVERIFY(alpha < shown.indexOf("Bravo"));
        QVERIFY(shown.indexOf("Bravo") < shown.indexOf("Charlie"));
    }

    void cancelledDatesShowNothing()
    {
        open(QStringLiteral("Acme"), QStringLiteral("Alpha"));
        open(QStringLiteral("Beta"), QStringLiteral("Bravo"));
        // Each command gets its own poll, since a poll is deleted once its dialog finishes.
        for (const char* command : {"allReportsAny", "summarizeReportsAny"}) {
            answerNextModal<QDialog>([](QDialog* prompt) {
                prompt->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
            });
            QVERIFY(QMetaObject::invokeMethod(delegate(), command));
            // cleanup hid the viewer, so it stays hidden only if the cancelled command shows
            // nothing.
            QVERIFY2(!viewerOf("Reporter")->isVisible(), command);
        }
    }

    void summaryEndsWithTheGrandTotal()
    {
        open(QStringLiteral("Beta"), QStringLiteral("Bravo"));
        open(QStringLiteral("Acme"), QStringLiteral("Alpha"));
        delegate()->summarizeReportsMonthly();
        const QString shown = viewerOf("Reporter")->textView()->toPlainText();
        const qsizetype grand = shown.indexOf(Preferences::grandTotalString());
        // Bravo belongs to Beta, which sorts after Acme, so finding the grand total after it puts
        // the total after both documents.
        QVERIFY(grand > shown.indexOf("Bravo"));
        // Each document earns 2 hours at 100 and 1 at 80 in March: 280, together 560.
        QVERIFY2(shown.mid(grand).contains("560.00"), qPrintable(shown.mid(grand)));
    }

    // Confirmed: every open document in client order, the file opened, the boxes remembered.
    // Cancelled: the boxes as they were.
    void exportDialogWritesAndRemembersOnlyWhenConfirmed()
    {
        MyDocument* zed = open(QStringLiteral("Zed"), QStringLiteral("Mill"));
        open(QStringLiteral("Acme"), QStringLiteral("Site"));
        // The panel gets Zed, yet the file must list every open document in client order.
        ExportPanel panel(zed, nullptr);
        const QString target = path(QStringLiteral("export.txt"));

        const QString folder = _folder->path();
        answerNextModal<QFileDialog>([folder](QFileDialog* dialog) {
            // Boxes are found by object name inside the file dialog; changing one here must be
            // stored only because the dialog is accepted.
            dialog->findChild<QCheckBox*>(QStringLiteral("savePaid"))->setChecked(false);
            typeFileName(dialog, folder, QStringLiteral("export.txt"));
            static_cast<QDialog*>(dialog)->accept(); // as the Save button does
        });
        panel.saveToTabReturnAction();
        const QStringList lines = QString::fromUtf8(TestFiles::read(target)).split(u'\n');
        QCOMPARE(lines.value(0).section(u'\t', 0, 1), QStringLiteral("Client\tProject"));
        QVERIFY(lines.value(1).startsWith("Acme\tSite\t"));
        // Zed's row is checked on the fourth line, after Acme's rows.
        QVERIFY(lines.value(3).startsWith("Zed\tMill\t"));
        QTRY_COMPARE(recordedArguments(QStringLiteral("xdg-open")), QStringList(target));
        QCOMPARE(SettingsStore::shared().stringForKey(QStringLiteral("EA_paid")), QStringLiteral("YES"));

        // The second run clears a box and cancels; the stored value read afterwards must match the
        // test's expectation for a cancelled run.
        answerNextModal<QFileDialog>([](QFileDialog* dialog) {
            dialog->findChild<QCheckBox*>(QStringLiteral("saveDate"))->setChecked(false);
            dialog->reject();
        });
        panel.saveToTabReturnAction();
        QCOMPARE(SettingsStore::shared().stringForKey(QStringLiteral("EA_date")), QStringLiteral("NO"));
    }

    // On a full disk the viewer and the export say why, leave no cut file and open nothing.
    void failedWritesSayWhy()
    {
        MyDocument* client = open(QStringLiteral("Acme"), QStringLiteral("Site"));
        invoicer()->loadInvoiceForDocument(client);
        const QString folder = _folder->path();
        // Two passes: the viewer's save with the typed "invoice", then the export with
        // "export.txt".
        for (const QString& name : {QStringLiteral("invoice"), QStringLiteral("export.txt")}) {
            answerNextModal<QFileDialog>([folder, name](QFileDialog* dialog) {
                typeFileName(dialog, folder, name);
                static_cast<QDialog*>(dialog)->accept(); // as the Save button does
            });
            QStringList seen;
            recordNextAlert(seen);
            {
                // The scope ends with the action, so full is gone before the checks below write or
                // read anything.
                FileSizeLimit full(16);
                if (name == QLatin1String("invoice")) {
                    viewerOf("Invoicer")->saveInvoiceAction();
                } else {
                    ExportPanel panel(client, nullptr);
                    panel.saveToTabReturnAction();
                }
            }
            // The titles differ by source: Cannot Save for the viewer, Cannot Export for the
            // export panel.
            QCOMPARE(seen.value(0), name == QLatin1String("invoice") ? "Cannot Save" : "Cannot Export");
            QVERIFY2(seen.value(1).endsWith(": the file is larger than the system allows."), qPrintable(seen.value(1)));
            // No partial file is left under the typed name.
            QVERIFY(!QFileInfo::exists(path(name)));
        }
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("xdg-open.arguments"))));
    }
};

int main(int argc, char* argv[])
{
    // Files handed to other programs go to a folder of this run only.
    QTemporaryDir temporary;
    // Both are set before MainApp is constructed, so the application finds them in its environment
    // from the start; the folder is removed when main returns.
    qputenv("TMPDIR", temporary.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", temporary.path().toLocal8Bit());
    MainApp application(argc, argv);
    TestReporter test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_reporter.moc"
