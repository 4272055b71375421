#pragma once
#include <QString>
#include <functional>
#include <vector>

#include "platform/error.h"
#include "store/dataset.h"

namespace bmtest {

// The text of the Error that `f` throws, or "<no error>".
inline QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const bm::Error& e) {
        return e.text();
    }
    return QStringLiteral("<no error>");
}

// One column of every row, in the data set's current order.
inline std::vector<int> column(const bm::DataSet& ds, const QString& field) {
    std::vector<int> out;
    const int f = ds.fieldIndex(field);
    for (int p = 0; p < ds.recordCount(); ++p) out.push_back(int(ds.valueAt(p, f).toLongLong()));
    return out;
}

}  // namespace bmtest
