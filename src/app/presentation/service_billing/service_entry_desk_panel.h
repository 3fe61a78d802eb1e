#pragma once

#include <QWidget>

class FieldMessage;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class ServiceDocumentState;

// The entry desk of the service and labour screens: cost head (with "Import Parts"), description, quantity, rate,
// the line total and remarks, and the button that adds the line or writes back the line under correction (a
// quantity or rate it refuses is told under the two, and its field takes the keyboard). It shows
// the state and changes it through its calls only; it redraws only what the state says changed, so typing keeps
// the cursor where it is.
class ServiceEntryDeskPanel : public QWidget {
    Q_OBJECT
public:
    ServiceEntryDeskPanel(ServiceDocumentState& state, QWidget* parent = nullptr);

    QPlainTextEdit* descriptionField() const { return _description; }
    QLineEdit* quantityField() const { return _quantity; }
    QLineEdit* rateField() const { return _rate; }
    QLineEdit* remarksField() const { return _remarks; }
    QPushButton* commitButton() const { return _commit; }
    QPushButton* importPartsButton() const { return _importParts; }
    QLabel* lineTotalLabel() const { return _lineTotal; }
    FieldMessage* figureMessage() const { return _figureMessage; }

    // "Import Parts": the products are read afresh and the one picked fills the desk.
    void showImportPartsDialog();
    // The keyboard on the description, where the next line is typed (after a line is added or its description
    // refused, or a posting).
    void focusDescription();

private:
    void refresh();

    ServiceDocumentState& _state;
    QWidget* _banner = nullptr;
    QLabel* _bannerText = nullptr;
    QComboBox* _costHead = nullptr;
    QPushButton* _importParts = nullptr;
    QPlainTextEdit* _description = nullptr;
    QLineEdit* _quantity = nullptr;
    QLabel* _ratePrefix = nullptr;
    QLineEdit* _rate = nullptr;
    FieldMessage* _figureMessage = nullptr;
    QLabel* _lineTotal = nullptr;
    QLineEdit* _remarks = nullptr;
    QPushButton* _commit = nullptr;
    int _ruleDecimals = -1;
};
