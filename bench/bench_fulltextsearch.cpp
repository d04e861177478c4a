// The full-text search's figures: building the index over the bundled pages
// and over a generated corpus of 10,000 pages (about 58 MB of HTML) on the
// index's own thread, how long the window's thread went without a turn of
// its event loop meanwhile, the memory the index takes, and the time of
// queries (median, 90th percentile, worst). Each start over the corpus is a
// process of its own, as a viewer's is: the first builds the index's cache,
// the second takes it and then times the queries; each says how much memory
// it holds.
//   build/bench/bench_fulltextsearch [pages]     (default 10000)
//   build/bench/bench_fulltextsearch --start FOLDER first|second
//                                   one start over a corpus kept from
//   build/bench/bench_fulltextsearch --ask FOLDER QUERY...
//                                   times these queries over its cache
//   build/bench/bench_fulltextsearch --write FOLDER [pages]
//                                   (for a profiler; the cache goes to
//                                   $XDG_CACHE_HOME/kalkora)
// Run from the top of the source tree or anywhere: the bundled pages are
// found through the build's content folder.

#include "backgroundsearch.h"
#include "searchindex.h"

#include <QCoreApplication>
#include <QProcess>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <random>
#include <cstdio>
#include <vector>

namespace {

const QStringList vocabulary = QStringLiteral(
    "Quadrat Wurzel Gleichung Formel Mitternacht Dreieck Kreis Fläche Umfang Volumen Körper Zylinder "
    "Kegel Kugel Pyramide Prisma Würfel Quader Winkel Seite Höhe Radius Durchmesser Sehne Tangente "
    "Ableitung Integral Funktion Parabel Hyperbel Gerade Steigung Achse Nullstelle Extremum Wendepunkt "
    "Grenzwert Folge Reihe Summe Produkt Potenz Logarithmus Exponent Bruch Zähler Nenner Prozent Zins "
    "Vektor Matrix Determinante Ebene Abstand Schnittpunkt Lösung Umformung Äquivalenz Größe Einheit "
    "Maßstab Länge Breite Tiefe Gewicht Dichte Zeit Geschwindigkeit Beschleunigung Wahrscheinlichkeit "
    "Zufall Mittelwert Streuung Median Häufigkeit Baumdiagramm Binomial Primzahl Teiler Vielfaches "
    "Rest Betrag Ungleichung Intervall Menge Element Teilmenge Schnitt Vereinigung Beweis Satz Regel "
    "Beispiel Aufgabe Übung Hinweis Merke rechnen zeichnen messen schätzen runden vergleichen ordnen "
    "zerlegen ergänzen einsetzen vereinfachen ausklammern multiplizieren dividieren addieren "
    "subtrahieren quadratisch linear kubisch gleichschenklig rechtwinklig spitz stumpf regelmäßig "
    "parallel senkrecht benachbart gegenüber ähnlich kongruent symmetrisch gerade ungerade positiv "
    "negativ ganz rational reell natürlich die der das und mit für ist eine einer wird werden aus")
                                    .split(u' ');

// The words of the corpus: the mathematical words above and 20,000 made of
// German syllables, used as often as words are in a language (the word of
// rank r about 1/r as often as the commonest).
struct Lexicon {
    QStringList words;
    std::vector<double> cumulative;

    Lexicon()
    {
        const QStringList syllables = QStringLiteral(
            "be ge ver zer ent er un an auf aus ein mit vor nach ab zu ber gen lich keit heit ung schaft "
            "sch st ra re ri ro ru la le li lo mu ma me mi fa fe fi ta te ti to nu na ne ni wa we wi ha he "
            "hi ho bau bar bei dorf feld grund hand kraft land licht mann stein teil weg werk zeit zahl").split(u' ');
        QRandomGenerator random(99);
        words = vocabulary;
        while (words.size() < 20000) {
            QString made;
            const int parts = 2 + random.bounded(3);
            for (int i = 0; i < parts; ++i)
                made += syllables[random.bounded(int(syllables.size()))];
            words << (random.bounded(3) == 0 ? made.left(1).toUpper() + made.mid(1) : made);
        }
        double sum = 0;
        for (qsizetype rank = 1; rank <= words.size(); ++rank)
            cumulative.push_back(sum += 1.0 / double(rank));
        for (double &c : cumulative)
            c /= sum;
        // The common words first, mixed so that rank does not follow the list above.
        std::shuffle(words.begin() + 40, words.end(), std::mt19937(5));
    }

