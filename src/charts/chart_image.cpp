#include "charts/chart_image.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryFile>
#include <algorithm>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/error.h"

namespace bm {
namespace {

// About 130 megapixels at 4 bytes each; anything larger is refused with the decoder's message.
constexpr int kDecodeLimitMb = 512;

QImage decodeFrom(QImageReader& reader) {
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    QImage img = reader.read();
    if (img.isNull()) {
        const QString why = reader.errorString();
        throw Error(why.isEmpty() ? QStringLiteral("The image cannot be read") : why);
    }
    return img;
}

#ifdef Q_OS_UNIX
// The folder must be a real directory (not a link), owned by this user, with no rights for others.
void requirePrivate(const QString& dir) {
    struct stat st {};
    if (::lstat(QFile::encodeName(dir).constData(), &st) != 0)
        throw Error(QStringLiteral("The temporary folder %1 cannot be created").arg(dir));
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        throw Error(QStringLiteral("The temporary folder %1 belongs to someone else").arg(dir));
    if ((st.st_mode & 077) != 0 && ::chmod(QFile::encodeName(dir).constData(), 0700) != 0)
        throw Error(QStringLiteral("The temporary folder %1 cannot be made private").arg(dir));
}
#endif

}  // namespace

void allowLargeImages() {
    if (QImageReader::allocationLimit() < kDecodeLimitMb) QImageReader::setAllocationLimit(kDecodeLimitMb);
}

QImage readImageFile(const QString& path) {
    allowLargeImages();
    QImageReader reader(path);
    return decodeFrom(reader);
}

QImage decodeImage(const QByteArray& bytes) {
    allowLargeImages();
    QByteArray copy = bytes;  // shares the bytes; QBuffer only reads them
    QBuffer buf(&copy);
    buf.open(QIODevice::ReadOnly);
    QImageReader reader(&buf);
    return decodeFrom(reader);
}

QByteArray encodePng(const QImage& image) {
    if (image.isNull()) throw Error(QStringLiteral("There is no image to encode"));
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    QImageWriter writer(&buf, "png");
    if (!writer.write(image)) throw Error(writer.errorString());
    return out;
}

QString imageFileFilter() {
    QStringList patterns;
    for (const QByteArray& f : QImageReader::supportedImageFormats()) patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    patterns.removeDuplicates();
    std::sort(patterns.begin(), patterns.end());
    return QStringLiteral("All images (%1);;All files (*)").arg(patterns.join(QLatin1Char(' ')));
}

QString privateTempFolder() {
    QString base = qEnvironmentVariable("TEMP");
    if (base.isEmpty()) base = QDir::tempPath();
    if (base.isEmpty()) throw Error(QStringLiteral("There is no temporary folder"));
#ifdef Q_OS_UNIX
    const QString dir = QDir(base).filePath(QStringLiteral("brindlemark-%1").arg(::getuid()));
    const QByteArray native = QFile::encodeName(dir);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        throw Error(QStringLiteral("The temporary folder %1 cannot be created").arg(dir));
    requirePrivate(dir);
#else
    const QString dir = QDir(base).filePath(QStringLiteral("Brindlemark"));
    if (!QDir().mkpath(dir)) throw Error(QStringLiteral("The temporary folder %1 cannot be created").arg(dir));
#endif
    return dir;
}

QString writeTempImage(const QImage& image) {
    const QByteArray png = encodePng(image);
    const QString dir = privateTempFolder();
    const QString target = QDir(dir).filePath(QStringLiteral("TempImage.png"));
    // A new file of a fresh name, created exclusively and owner-only.
    QTemporaryFile tmp(QDir(dir).filePath(QStringLiteral("TempImage-XXXXXX.png")));
    if (!tmp.open()) throw Error(tmp.errorString());
    if (tmp.write(png) != png.size() || !tmp.flush()) throw Error(tmp.errorString());
    tmp.close();
    std::error_code ec;
    std::filesystem::rename(QFile::encodeName(tmp.fileName()).constData(), QFile::encodeName(target).constData(), ec);
    if (ec) throw Error(QString::fromLocal8Bit(ec.message().c_str()));
    tmp.setAutoRemove(false);  // it now bears the target's name
    return target;
}

}  // namespace bm
