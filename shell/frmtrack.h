#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace shell {

// The tracking window: tracking on or off for the installation, and each event of each tracked
// object switched on or off. For systems administrators only.
class frmtrack : public QDialog {
    Q_OBJECT

public:
    explicit frmtrack(QWidget* parent = nullptr);

    // Shows the window modally; refuses, with a message, a user without the right "S;".
    static void load_form();

    void chkEnableTrk_Click();
    void lstObjects_Click();
    // Switches the selected event on or off in the dictionary.
    void toggleSelectedEvent();
    void cmdClose_Click();

    std::string objectPrompt() const;
    std::string eventPrompt() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // However the window closes, the tracking flag is stored first.
    void done(int result) override;

private:
    void Form_Load();
    void enableParameters(bool enabled);

    QCheckBox* chkEnableTrk;
    QGroupBox* frameTrack;
    QLabel* lblTrkInstruct;
    QLabel* lblObjects;
    QLabel* lblEvents;
    QListWidget* lstObjects;
    QListWidget* lstEvents;
    QPushButton* cmdClose;
    std::vector<std::int16_t> objectIds_;
    std::vector<std::int16_t> eventIds_;
};

} // namespace shell
