/*
 * Tests the chart image helpers: reading an image file or byte blob whatever its encoding,
 * re-encoding it as PNG, the image file filter, and writing a scratch PNG into a per-user folder
 * under TEMP. The helpers at the top build sample images, encode them in a chosen Qt format and
 * move bytes to and from disk. TempEnv swaps TEMP for one test and restores it on destruction.
 * Each temp-image case uses its own TempEnv and QTemporaryDir, then checks the folder's mode,
 * owner and contents after the calls.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "charts/chart_image.h"
#include "platform/error.h"

namespace {

// The eight-byte signature that starts every PNG stream; the tests use it to tell a PNG result
// from any other encoding.
const QByteArray kPngSignature("\x89PNG\r\n\x1a\n", 8);

// A dark image with one diagonal line from bottom left to top right, so a lossless round trip has
// distinct pixels to compare, not only a flat colour.
QImage sample(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(20, 30, 40));
    QPainter p(&img);
    p.setPen(Qt::green);
    p.drawLine(0, h - 1, w - 1, 0);
    return img;
}

// Encodes img in the named Qt format into memory; a format the writer cannot produce records a
// non-fatal failure naming it and returns whatever was written, possibly nothing.
QByteArray encoded(const QImage& img, const char* format) {
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&b, format)) << format;
    return out;
}

// ASSERT_TRUE in a void helper only returns from the helper, so a failed open leaves the calling
// test running without the file.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An unopenable path yields an empty array rather than a failure, which the callers then compare
// against expected bytes.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// TEMP pointed at a folder of the test's own for the life of the object.
class TempEnv {
public:
    // Saves the value and whether TEMP is set before changing anything, so the destructor can tell
    // an unset TEMP from a set but empty one; a null QString unsets TEMP, which the no-TEMP test
    // relies on.
    explicit TempEnv(const QString& value) : old_(qgetenv("TEMP")), had_(qEnvironmentVariableIsSet("TEMP")) {
        if (value.isNull())
            qunsetenv("TEMP");
        else
            qputenv("TEMP", QFile::encodeName(value));
    }
    ~TempEnv() {
        if (had_)
            qputenv("TEMP", old_);
        else
            qunsetenv("TEMP");
    }

private:
    QByteArray old_;
    bool had_;
};

// Name of the per-user folder: the prefix followed by the real user id, e.g. brindlemark-1000 for
// uid 1000.
QString privateName() { return QStringLiteral("brindlemark-%1").arg(::getuid()); }

}  // namespace

// Writes the 64 x 40 sample in each format, then checks that readImageFile followed by encodePng
// yields a PNG of the same size; JPEG is lossy, so only its size is checked.
TEST(ChartImageTest, EveryDecodableFileIsStoredAsPngOfTheSameSize) {
    QTemporaryDir dir;
    const QImage src = sample(64, 40);
    struct Case {
        const char* file;
        const char* format;
    } cases[] = {
        {"chart.jpg", "JPEG"}, {"chart.bmp", "BMP"}, {"chart.png", "PNG"},
        // The decoder is chosen by the bytes, not by the name.
        {"mislabelled.png", "JPEG"}, {"noextension", "BMP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        const QByteArray original = encoded(src, c.format);
        writeFile(path, original);
        const QByteArray png = bm::encodePng(bm::readImageFile(path));
        EXPECT_TRUE(png.startsWith(kPngSignature));
        const QImage back = bm::decodeImage(png);
        EXPECT_EQ(back.size(), QSize(64, 40));
        // Lossless sources come back pixel for pixel.
        if (QByteArray(c.format) != "JPEG") {
            // The decoded PNG may come back in another QImage format, so it is converted to the
            // source's RGB32 before pixels are compared.
            EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), src);
        }
    }
}

// A PNG of the given size built by hand (one dark RGB colour), far quicker than encoding one.
static QByteArray plainPng(quint32 w, quint32 h) {
    // Bitwise CRC-32 over chunk type and data, as PNG requires; 0u - (c & 1u) is all ones when the
    // low bit is set and zero otherwise, so the polynomial is XORed in without a branch.
    auto crc32 = [](const QByteArray& bytes) {
        quint32 c = 0xFFFFFFFFu;
        for (const char ch : bytes) {
            c ^= quint8(ch);
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    // Big-endian 32-bit bytes, the order PNG uses for lengths, sizes and CRCs.
    auto be32 = [](quint32 v) {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(b, 4);
    };
    // A chunk is its data length, then type and data, then the CRC of type and data; the length
    // counts the data only.
    auto chunk = [&](const char* type, const QByteArray& data) {
        const QByteArray body = QByteArray(type) + data;
        return be32(quint32(data.size())) + body + be32(crc32(body));
    };
    // Each scanline is a filter byte and three bytes per pixel, all 20, so every pixel decodes as
    // RGB 20, 20, 20; at 8000 wide that is 1 + 24000 = 24001 bytes per row.
    QByteArray row(1 + 3 * qsizetype(w), char(20));
    row[0] = 0;  // no filter
    QByteArray raw;
    raw.reserve(row.size() * qsizetype(h));
    // At 8000 x 5000 the raw data is 24001 x 5000 = 120,005,000 bytes, reserved up front so the
    // appends do not regrow the buffer.
    for (quint32 y = 0; y < h; ++y) raw += row;
    const QByteArray ihdr = be32(w) + be32(h) + QByteArray("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
    // qCompress puts a four-byte length ahead of the zlib stream; mid(4) drops it, leaving the
    // zlib data IDAT holds. Level 1 keeps compression quick.
    return kPngSignature + chunk("IHDR", ihdr) + chunk("IDAT", qCompress(raw, 1).mid(4)) + chunk("IEND", {});
}

// 8000 x 5000 pixels at four bytes each is 160,000,000 bytes; checking the bottom-right pixel
// shows the image was decoded to its end.
TEST(ChartImageTest, AFortyMegapixelScreenshotIsRead) {
    // Decoded, 8000 x 5000 takes 153 MB: more than the decoders accept unless told otherwise.
    const QImage back = bm::decodeImage(plainPng(8000, 5000));
    EXPECT_EQ(back.size(), QSize(8000, 5000));
    EXPECT_EQ(back.pixel(7999, 4999), qRgb(20, 20, 20));
}

// Each damaged input must fail both ways: from a file, with a non-empty error text, and as a blob
// through decodeImage.
TEST(ChartImageTest, UnreadableFilesAndBlobsFailWithTheDecodersReason) {
    QTemporaryDir dir;
    const QByteArray png = encoded(sample(300, 200), "PNG");
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"text.png", QByteArray("this is a chart, honestly\n")},
        {"header-only.png", png.left(40)},
        {"empty.png", QByteArray()},
        {"signature-then-junk.png", kPngSignature + QByteArray(500, 'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        writeFile(path, c.bytes);
        try {
            bm::readImageFile(path);
            // Reached only if readImageFile returned instead of throwing.
            ADD_FAILURE() << "decoded";
        } catch (const bm::Error& e) {
            EXPECT_FALSE(e.text().isEmpty());
        }
        EXPECT_THROW(bm::decodeImage(c.bytes), bm::Error);
    }
    EXPECT_THROW(bm::readImageFile(dir.filePath("missing.png")), bm::Error);
    EXPECT_THROW(bm::encodePng(QImage()), bm::Error);
}

// Only checks that each pattern appears somewhere in the filter text, not how the filter groups
// them.
TEST(ChartImageTest, TheFileFilterOffersTheCommonImageTypes) {
    const QString filter = bm::imageFileFilter();
    for (const char* ext : {"*.png", "*.jpg", "*.jpeg", "*.bmp"}) EXPECT_TRUE(filter.contains(ext)) << ext;
}

// Two writes of different sizes must return one path in TEMP's per-user folder, leave only that
// file holding the second image, and leave the folder mode 0700 and owned by the caller.
TEST(TempImageTest, OpenTwiceOverwritesOneFileInAPrivateFolder) {
    QTemporaryDir tmp;
    TempEnv env(tmp.path());
    const QString first = bm::writeTempImage(sample(30, 20));
    const QString second = bm::writeTempImage(sample(50, 10));
    const QString folder = QDir(tmp.path()).filePath(privateName());
    EXPECT_EQ(first, QDir(folder).filePath("TempImage.png"));
    EXPECT_EQ(second, first);
    // Hidden and System are included so a stray dot file or link would also be listed.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList({"TempImage.png"}));
    EXPECT_EQ(bm::decodeImage(readFile(second)).size(), QSize(50, 10));
    struct stat st {};
    // lstat, not stat, so the mode and owner are the folder's own and not those of anything a link
    // points to.
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
}

// A symlink planted at TempImage.png must be replaced by a real PNG while the file it pointed at
// keeps its contents.
TEST(TempImageTest, ALinkPlantedAtTheNameIsReplacedNotFollowed) {
    QTemporaryDir tmp;
    TempEnv env(tmp.path());
    const QString victim = tmp.filePath("trader-notes.txt");
    writeFile(victim, "precious");
    const QString folder = QDir(tmp.path()).filePath(privateName());
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString name = QDir(folder).filePath("TempImage.png");
    ASSERT_TRUE(QFile::link(victim, name));

    EXPECT_EQ(bm::writeTempImage(sample(8, 8)), name);
    EXPECT_EQ(readFile(victim), QByteArray("precious"));
    EXPECT_FALSE(QFileInfo(name).isSymLink());
    EXPECT_TRUE(readFile(name).startsWith(kPngSignature));
}

// Three states of the folder's path in turn: a world-open folder of the caller's is tightened to
// 0700, while a symlink or a plain file there makes writeTempImage throw.
TEST(TempImageTest, AFolderThatIsNotPrivateIsMadePrivateOrRefused) {
    QTemporaryDir tmp;
    TempEnv env(tmp.path());
    const QString folder = QDir(tmp.path()).filePath(privateName());

    // Our own folder, left open to everyone by an earlier program: closed again before use.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    bm::writeTempImage(sample(4, 4));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A link at the folder's name (someone else's folder, say) is not used.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    const QString elsewhere = tmp.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, folder));
    EXPECT_THROW(bm::writeTempImage(sample(4, 4)), bm::Error);
    // Nothing may have been written through the link into its target.
    EXPECT_TRUE(QDir(elsewhere).isEmpty());

    // A plain file at the folder's name.
    ASSERT_TRUE(QFile::remove(folder));
    writeFile(folder, "x");
    EXPECT_THROW(bm::writeTempImage(sample(4, 4)), bm::Error);
}

// With TEMP unset the path is built from QDir::tempPath(); the file is removed at the end because
// it lies outside any QTemporaryDir.
TEST(TempImageTest, WithoutTempTheSystemsTemporaryFolderIsUsed) {
    TempEnv env(QString{});
    const QString path = bm::writeTempImage(sample(4, 4));
    EXPECT_EQ(path, QDir(QDir(QDir::tempPath()).filePath(privateName())).filePath("TempImage.png"));
    EXPECT_TRUE(QFile::exists(path));
    QFile::remove(path);
}

// A TEMP whose parent does not exist cannot be created, so the write must throw.
TEST(TempImageTest, AnUnwritableTemporaryFolderFails) {
    TempEnv env(QStringLiteral("/nonexistent-brindlemark-folder/sub"));
    EXPECT_THROW(bm::writeTempImage(sample(4, 4)), bm::Error);
}