    const QString &frequent(QRandomGenerator &random) const
    {
        const double at = random.generateDouble();
        const auto place = std::lower_bound(cumulative.begin(), cumulative.end(), at);
        return words[std::min<qsizetype>(place - cumulative.begin(), words.size() - 1)];
    }
    const QString &any(QRandomGenerator &random) const { return words[random.bounded(int(words.size()))]; }
};

const Lexicon &lexicon()
{
    static const Lexicon instance;
    return instance;
}

QString word(QRandomGenerator &random)
{
    // Now and then a compound of two words, as German writes them.
    const QString first = lexicon().frequent(random);
    if (random.bounded(6) != 0)
        return first;
    return first + lexicon().frequent(random).toLower();
}

QString words(QRandomGenerator &random, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << word(random);
    return list.join(u' ');
}

qint64 writeCorpus(const QString &folder, int pages)
{
    QRandomGenerator random(20240611);
    qint64 bytes = 0;
    for (int page = 0; page < pages; ++page) {
        QString html = QStringLiteral("<!DOCTYPE html><html lang=\"de\"><head><meta charset=\"utf-8\"><title>")
                       + words(random, 3) + QStringLiteral("</title><link rel=\"stylesheet\" href=\"formel.css\">"
                                                           "</head><body>\n<h1>")
                       + words(random, 3) + QStringLiteral("</h1>\n");
        for (int section = 0; section < 8; ++section) {
            html += QStringLiteral("<section id=\"abschnitt%1\"><h2>%2</h2>\n<p>%3</p>\n</section>\n")
                        .arg(section)
                        .arg(words(random, 2), words(random, 62));
        }
        html += QStringLiteral("</body></html>\n");
        QFile file(QDir(folder).filePath(QStringLiteral("seite%1.htm").arg(page, 5, 10, QLatin1Char('0'))));
        const QByteArray utf8 = html.toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(utf8) != utf8.size())
            return -1;
        bytes += utf8.size();
    }
    return bytes;
}

double cpuMs(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

struct Spread {
    double median, p90, worst;
};

Spread spreadOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const auto at = [&](double q) { return times[std::min(times.size() - 1, size_t(q * times.size()))]; };
    return {at(0.5), at(0.9), times.back()};
}

// Builds the index on its thread while the event loop here ticks every
// 5 ms; prints the build time and the longest gap between two ticks.
void buildInBackground(viewer::BackgroundSearch &search, const QString &folder, const char *what)
{
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
    });
    QEventLoop loop;
    QObject::connect(&search, &viewer::BackgroundSearch::indexReady, &loop, &QEventLoop::quit);
    const double cpuBefore = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    clock.start();
    ticker.start();
    search.buildIndex(folder);
    loop.exec();
    std::printf("%s: index built in the background in %lld ms, processor %.0f ms (%d pages, %d sections, "
                "%lld problems); the event loop's longest wait meanwhile %lld ms\n",
                what, static_cast<long long>(clock.elapsed()), cpuMs(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore,
                search.report().pages, search.report().sections,
                static_cast<long long>(search.report().problems.size()), static_cast<long long>(longestGap));
}

