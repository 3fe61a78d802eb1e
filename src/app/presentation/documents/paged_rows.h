#pragma once

#include "data/company_file/database_helper.h"

#include <QList>
#include <QVariantMap>
#include <functional>

// A list read newest first a page at a time, for lists that grow with the years and are shown a page at first: the
// rows read so far, and whether a further page may follow (the last page read was full).
class PagedRows {
public:
    // Reads the page the request names (HistoryPage: after which row, how many).
    using Reader = std::function<QList<QVariantMap>(const HistoryPage& page)>;

    // The first page from `read`, which later pages come from too. A failed read throws and leaves the list empty.
    void reset(Reader read);
    void clear();
    // Appends the next page; false when there was none. A failed read ends the list and throws, for the caller to
    // tell the user.
    bool readMore();
    bool hasMore() const { return _hasMore; }
    const QList<QVariantMap>& rows() const { return _rows; }

private:
    Reader _read;
    QList<QVariantMap> _rows;
    bool _hasMore = false;
};
