#pragma once

#include "core/financial_year.h"
#include "presentation/framework/user_report.h"
#include "presentation/framework/screen_parts.h"

#include <QWidget>
#include <functional>
#include <initializer_list>
#include <utility>

class QFrame;
class QKeySequence;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

// The frame the voucher and account screens share: the dashboard title bar over their panes side by side, the state's
// messages shown as toasts, and the first show that loads the screen and puts the focus on its first field.
class VoucherScreenFrame : public QWidget {
    Q_OBJECT
public:
    // The busy page (index 0) over the panes (index 1); none for a screen laid out without a busy page.
    QStackedWidget* body() const { return _body; }
    // The question before a voucher dated before the financial year's start is posted (tests answer for the user).
    void setDateQuestion(ConfirmQuestion ask) { _askDate = std::move(ask); }
    // How a notice the person must read is shown: a title and a text with OK alone (tests collect it).
    using Notice = std::function<void(QWidget* parent, const QString& title, const QString& text)>;
    void setNotice(Notice tell) { _tell = std::move(tell); }

protected:
    // Starts with the title bar (first in the tab order).
    VoucherScreenFrame(const QString& title, QWidget* parent);

    // Lays the panes out under the title bar (built beforehand, in the screen's tab order), side by side with their
    // stretches, over a busy page in body() or, without `busy`, on their own. The state reports through the toasts.
    void layOutPanes(ReportsToUser& state, std::initializer_list<std::pair<QWidget*, int>> panes, bool busy = true);
    // Before a voucher dated `date` is posted: a financial year that cannot be read refuses it (financialYearRead);
    // when the date lies before the start of the year, asks whether to post it anyway, saying it will be numbered
    // and counted in the current year; "No", the default, posts nothing. True to go on.
    bool dateAccepted(const QDate& date);
    // Whether the company's financial year can be read; when it cannot, tells "Financial Year Not Read" with the
    // reason and what mends it (no voucher can be numbered meanwhile).
    bool financialYearRead();
    // Whether the screen posts vouchers: such a screen tells, as it opens, that the financial year cannot be read.
    virtual bool postsVouchers() const { return true; }
    // A key of the screen that opens a picker: it acts only while the picker's field is enabled.
    void addPickerKey(const QKeySequence& keys, QWidget* field, std::function<void()> open);

    // Once, on the screen's first show: loads its data and puts the focus on its first field.
    virtual void firstShown() = 0;
    void showEvent(QShowEvent* event) override;

    QStackedWidget* _body = nullptr;
    ToastReport _toasts{this};

private:
    // The company's financial year; told (see financialYearRead) when it cannot be read.
    FinancialYear readFinancialYear();
    void tellYearNotRead(const FinancialYear& year);

    QVBoxLayout* _layout;
    ConfirmQuestion _askDate = [](QWidget* parent, const QString& title, const QString& text, const QString& yes) {
        return askYesOr(parent, title, text, yes, QStringLiteral("No"));
    };
    Notice _tell;
    bool _opened = false;
};

// A pane of a screen: white, with a light border and round corners (its object name is the style sheet's anchor).
QFrame* whitePane(const QString& objectName, QWidget* parent);

// A heading in bold dark text of the given pixel size.
QLabel* boldHeading(const QString& text, int pixelSize, QWidget* parent);

// Puts the focus on a field with its text selected, so that typing replaces it.
void focusSelected(QLineEdit* field);