// Wall-clock time, and the time this thread had the processor: on a busy
// machine the second says what the search itself costs.
void timeQueries(viewer::SearchIndex &index, const QStringList &queries, const char *what)
{
    std::vector<double> times;
    std::vector<double> cpu;
    qsizetype hits = 0;
    for (int round = 0; round < 3; ++round) {
        for (const QString &query : queries) {
            QElapsedTimer timer;
            timer.start();
            const double cpuBefore = cpuMs(CLOCK_THREAD_CPUTIME_ID);
            hits += index.search(query).size();
            cpu.push_back(cpuMs(CLOCK_THREAD_CPUTIME_ID) - cpuBefore);
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
    }
    const Spread spread = spreadOf(times);
    const Spread onCpu = spreadOf(cpu);
    std::printf("  %-30s median %6.1f ms (processor %6.1f), 90%% %6.1f ms, worst %6.1f ms; %.0f hits\n", what,
                spread.median, onCpu.median, spread.p90, spread.worst, double(hits) / times.size());
}

void benchBundledPages()
{
    const QDir content(QStringLiteral(KALKORA_CONTENT_DIR));
    for (const char *folder : {"Formel", "HTML"}) {
        std::vector<double> times;
        int sections = 0;
        for (int run = 0; run < 10; ++run) {
            QElapsedTimer timer;
            timer.start();
            viewer::SearchIndex index;
            sections = index.addFolder(content.filePath(QLatin1String(folder))).sections;
            times.push_back(timer.nsecsElapsed() / 1e6);
        }
        const Spread spread = spreadOf(times);
        std::printf("bundled %-6s: %d sections indexed, median %.1f ms, worst %.1f ms (10 runs)\n", folder,
                    sections, spread.median, spread.worst);
        viewer::BackgroundSearch search;
        buildInBackground(search, content.filePath(QLatin1String(folder)), "  on the index's thread");
    }
}

// One start over the corpus, in this process: the index is built (or taken
// from the cache) on its thread; with `queries`, the queries are timed on
// the cached index after it.
void oneStart(const QString &folder, const char *what, bool queries)
{
    const long before = residentKilobytes();
    {
        viewer::BackgroundSearch search;
        buildInBackground(search, folder, what);
        std::printf("  memory of the process: %.0f MB at its start, %.0f MB with the index ready\n", before / 1024.0,
                    residentKilobytes() / 1024.0);
    }
    if (!queries)
        return;
    viewer::SearchIndex index(viewer::BackgroundSearch::cacheFileFor(folder));
    index.addFolder(folder);
    QRandomGenerator random(7);
    QStringList asUsed, anyWords, mathWords, phrases;
    for (int i = 0; i < 100; ++i) {
        asUsed << lexicon().frequent(random) + u' ' + lexicon().frequent(random);
        anyWords << lexicon().any(random) + u' ' + lexicon().any(random);
        mathWords << vocabulary[random.bounded(int(vocabulary.size()))] + u' '
                         + vocabulary[random.bounded(int(vocabulary.size()))].toLower().left(6);
        phrases << u'"' + lexicon().frequent(random) + u' ' + lexicon().frequent(random) + u'"';
    }
    timeQueries(index, anyWords, "two words of the lexicon:");
    timeQueries(index, asUsed, "two words, as often as used:");
    timeQueries(index, mathWords, "two of the commonest words:");
    timeQueries(index, phrases, "a phrase of two words:");
    timeQueries(index, {QStringLiteral("mitternachtsformel"), QStringLiteral("wurzel"), QStringLiteral("groesse"),
                        QStringLiteral("flaeche")},
                "one word (compound, umlaut):");
    // Words the pages do not hold: two words of the lexicon written as one
    // (searched as their parts), and a word with one letter changed
    // (searched as the word of the pages it is nearest to).
    QStringList compounds, typos;
    for (int i = 0; i < 100; ++i) {
        compounds << lexicon().any(random) + lexicon().any(random).toLower();
        QString typo = lexicon().frequent(random);
        while (typo.size() < 6)
            typo = lexicon().frequent(random);
        typo[typo.size() / 2] = u'x';
        typos << typo;
    }
    timeQueries(index, compounds, "compound not in the pages:");
    timeQueries(index, typos, "typo:");
    timeQueries(index, {QStringLiteral("ung"), QStringLiteral("qua"), QStringLiteral("ehe")}, "three letters:");
    timeQueries(index, {QStringLiteral("e"), QStringLiteral("q"), QStringLiteral("ä")}, "one letter:");
    timeQueries(index, {QStringLiteral("xyzzy"), QStringLiteral("zauberstab")}, "no hit:");
    std::printf("  memory of the process after the queries: %.0f MB\n", residentKilobytes() / 1024.0);
    const QFileInfo cache(viewer::BackgroundSearch::cacheFileFor(folder));
    std::printf("  the index's cache file: %.0f MB\n", cache.size() / 1e6);
}

void benchCorpus(int pages)
{
    QTemporaryDir dir;
    QElapsedTimer timer;
    timer.start();
    const qint64 bytes = writeCorpus(dir.path(), pages);
    std::printf("\ncorpus: %d pages, %.1f MB of HTML written in %lld ms\n", pages, bytes / 1e6,
                static_cast<long long>(timer.elapsed()));
    std::fflush(stdout);
    for (const char *start : {"first", "second"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--start"), dir.path(), QString::fromLatin1(start)});
        child.waitForFinished(-1);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A start over the corpus, as the parent asks: in the parent's cache folder.
    if (argc == 4 && qstrcmp(argv[1], "--start") == 0) {
        const bool second = qstrcmp(argv[3], "second") == 0;
        oneStart(QString::fromLocal8Bit(argv[2]), second ? "corpus, second start" : "corpus, first start", second);
        return 0;
    }
    if (argc >= 4 && qstrcmp(argv[1], "--ask") == 0) {
        const QString folder = QString::fromLocal8Bit(argv[2]);
        viewer::SearchIndex index(viewer::BackgroundSearch::cacheFileFor(folder));
        index.addFolder(folder);
        for (int i = 3; i < argc; ++i) {
            const QString query = QString::fromLocal8Bit(argv[i]);
            timeQueries(index, {query, query, query, query, query, query}, argv[i]);
        }
        return 0;
    }
    if (argc >= 3 && qstrcmp(argv[1], "--write") == 0) {
        QDir().mkpath(QString::fromLocal8Bit(argv[2]));
        return writeCorpus(QString::fromLocal8Bit(argv[2]), argc > 3 ? std::max(1, atoi(argv[3])) : 10000) < 0;
    }
    // The index's cache in a folder of its own, not the user's: the bundled
    // pages' index is built anew at every run.
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
    const int pages = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    benchBundledPages();
    benchCorpus(pages);
    return 0;
}
