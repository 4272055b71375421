#pragma once
#include <QString>
#include <QTemporaryDir>

#include "platform/paths.h"

namespace bmtest {

// A temporary documents folder with (optionally) its Brindlemark data folder, installed as the
// program's documents folder for the life of the object.
class TempDocuments {
public:
    explicit TempDocuments(bool createDataFolder = true);
    ~TempDocuments();
    QString documents() const { return dir_.path(); }
    QString home() const { return dir_.path() + "/Brindlemark"; }
    QString file(const QString& name) const { return home() + "/" + name; }
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;

private:
    QTemporaryDir dir_;
    QString previous_;  // the documents folder in force before, put back by the destructor
};

}  // namespace bmtest
