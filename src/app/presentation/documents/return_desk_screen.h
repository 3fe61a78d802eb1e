#pragma once

#include "presentation/documents/document_history.h"
#include "presentation/documents/return_desk_state.h"
#include "presentation/framework/user_report.h"

#include <QColor>
#include <QWidget>
#include <memory>

class MessageBar;
class ElidedLabel;
class FieldMessage;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QTimer;

// The frame of a return desk, the credit note and the debit note screens alike. Column 1 picks the account (the
// side's parties, cash and bank), column 2 one of its documents, column 3 holds the number, date, party and mode,
// the lines with their return quantities (− and + in the cell or the - and + keys on the current line; a quantity
// can also be typed) and the narration. The footer carries the totals and NEW RETURN, OPEN, PRINT and the side's
// posting button; messages show in the bottom message bar for 4 seconds. Captions and colours are the side's.
class ReturnDeskScreen : public QWidget {
    Q_OBJECT
public:
    ~ReturnDeskScreen() override;

    // OPEN: the side's stored notes in the lookup window; a pick is shown on the screen.
    void openStoredNotes();
    // PRINT: the note on screen in the PDF preview.
    virtual void printNote() = 0;
    // The bottom message bar's text ("" when hidden).
    QString messageText() const;
    QTimer* messageTimer() const;

protected:
    ReturnDeskScreen(std::unique_ptr<ReturnDeskState> desk, QWidget* parent);

    ReturnDeskState& desk() const { return *_desk; }
    UserReport& messages() { return _messages; }

    void showEvent(QShowEvent* event) override;

private:
    // What the two sides show differently.
    struct Look {
        QString title;
        QColor accent;       // the selected account's outline
        QColor accentFill;   // the selected account's fill
        QColor partyFill;    // the party bar
        QColor otherBadge;   // the badge of an account that is neither cash nor bank
        QColor postColour;   // the posting button
        QColor postDisabled; // the posting button while it takes no press
        QString documentPlaceholder;
        QString numberCaption;
        bool monospaceNumber = false;
        QString partyPrefix;
        QString noLines;
        QString noDocuments;
        QString rateHeader;
        QString valueHeader;
        bool selectsRows = false;
        QString (*percentText)(double) = nullptr;
        QString narrationPlaceholder;
        QString totalCaption;
        QString postText;
        DocumentHistoryOptions history;
    };
    static Look lookOf(ReturnSide side);

    QWidget* accountColumn(QWidget* columns);
    QWidget* documentColumn(QWidget* columns);
    QWidget* noteColumn(QWidget* columns);
    QWidget* footer();
    void refresh(DocumentDeskCore::Changes what);
    void syncAccounts();
    void syncInvoices();
    QString selectedInvoiceId() const;
    void syncLines();
    void syncFooter();
    void stepQuantity(int row, bool up);

    std::unique_ptr<ReturnDeskState> _desk;
    const Look _look;
    FunctionReport _messages;
    bool _started = false;

    QStackedWidget* _body = nullptr;
    QLineEdit* _accountSearch = nullptr;
    QListWidget* _accounts = nullptr;
    QStackedWidget* _invoiceStack = nullptr;
    QLabel* _invoiceHint = nullptr;
    QListWidget* _invoices = nullptr;
    QLabel* _number = nullptr;
    QLabel* _date = nullptr;
    ElidedLabel* _party = nullptr;
    QLabel* _mode = nullptr;
    QStackedWidget* _lineStack = nullptr;
    QTableWidget* _lines = nullptr;
    FieldMessage* _quantityMessage = nullptr;
    QLineEdit* _narration = nullptr;
    QLabel* _subtotal = nullptr;
    QLabel* _taxCaption = nullptr;
    QLabel* _tax = nullptr;
    QLabel* _totalCaption = nullptr;
    QLabel* _total = nullptr;
    QPushButton* _new = nullptr;
    QPushButton* _open = nullptr;
    QPushButton* _print = nullptr;
    QPushButton* _post = nullptr;
    MessageBar* _messageBar = nullptr;
};
