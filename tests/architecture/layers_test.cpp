#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

// The application module is built in layers, each including only those below it:
// core → model → data → services → presentation. An include that points up a layer ties a lower layer to what
// stands on it, and sooner or later closes a circle.
namespace {

int layerOf(const QString& path)
{
    static const QStringList layers{QStringLiteral("core"), QStringLiteral("model"), QStringLiteral("data"),
                                    QStringLiteral("services"), QStringLiteral("presentation")};
    return layers.indexOf(path.section(QLatin1Char('/'), 0, 0));
}

} // namespace

TEST(Layers, NoIncludePointsUpALayer)
{
    const QString root = QStringLiteral(QUARVO_APP_SOURCE_DIR);
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"));
    QStringList faults;
    int files = 0;
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(root.size() + 1);
        const int own = layerOf(relative);
        if (own < 0)
            continue; // the module's entry stands above every layer
        ++files;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        int lineNumber = 0;
        while (!file.atEnd()) {
            ++lineNumber;
            const auto match = include.match(QString::fromUtf8(file.readLine()));
            if (!match.hasMatch())
                continue;
            const QString target = match.captured(1);
            if (layerOf(target) > own)
                faults << QStringLiteral("%1:%2 includes %3").arg(relative).arg(lineNumber).arg(target);
        }
    }
    EXPECT_GT(files, 100);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// The shared widgets serve every screen: they include no screen's folder and not the framework, which stands on
// them, so that no include runs from a shared room back up into a room that uses it.
TEST(Layers, TheSharedWidgetsIncludeNoScreenAndNotTheFramework)
{
    const QString root = QStringLiteral(QUARVO_APP_SOURCE_DIR);
    static const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s+"(presentation/[^/"]+)/[^"]+")re"));
    QStringList faults;
    int files = 0;
    QDirIterator it(root + QStringLiteral("/presentation/widgets"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        ++files;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        int lineNumber = 0;
        while (!file.atEnd()) {
            ++lineNumber;
            const auto match = include.match(QString::fromUtf8(file.readLine()));
            if (match.hasMatch() && match.captured(1) != QLatin1String("presentation/widgets"))
                faults << QStringLiteral("%1:%2 includes %3").arg(path.mid(root.size() + 1)).arg(lineNumber).arg(match.captured(0).trimmed());
        }
    }
    EXPECT_GT(files, 10);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST(Layers, EveryFolderOfTheModuleIsALayer)
{
    const QDir root(QStringLiteral(QUARVO_APP_SOURCE_DIR));
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_GE(layerOf(folder + QLatin1Char('/')), 0) << folder.toStdString() << " is in no layer";
}
