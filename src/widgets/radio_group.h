#pragma once
#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

namespace bm {

// A captioned group of radio buttons with an item index. Selecting an item, by the user or by
// code, runs the click handler when the index changes.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);
    int itemIndex() const { return index_; }
    void setItemIndex(int i);
    QAbstractButton* button(int i) const { return buttons_->button(i); }

Q_SIGNALS:
    void clicked();

private:
    QButtonGroup* buttons_;
    int index_ = -1;
};

}  // namespace bm
