#pragma once

#include "presentation/accounting/accounts_screen_state.h"
#include "presentation/accounting/voucher_screen_frame.h"

class EntryListArea;
class FieldMessage;
class QComboBox;
class QListView;
class QPushButton;

// "CHART OF ACCOUNTS": the form that creates or renames a head on the left, the heads by group on the right. Keys:
// Enter in a field saves; in the list Enter, F2 or a click on a head's edit icon edits it; Escape cancels an edit.
class AccountsScreen : public VoucherScreenFrame {
    Q_OBJECT
public:
    explicit AccountsScreen(QWidget* parent = nullptr);

    AccountsScreenState& state() { return *_state; }
    QLabel* headingText() const { return _heading; }
    QComboBox* categoryBox() const { return _category; }
    QComboBox* subTypeBox() const { return _subType; }
    QWidget* subTypeField() const { return _subTypeField; }
    QLineEdit* nameField() const { return _name; }
    FieldMessage* nameError() const { return _nameError; }
    QLineEdit* openingField() const { return _opening; }
    QWidget* openingRow() const { return _openingField; }
    QPushButton* cancelEditButton() const { return _cancelEdit; }
    QPushButton* saveButton() const { return _save; }
    QStackedWidget* listArea() const;
    QListView* list() const;
    // The list's rows as shown: a group's "<GROUP> · <n> Account Heads", a head's "<NAME> #<code> <balance>".
    QStringList shownRows() const;
    // Edits the head shown at the list row (a head row only).
    void editRow(int row);

protected:
    void firstShown() override;
    // A head's opening journal takes no voucher number: the financial year is not needed here.
    bool postsVouchers() const override { return false; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildForm();
    QWidget* buildList();
    void syncForm();
    void syncList();

    AccountsScreenState* _state;
    QLabel* _heading = nullptr;
    QLabel* _subheading = nullptr;
    QComboBox* _category = nullptr;
    QWidget* _subTypeField = nullptr;
    QComboBox* _subType = nullptr;
    QLineEdit* _name = nullptr;
    FieldMessage* _nameError = nullptr;
    QWidget* _openingField = nullptr;
    QLineEdit* _opening = nullptr;
    QPushButton* _cancelEdit = nullptr;
    QPushButton* _save = nullptr;
    EntryListArea* _listArea = nullptr;
};
