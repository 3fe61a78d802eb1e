#pragma once

#include <QDialog>

class QAbstractItemView;
class QLineEdit;
class QVBoxLayout;

// A modal pick list: a heading, a search field and a list (or table) of what the search leaves. Type to narrow,
// Up or Down moves into the list, Enter or a click picks the row, Escape closes. A subclass builds its list under
// the search field, hands it to setPickView and picks in pick().
class SearchPickDialog : public QDialog {
    Q_OBJECT
public:
    QLineEdit* searchField() const { return _search; }
    virtual void pick(int row) = 0;

protected:
    SearchPickDialog(QWidget* parent, const QString& title, const QString& placeholder);
    void setPickView(QAbstractItemView* view);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QVBoxLayout* _layout;
    QLineEdit* _search;

private:
    QAbstractItemView* _view = nullptr;
};
