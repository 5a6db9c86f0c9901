#pragma once

// What a print run tells those who watch it: a cancel request (which ends a wait under way), and
// the item number shown after each line of a file.

#include <QObject>
#include <QString>

namespace printing {

class PrintSignals final : public QObject {
    Q_OBJECT
signals:
    void cancelRequested();
    void itemNumberShown(const QString& itemNumber);
};

PrintSignals& printSignals();

} // namespace printing
