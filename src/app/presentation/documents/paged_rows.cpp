/*
 * Reads a long list page by page, asking for each next page by the last row already held.
 */
#include "presentation/documents/paged_rows.h"

#include "presentation/framework/app_utils.h"

#include <QDebug>

void PagedRows::reset(Reader read)
{
    clear();
    const HistoryPage first;
    _rows = read(first);
    _hasMore = _rows.size() >= first.limit;
    _read = std::move(read);
}

void PagedRows::clear()
{
    _read = {};
    _rows.clear();
    _hasMore = false;
}

bool PagedRows::readMore()
{
    if (!_hasMore || _rows.isEmpty())
        return false;
    HistoryPage next;
    next.after = _rows.last();
    QList<QVariantMap> page;
    try {
        page = _read(next);
    } catch (const std::exception& error) {
        qWarning().noquote() << "Page read error:" << AppUtils::errorText(error);
        _hasMore = false;
        throw;
    }
    // With a limit of 50, exactly 50 rows in all take a second read, which comes back empty and
    // ends the list.
    _hasMore = page.size() >= next.limit;
    _rows += page;
    return !page.isEmpty();
}
