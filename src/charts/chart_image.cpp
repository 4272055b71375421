/*
 * Turns clipboard contents, image files and stored bytes into QImage and back into PNG bytes.
 * Every decode goes through one path that first raises Qt's allocation limit and turns a failed
 * read into Error. writeTempImage encodes the PNG before it asks for the folder, so no file is
 * touched when encoding fails.
 */
#include "charts/chart_image.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryFile>
#include <algorithm>

#include "platform/error.h"
#include "platform/files.h"

namespace bm {
namespace {

// About 130 megapixels at 4 bytes each; anything larger is refused with the decoder's message.
constexpr int kDecodeLimitMb = 512;

// Reading the format from the content lets a PNG saved under a .jpg name still decode, and
// auto-transform applies any orientation the file records. An empty reader message is replaced, so
// the thrown Error always carries text.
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

}  // namespace

// This only ever raises the limit: a value already set above 512 MB is left as it is.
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
    // Duplicates are dropped and the patterns sorted, giving a stable filter such as "All images
    // (*.bmp *.png);;All files (*)".
    for (const QByteArray& f : QImageReader::supportedImageFormats()) patterns << QStringLiteral("*.") + QString::fromLatin1(f);
    patterns.removeDuplicates();
    std::sort(patterns.begin(), patterns.end());
    return QStringLiteral("All images (%1);;All files (*)").arg(patterns.join(QLatin1Char(' ')));
}

QString privateTempFolder() {
    QString base = qEnvironmentVariable("TEMP");
    if (base.isEmpty()) base = QDir::tempPath();
    if (base.isEmpty()) throw Error(QStringLiteral("There is no temporary folder"));
    return privateFolder(base, QStringLiteral("brindlemark"));
}

QString writeTempImage(const QImage& image) {
    const QByteArray png = encodePng(image);
    const QString dir = privateTempFolder();
    const QString target = QDir(dir).filePath(QStringLiteral("TempImage.png"));
    // A new file of a fresh name, created exclusively and owner-only.
    QTemporaryFile tmp(QDir(dir).filePath(QStringLiteral("TempImage-XXXXXX.png")));
    if (!tmp.open()) throw Error(tmp.errorString());
    // A short write counts as a failure, so a truncated PNG never reaches the target name.
    if (tmp.write(png) != png.size() || !tmp.flush()) throw Error(tmp.errorString());
    tmp.close();
    // If replaceFile throws, auto-removal is still on and the temporary file is deleted when tmp
    // goes out of scope, so no stray TempImage-* file is left.
    replaceFile(tmp.fileName(), target);
    tmp.setAutoRemove(false);  // it now bears the target's name
    return target;
}

}  // namespace bm
