#pragma once

#include <QString>

class QWidget;

// The showcase's screens of updates, help and Owner View, opened over `window` once it is up: "update" (the offer of
// a new version), "download" (the download window at 42.5 %), "downloaderror" (its error view), "help" (the help
// topics), "helptopic" (one topic open), "whatsnew" (the release history), "ownerview" (the settings; "ownerviewnone" in a build without the service). False for
// another name.
bool showUpdateShowcase(const QString& which, QWidget* window);
