#pragma once

#include <QString>
#include <QWidget>
#include <functional>

// The screens that the dashboard opens (launcher tiles, CONFIG, the sidebar's help and news), by id.
// Every id is known here with the way it opens: as a full page above the dashboard, or as a popup of
// a fixed size. A screen makes itself available with one line in its own source file:
//     QUARVO_REGISTER_SCREEN(UnitsMasterScreen);
// An id without a registered factory is known but not available yet (its tile is shown disabled).
// A screen shown in a popup closes it with AppNavigator::close(this) or a closeRequested() signal.
class ScreenRegistry {
public:
    using Factory = std::function<QWidget*()>;

    struct Entry {
        QString id;
        bool popup = false; // false: a full page
        int width = 0;      // popup content size in logical pixels
        int height = 0;
    };

    // The way the screen opens; an entry with an empty id for an unknown screen.
    static Entry entry(const QString& id);
    static QStringList knownIds();

    static void add(const QString& id, Factory factory);
    // The registered factory of a screen (empty when none), e.g. to put it back after a test.
    static Factory factory(const QString& id);
    static void remove(const QString& id);
    static bool available(const QString& id);
    // A new instance of the screen; nullptr when none is registered.
    static QWidget* create(const QString& id);

    struct Registrar {
        Registrar(const char* id, Factory factory) { add(QString::fromLatin1(id), std::move(factory)); }
    };
};

#define QUARVO_REGISTER_SCREEN(Type)                                                                         \
    static const ScreenRegistry::Registrar quarvoScreenRegistrar##Type(#Type, [] { return static_cast<QWidget*>(new Type); })
