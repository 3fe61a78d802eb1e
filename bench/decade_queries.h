#pragma once

#include <QList>
#include <QString>
#include <functional>

// What a person opens on a company with years of data, as the screens open it: every report, history window and
// search, each returning the number of rows it shows (or reads).
namespace DecadeQueries {

struct Query {
    QString name;             // the summary line's label
    std::function<int()> run; // on the open company
};

QList<Query> all();

} // namespace DecadeQueries
