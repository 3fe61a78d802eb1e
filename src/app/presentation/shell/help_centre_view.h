#pragma once

#include "services/help_documents.h"

#include <QFrame>
#include <QUrl>
#include <QWidget>
#include <functional>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

// The frame both sidebar views share: a dark header band with the view's title and a close button, and under it
// a spinner while the document loads, then the failure or empty message ("Please try again later." below a
// failure, or why this build has no such service), or the content.
class HelpDocumentView : public QWidget {
    Q_OBJECT
public:
    enum class Page { Loading, Message, Content };
    Page page() const;
    QString message() const;
    // The line under the message ("Please try again later.", or why there is no service).
    QString detail() const;

signals:
    void closeRequested();

protected:
    struct Texts {
        char16_t icon;
        QString heading;
        QString subline;
        QString failed;
        QString empty;
        QString noService;
        QString noServiceDetail;
    };
    HelpDocumentView(HelpDocuments::Kind kind, Texts texts, QWidget* parent);
    // Fills the scrolling list once the document has loaded with at least one object.
    virtual void fill(QVBoxLayout* list, const QList<QVariantMap>& items) = 0;

private:
    void _loaded(const HelpDocuments::Loaded& loaded);

    Texts _texts;
    QStackedWidget* _pages;
    QLabel* _message;
    QLabel* _detail;
    QVBoxLayout* _list;
};

// "What's New": one section per release in document order; the first is the latest.
class ReleaseHistoryView : public HelpDocumentView {
    Q_OBJECT
public:
    explicit ReleaseHistoryView(QWidget* parent = nullptr);

protected:
    void fill(QVBoxLayout* list, const QList<QVariantMap>& items) override;

private:
    QWidget* _buildReleaseSection(const QVariantMap& release, bool latest);
};

// "Help": one card per topic; a card opens the topic in a second popup over this one.
class HelpCentreView : public HelpDocumentView {
    Q_OBJECT
public:
    explicit HelpCentreView(QWidget* parent = nullptr);

    // Asks the system to open a tutorial; replaced by tests. Only https addresses are handed to it.
    static std::function<bool(const QUrl&)>& urlOpener();
    static void _openTutorial(const QString& address);
    // Shows one topic over this view; returns the popup's content.
    QWidget* _showHelpTopic(const QVariantMap& topic);

protected:
    void fill(QVBoxLayout* list, const QList<QVariantMap>& items) override;

private:
    QWidget* _buildHelpTopicCard(const QVariantMap& topic);
};
