// The program runs on Windows too: everything that speaks to the operating system directly lives
// in src/platform/, behind functions that have a branch for each system.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

TEST(Portability, NothingOutsideThePlatformLayerAssumesAPosixSystem) {
    const QString src = QStringLiteral(BM_SOURCE_DIR);
    const struct {
        const char* what;
        QRegularExpression pattern;
    } rules[] = {
        {"a POSIX header",
         QRegularExpression(R"(#\s*include\s*<(unistd|fcntl|pwd|grp|dirent|dlfcn|pthread|termios|poll|spawn)\.h>|)"
                            R"(#\s*include\s*<(sys|arpa|netinet)/)")},
        {"a POSIX call", QRegularExpression(R"(\b(getuid|geteuid|lstat|chmod|fsync|setpriority|syscall)\s*\()")},
        // The local 8-bit form of a path is the ANSI code page on Windows: names outside it break.
        {"a path in the local 8-bit encoding", QRegularExpression(R"(QFile::encodeName)")},
    };
    int files = 0;
    QStringList found;
    QDirIterator it(src, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(src.size() + 1);
        if (rel.startsWith(QLatin1String("platform/"))) continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        ++files;
        const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        for (int n = 0; n < lines.size(); ++n)
            for (const auto& r : rules)
                if (r.pattern.match(lines[n]).hasMatch())
                    found << QStringLiteral("%1:%2: %3").arg(rel).arg(n + 1).arg(QLatin1String(r.what));
    }
    EXPECT_GT(files, 100);  // the tree was found
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
}

}  // namespace
