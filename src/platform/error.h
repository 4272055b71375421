#pragma once
#include <QString>
#include <stdexcept>

namespace bm {

// Every failure the user may see travels as an Error carrying its user-facing text.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

}  // namespace bm
