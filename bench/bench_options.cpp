/*
 * Keeps the program's own command-line options and the list of measurements. Measurements add
 * themselves during static initialisation; takeBenchOptions() then fills the options,
 * registerMeasurements() hands them to each measurement, and measurementSummaries() collects the
 * result lines after the run.
 */
#include "bench_options.h"

#include <QList>

namespace {

BenchOptions& options()
{
    static BenchOptions value;
    return value;
}

// Made on first use, so a static initialiser in another source file can add to it whichever file
// is initialised first.
QList<Measurement>& measurements()
{
    static QList<Measurement> list;
    return list;
}

struct Option {
    const char* name; // with the leading "--" and the trailing "=" (or without it when the value may be left out)
    std::function<bool(const QString& value)> set;
};

const QList<Option>& optionTable()
{
    static const QList<Option> table = {
        {"--count=", [](const QString& v) { bool ok = false; options().count = v.toInt(&ok); return ok && options().count >= 0; }},
        {"--keep=", [](const QString& v) { options().keep = v; return !v.isEmpty(); }},
        {"--open=", [](const QString& v) { options().open = v; return !v.isEmpty(); }},
        {"--pdf=", [](const QString& v) { options().pdf = v; return !v.isEmpty(); }},
        {"--durability", [](const QString& v) {
             // "--durability" gives 5 rounds and "--durability=3" gives 3; "--durability3" leaves
             // ok false and is refused.
             bool ok = v.isEmpty();
             options().durability = ok ? 5 : v.startsWith('=') ? v.mid(1).toInt(&ok) : 0;
             return ok && options().durability > 0;
         }},
        {"--decade", [](const QString& v) { options().decade = true; return v.isEmpty(); }},
        {"--posting-child=", [](const QString& v) { options().postingChild = v; return !v.isEmpty(); }},
    };
    return table;
}

} // namespace

const BenchOptions& benchOptions()
{
    return options();
}

QString takeBenchOptions(int& argc, char** argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        bool ours = false;
        for (const Option& option : optionTable()) {
            const QString name = QString::fromLatin1(option.name);
            // Only the start is compared, so "--decadeX" counts as ours and is then refused by its
            // setter for the text left over.
            if (!arg.startsWith(name))
                continue;
            ours = true;
            if (!option.set(arg.mid(name.size())))
                return QStringLiteral("Invalid option: %1").arg(arg);
        }
        if (!ours)
            argv[kept++] = argv[i];
    }
    argc = kept;
    // Keeps the C rule that argv ends with a null pointer; argc has not grown, so the slot exists.
    argv[argc] = nullptr;
    return {};
}

int addMeasurement(Measurement measurement)
{
    measurements().append(std::move(measurement));
    return int(measurements().size());
}

void registerMeasurements()
{
    for (const Measurement& m : measurements())
        m.registerBenchmarks(options());
}

QStringList measurementSummaries()
{
    QStringList lines;
    for (const Measurement& m : measurements()) {
        const QString line = m.summary();
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}
