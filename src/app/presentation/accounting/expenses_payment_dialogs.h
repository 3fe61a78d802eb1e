#pragma once

#include "presentation/widgets/search_pick_dialog.h"

#include <QDialog>
#include <QList>
#include <QVariantMap>
#include <functional>
#include <optional>

class FieldMessage;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStandardItemModel;

// The account picker of the expense desk: a search field over the accounts (by name or code) and the list, with a
// heading above each group of accounts when grouped. Type to search, Down into the list, Enter or a click picks;
// Escape closes without a choice. Over the expense heads, a search that finds none offers CREATE "<TEXT>".
class ExpenseAccountPickerDialog : public SearchPickDialog {
    Q_OBJECT
public:
    ExpenseAccountPickerDialog(QWidget* parent, const QString& title, const QList<QVariantMap>& accounts, bool grouped);

    QListView* list() const { return _list; }
    QLabel* emptyText() const { return _empty; }
    QPushButton* createButton() const { return _create; }
    // The rows shown, headings included (a heading's text, else the account's name).
    QStringList shownRows() const;
    // The account picked (after accept()).
    const QVariantMap& picked() const { return _picked; }
    void pick(int row) override;
    // What CREATE runs with the trimmed search text: the new account, or nothing (the picker stays open).
    std::function<std::optional<QVariantMap>(const QString& name)> createAction;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refill();

    QString _title;
    QList<QVariantMap> _accounts;
    QList<QVariantMap> _shown;
    bool _grouped;
    QVariantMap _picked;
    QListView* _list;
    QStandardItemModel* _model;
    QWidget* _emptyArea;
    QLabel* _empty;
    QPushButton* _create;
};

// "CREATE EXPENSE CATEGORY": the name of a new expense head (each word capitalised as typed); CREATE CATEGORY or
// Enter runs `save`, which returns the new account or the field's error; CANCEL or Escape closes with nothing, asking
// first once the name was edited.
class ExpenseCategoryDialog : public QDialog {
    Q_OBJECT
public:
    struct Result {
        std::optional<QVariantMap> account;
        QString error;
    };
    ExpenseCategoryDialog(QWidget* parent, const QString& initialName, std::function<Result(const QString&)> save);

    QLineEdit* nameField() const { return _name; }
    FieldMessage* errorText() const { return _error; }
    const std::optional<QVariantMap>& created() const { return _created; }
    void create();
    void reject() override;

private:
    std::function<Result(const QString&)> _save;
    std::optional<QVariantMap> _created;
    QLineEdit* _name;
    FieldMessage* _error;
    QPushButton* _createButton;
};
