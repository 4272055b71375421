/*
 * Makes a temporary folder, optionally with a Brindlemark subfolder, and installs it as the
 * documents folder until destruction restores the previous override. write and read work on files
 * in that subfolder.
 */
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace bmtest {

TempDocuments::TempDocuments(bool createDataFolder) {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
    if (createDataFolder) QDir(dir_.path()).mkdir("Brindlemark");
    previous_ = bm::setDocumentsFolderOverride(dir_.path());
}

TempDocuments::~TempDocuments() { bm::setDocumentsFolderOverride(previous_); }

void TempDocuments::write(const QString& name, const QByteArray& bytes) const {
    QFile f(file(name));
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write fixture");
    f.write(bytes);
}

QByteArray TempDocuments::read(const QString& name) const {
    QFile f(file(name));
    // A missing or unreadable file reads as empty.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

}  // namespace bmtest
