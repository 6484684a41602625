// Times the address book reading 5,000 cards with photos: laid out as a syncing address book
// keeps them (one file per card, in collections) and as one "export all" file. The reference is
// reading the same files' bytes and nothing else, in the same process.

#include "AddressBook.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Every benchmark checks that exactly this many people were read, from the folder of files and
// from the export file alike.
constexpr int CardCount = 5000;
// Cards are spread over book-0 to book-4 by index modulo this, 1,000 in each; card 7, for example,
// lands in book-2.
constexpr int Collections = 5;

// Created on first use and kept until the process ends; main checks that it is valid before any
// card is written, and every path below is built inside it.
QTemporaryDir& dataFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// A card as phones and servers write them: a name, e-mail, phone, address, categories and a photo
// of about 8 KB in base 64, folded at 75 characters.
QByteArray card(int index)
{
    // Built once and shared by every card. The 6,000 bytes become 8,000 base-64 characters, cut
    // into pieces of 74; every piece after the first starts with a space, which folds it onto the
    // line before, so each continuation line is 75 characters and 109 pieces follow the PHOTO
    // property.
    static const QByteArray photo = [] {
        QByteArray lines = "PHOTO;ENCODING=b;TYPE=JPEG:";
        QByteArray pixels(6000, '\0');
        for (qsizetype i = 0; i < pixels.size(); ++i)
            pixels[i] = char((i * 7919) % 251);
        const QByteArray encoded = pixels.toBase64();
        for (qsizetype from = 0; from < encoded.size(); from += 74)
            lines += (from ? " " : "") + encoded.mid(from, 74) + "\r\n";
        return lines;
    }();
    // The index makes the UID, names, e-mail, phone and street unique per card, while the
    // categories repeat every 20 cards.
    const QByteArray number = QByteArray::number(index);
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:card-" + number + "\r\nN:Person" + number + ";Pat;;;\r\nFN:Pat Person"
        + number + "\r\nEMAIL;TYPE=WORK:pat" + number + "@example.org\r\nTEL;TYPE=CELL:+1 555 01" + number
        + "\r\nADR;TYPE=HOME:;;" + number + " Main St;Springfield;IL;62701;USA\r\nCATEGORIES:Clients,Group "
        + QByteArray::number(index % 20) + "\r\n" + photo + "END:VCARD\r\n";
}

// True only when the file opened and every byte was written; a short write counts as a failure.
bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString folderOfFiles()
{
    return QDir(dataFolder().path()).filePath(QStringLiteral("collections"));
}

QString exportFolder()
{
    return QDir(dataFolder().path()).filePath(QStringLiteral("export"));
}

// Each card goes out twice: as its own file in its collection and appended to the single export
// file, so both layouts hold the same 5,000 cards. Generation stops at the first folder or file
// that cannot be made; mkpath also succeeds when the folder already exists.
bool generateCards()
{
    QByteArray all;
    for (int index = 0; index < CardCount; ++index) {
        const QString collection = QStringLiteral("%1/book-%2").arg(folderOfFiles()).arg(index % Collections);
        if (!QDir().mkpath(collection)
            || !write(QStringLiteral("%1/card-%2.vcf").arg(collection).arg(index), card(index)))
            return false;
        all += card(index);
    }
    return QDir().mkpath(exportFolder()) && write(exportFolder() + QStringLiteral("/all.vcf"), all);
}

// A fresh AddressBook is built from the folder in every iteration, so the time covers finding,
// reading and parsing; a count other than 5,000 skips the benchmark with an error instead of
// timing a partial read.
void readAddressBook(benchmark::State& state, const QString& folder)
{
    for (auto _ : state) {
        const AddressBook book(folder);
        if (book.people().size() != CardCount) {
            state.SkipWithError("not every card was read");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * CardCount);
}

void readFolderOfFiles(benchmark::State& state)
{
    readAddressBook(state, folderOfFiles());
}

void readExportFile(benchmark::State& state)
{
    readAddressBook(state, exportFolder());
}

// The reference: the bytes of the same files, read and thrown away.
void readBytesOnly(benchmark::State& state, const QString& folder)
{
    // Walks the folder and its subfolders for .vcf files and reads each one whole; a file that
    // does not open is passed over. DoNotOptimize keeps the summed size, so the reads are not
    // dropped.
    for (auto _ : state) {
        qint64 total = 0;
        QDirIterator files(folder, {QStringLiteral("*.vcf")}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                total += file.readAll().size();
        }
        benchmark::DoNotOptimize(total);
    }
}

void readFolderBytes(benchmark::State& state)
{
    readBytesOnly(state, folderOfFiles());
}

void readExportBytes(benchmark::State& state)
{
    readBytesOnly(state, exportFolder());
}

BENCHMARK(readFolderOfFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(readFolderBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(readExportFile)->Unit(benchmark::kMillisecond);
BENCHMARK(readExportBytes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The settings file lives in a temporary folder that is removed when main returns, and the
    // variable is set before the application object exists.
    QTemporaryDir settingsFolder;
    qputenv("TALLYWICK_SETTINGS", settingsFolder.filePath(QStringLiteral("settings.json")).toUtf8());
    QCoreApplication application(argc, argv);
    // The cards are generated once, before any benchmark runs, so generation is never part of the
    // timing.
    if (!dataFolder().isValid() || !generateCards()) {
        std::fprintf(stderr, "the cards could not be generated\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
