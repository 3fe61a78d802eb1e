#pragma once

#include "presentation/widgets/search_pick_dialog.h"

#include <QList>
#include <QVariantMap>
#include <functional>

class QListView;
class QStackedWidget;
class QStandardItemModel;

// The accounts whose name or code contains the trimmed text in any letter case, in their order (all of them for a
// blank text).
QList<QVariantMap> accountsByNameOrCode(const QList<QVariantMap>& accounts, const QString& text);

// A pick list of accounts: the accounts `filter` keeps for the search text, each a person mark and the lines
// `describe` writes, or `emptyText` when none is kept; a pick hands the account to `onPick` and closes. CANCEL (when
// given a caption) and Escape close with nothing.
class AccountPickDialog : public SearchPickDialog {
    Q_OBJECT
public:
    struct Options {
        QString title;
        QString placeholder;
        QString emptyText;
        QString cancelCaption; // none: no button
        std::function<QList<QVariantMap>(const QString& text)> filter;
        std::function<QString(const QVariantMap& account)> describe;
        std::function<void(const QVariantMap& account)> onPick;
    };
    AccountPickDialog(QWidget* parent, Options options);
    const QList<QVariantMap>& listed() const { return _listed; }
    QListView* list() const { return _list; }
    void pick(int row) override;

private:
    void refill();

    Options _options;
    QList<QVariantMap> _listed;
    QStackedWidget* _body;
    QListView* _list;
    QStandardItemModel* _model;
};
