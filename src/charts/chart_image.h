#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace bm {

// Chart images: every source (clipboard, any image file Qt can decode) is stored as PNG bytes.

// Lets the decoders take screenshots of several large monitors (Qt refuses anything above 128 MB
// decoded by default, which an 8000 x 5000 screenshot exceeds). Called before every decode.
void allowLargeImages();

// Decodes a file, choosing the decoder from its contents rather than its name; throws Error
// with the decoder's reason when the file is unreadable, damaged or too large to decode.
QImage readImageFile(const QString& path);
// Decodes stored bytes of any format Qt knows; throws Error when they are not an image.
QImage decodeImage(const QByteArray& bytes);
// Encodes as PNG; throws Error when the encoder refuses the image.
QByteArray encodePng(const QImage& image);
// The file-dialog filter offering every image type that can be decoded.
QString imageFileFilter();

// Where "Open" puts its file: a folder of this user only inside TEMP (else the system's
// temporary folder), created owner-only (privateFolder). Throws Error when it cannot be made or
// is not private.
QString privateTempFolder();
// Writes the image as "TempImage.png" into the private folder by writing a new file and renaming
// it over the old one, so that whatever sits at that name (even a link) is replaced, never
// followed. Returns the file's path.
QString writeTempImage(const QImage& image);

}  // namespace bm
