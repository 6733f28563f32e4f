// Replays the fuzzer's seed corpus and every input it has ever failed on
// through the loader and the first paint, at a deep screen and an 8-bit one.
// Under the sanitizer build a fault in any of them stops this test.
#include "core/failure.h"
#include "picture/fuzzentry.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTest>

#include <cstdio> // jpeglib.h needs FILE
#include <jerror.h>
#include <jpeglib.h>

namespace {

QString jpegError(int code)
{
    return QStringLiteral("JPEG error #%1").arg(code);
}

// What an input must end in at a deep screen and at an 8-bit one: empty when
// it is drawn without a failure.
struct Outcome {
    QString deep;
    QString eightBit;
};

Outcome both(const QString &outcome)
{
    return {outcome, outcome};
}

// Every input's outcome. A file added to fuzz/corpus or fuzz/regressions needs
// its row here.
QHash<QString, Outcome> expectedOutcomes()
{
    const Outcome drawn = both(QString());
    return {
        {QStringLiteral("corpus/baseline.jpg"), drawn},
        {QStringLiteral("corpus/baseline-444.jpg"), drawn},
        {QStringLiteral("corpus/odd-size.jpg"), drawn},
        {QStringLiteral("corpus/blocks.jpg"), drawn},
        {QStringLiteral("corpus/progressive.jpg"), drawn},
        {QStringLiteral("corpus/grey.jpg"), drawn},
        {QStringLiteral("corpus/grey-progressive.jpg"), drawn},
        {QStringLiteral("corpus/restart.jpg"), drawn},
        {QStringLiteral("corpus/progressive-restart.jpg"), drawn},
        {QStringLiteral("corpus/arithmetic.jpg"), drawn},
        {QStringLiteral("corpus/arithmetic-restart.jpg"), drawn},
        {QStringLiteral("corpus/arithmetic-progressive.jpg"), drawn},
        {QStringLiteral("corpus/arithmetic-progressive-restart.jpg"), drawn},
        {QStringLiteral("corpus/cmyk.jpg"), drawn},
        {QStringLiteral("corpus/ycck.jpg"), drawn},
        // Cut inside the scan data: warnings only, the rest comes out grey.
        {QStringLiteral("corpus/cut-in-scan.jpg"), drawn},
        {QStringLiteral("corpus/cut-in-progressive-scans.jpg"), drawn},
        // Cut after the frame header: the end comes before any scan.
        {QStringLiteral("corpus/cut-in-header.jpg"), both(jpegError(JERR_SOF_NO_SOS))},
        // Deep, it goes into the view, and its output alone is beyond the
        // work bound; at 8 bits its whole bitmap is beyond the memory bound.
        {QStringLiteral("corpus/oversized.jpg"),
         {jpegError(JERR_IMAGE_TOO_BIG), QStringLiteral("Out of memory")}},
        {QStringLiteral("corpus/not-a-picture.jpg"), both(jpegError(JERR_NO_SOI))},
        // One scan repeated past the scan limit: the decode ends there.
        {QStringLiteral("corpus/many-scans.jpg"), both(jpegError(JERR_BAD_PROGRESSION))},
        // Small enough for the work bound: drawn.
        {QStringLiteral("corpus/refinement-scans.jpg"), drawn},
        {QStringLiteral("corpus/refinement-scans-arithmetic.jpg"), drawn},
        {QStringLiteral("corpus/refinement-scans-colour.jpg"), drawn},
        {QStringLiteral("corpus/dense-arithmetic.jpg"), drawn},
        // A colour frame of 8192 x 8192, whose 24-bit bitmap took exactly the
        // decoder's first memory bound, which the fuzzer once took for an
        // allocation beyond it. Deep, it goes into the view and its
        // coefficients do not fit in the memory the bound leaves; at 8 bits
        // its quantised output alone is beyond the work bound.
        {QStringLiteral("regressions/bitmap-at-the-bound.jpg"),
         {jpegError(JERR_NO_BACKING_STORE), jpegError(JERR_IMAGE_TOO_BIG)}},
        // A 2000 x 2000 grey progressive file with one scan beyond the limit,
        // a repeated scan of end-of-band runs; with thousands of copies such a
        // file kept the decoder busy for minutes.
        {QStringLiteral("regressions/scan-bomb.jpg"), both(jpegError(JERR_BAD_PROGRESSION))},
        // 48 x 5120, several scans, cut short: skipping rows down to the view's
        // next one waited for ever for input that had ended. Drawn as decoded.
        {QStringLiteral("regressions/skip-through-damaged-scans.jpg"), drawn},
    };
}

} // namespace

class tst_fuzzfindings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyInputHasAnOutcome();
    void replay_data();
    void replay();
};

void tst_fuzzfindings::everyInputHasAnOutcome()
{
    const QDir root(QStringLiteral(VOXTRA_FUZZ_DIR));
    const QHash<QString, Outcome> outcomes = expectedOutcomes();
    int seeds = 0;
    for (const QString &folder : {QStringLiteral("corpus"), QStringLiteral("regressions")}) {
        const QStringList names = QDir(root.filePath(folder)).entryList(QDir::Files);
        for (const QString &name : names) {
            if (name == QLatin1String("README.md"))
                continue;
            const QString key = folder + QLatin1Char('/') + name;
            QVERIFY2(outcomes.contains(key), qPrintable(key + QStringLiteral(" has no outcome")));
            seeds += folder == QLatin1String("corpus");
        }
    }
    // The corpus is generated; an empty folder means it was not committed.
    QVERIFY(seeds > 0);
    for (auto row = outcomes.cbegin(); row != outcomes.cend(); ++row)
        QVERIFY2(QFile::exists(root.filePath(row.key())), qPrintable(row.key() + " is missing"));
}

void tst_fuzzfindings::replay_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("outcome");
    const QHash<QString, Outcome> outcomes = expectedOutcomes();
    QStringList files = outcomes.keys();
    files.sort();
    for (const QString &file : files) {
        for (const int depth : {24, 8}) {
            const Outcome outcome = outcomes.value(file);
            QTest::addRow("%s at %d bits", qPrintable(file), depth)
                << file << depth << (depth > 8 ? outcome.deep : outcome.eightBit);
        }
    }
}

void tst_fuzzfindings::replay()
{
    QFETCH(QString, file);
    QFETCH(int, depth);
    QFETCH(QString, outcome);
    QFile input(QDir(QStringLiteral(VOXTRA_FUZZ_DIR)).filePath(file));
    QVERIFY(input.open(QIODevice::ReadOnly));
    const QByteArray bytes = input.readAll();

    QString failure;
    try {
        picture::loadAndPaint(QStringLiteral("bmps\\quake3_1.jpg"), bytes, depth);
    } catch (const Failure &f) {
        failure = f.message();
    }
    QCOMPARE(failure, outcome);
}

QTEST_GUILESS_MAIN(tst_fuzzfindings)
#include "tst_fuzzfindings.moc"
